// The command buffer: text queued from the console, key bindings, scripts and
// '+' arguments, cut into lines and words and run as commands, aliases or
// console variables.
#include "core/cmd_buffer.h"
#include "core/m_flags.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_misc.h"
#include "core/z_zone.h"
#include "platform/i_system.h"

// Text waits in a fixed byte queue with a parallel trust mark per byte. CMD_RunQueue takes off one
// line at a time, SplitWords turns it into the shared word list, and ExecuteLine tries commands,
// then aliases, then variables. Handlers take no parameters and read that word list, so the words
// last only until the next line is split. Aliases, scripts and CMD_RunNow go through
// RunNowWithTrust, which sets the waiting queue aside, runs the new text and puts the rest back
// behind it. CMD_Setup must run before text is queued, and CMD_UnregisterAll undoes it.
cmdrec_t *cmd_list;
aliasrec_t *alias_list;
int cmd_wait;

char cecho_text[1024];
int cecho_timer;
int cecho_flags;
int cecho_duration = 5 * 35;

namespace
{

constexpr size_t CMD_QUEUESIZE = 8192;
constexpr int CMD_MAXWORDS = 80;

textbuf_t cmd_queue;
// One mark per byte of cmd_queue: 1 when the byte came from trusted text. A
// line is trusted only when every byte of it is.
uint8_t *cmd_queue_trust;

// Each word is its own zone block, owned by this list and released by FreeWords when the next line
// is split.
char *cmd_words[CMD_MAXWORDS];
int cmd_word_count;
char cmd_line[CMD_MAXLINE + 1];
// Points into the line being split rather than to a copy, so it holds good only until cmd_line is
// overwritten.
const char *cmd_args_text = "";
bool cmd_line_trusted = true;
// Nesting of CMD_RunNow (aliases, exec, bindings inside them).
int cmd_depth;

// A text that does not fit is refused whole, so no half line is queued. Because the test uses >=,
// the queue holds at most 8191 of its 8192 bytes, and the append cannot reach the fatal overflow
// in CMD_TextBufferReserve.
void QueueWithTrust(const char *text, bool trusted)
{
    size_t n = std::strlen(text);
    if (cmd_queue.size + n >= cmd_queue.capacity) {
        CON_Output("Command buffer full!\n");
        return;
    }
    // Taken before the append moves the size, so the marks land on the same offsets as the bytes
    // they describe.
    size_t at = cmd_queue.size;
    CMD_TextBufferAppend(&cmd_queue, text, n);
    std::memset(cmd_queue_trust + at, trusted ? 1 : 0, n);
}

void FreeWords()
{
    for (int i = 0; i < cmd_word_count; i++)
        Z_ReleaseBlock(cmd_words[i]);
    cmd_word_count = 0;
    cmd_args_text = "";
}

void AddWord(const char *start, size_t n)
{
    char *w = static_cast<char *>(Z_AllocBlock(n + 1, ZT_STATIC, nullptr, 0));
    std::memcpy(w, start, n);
    w[n] = 0;
    cmd_words[cmd_word_count++] = w;
}

bool IsSingleCharWord(unsigned char c)
{
    return c == '{' || c == '}' || c == '(' || c == ')' || c == '\'' || c == ':';
}

// Cuts one line into cmd_words, stopping at a newline, the end of the text or a // that starts a
// word. A // inside a word is kept: a//b stays one word. The line say "a b" c gives three words:
// say, a b and c.
void SplitWords(const char *line)
{
    FreeWords();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(line);
    for (;;) {
        while (*p && *p != '\n' && *p <= 32)
            p++;
        if (!*p || *p == '\n')
            return;
        if (p[0] == '/' && p[1] == '/')
            return;
        if (cmd_word_count == CMD_MAXWORDS)
            return;
        // One word is stored and the second begins here, so the raw rest of the line is kept from
        // this point, with any opening quote still in place.
        if (cmd_word_count == 1)
            cmd_args_text = reinterpret_cast<const char *>(p);
        // Quotes keep blanks and single-character words together, and "" gives an empty word. A
        // missing closing quote ends the word at the end of the text.
        if (*p == '"') {
            const unsigned char *start = ++p;
            while (*p && *p != '"')
                p++;
            AddWord(reinterpret_cast<const char *>(start), size_t(p - start));
            if (*p == '"')
                p++;
        } else if (IsSingleCharWord(*p)) {
            AddWord(reinterpret_cast<const char *>(p), 1);
            p++;
        } else {
            // A quote met in the middle of a word is an ordinary byte here. The bytes are
            // unsigned, so those above 127 count as word characters, not as blanks.
            const unsigned char *start = p;
            while (*p > 32 && !IsSingleCharWord(*p))
                p++;
            AddWord(reinterpret_cast<const char *>(start), size_t(p - start));
        }
    }
}

cmdrec_t *FindCommand(const char *name)
{
    for (cmdrec_t *c = cmd_list; c; c = c->next)
        if (!strcasecmp(name, c->name))
            return c;
    return nullptr;
}

// True when another nested alias or script may start; prints why not.
bool MayNest(const char *what, const char *name)
{
    if (cmd_depth < CMD_MAXDEPTH)
        return true;
    CON_Output("%s %s nested more than %d deep, not run\n", what, name, CMD_MAXDEPTH);
    return false;
}

void RunNowWithTrust(const char *text, bool trusted);

// The order fixes who wins when names clash: a command hides an alias, and an alias hides a
// variable. A handler or alias may run further lines that free cmd_words, so each branch returns
// without touching the words again.
void ExecuteLine(const char *line, bool trusted)
{
    SplitWords(line);
    if (cmd_word_count == 0)
        return;
    cmd_line_trusted = trusted;
    const char *first = cmd_words[0];

    if (cmdrec_t *c = FindCommand(first)) {
        if ((c->flags & CMDF_TRUSTED) && !trusted) {
            CON_Output("%s is not allowed from data-supplied text\n", c->name);
            return;
        }
        c->handler();
        return;
    }
    // New aliases go to the head of the list, so the latest definition of a name is the one found.
    for (aliasrec_t *a = alias_list; a; a = a->next)
        if (!strcasecmp(first, a->name)) {
            // The alias text inherits the trust of the line that called it, so untrusted text
            // cannot reach a CMDF_TRUSTED command by way of an alias.
            if (MayNest("Alias", a->name))
                RunNowWithTrust(a->text, trusted);
            return;
        }
    if (cvar_t *var = CVAR_Lookup(first)) {
        if (cmd_word_count == 1) {
            CON_Output("\"%s\" is \"%s\" default is \"%s\"\n", var->name,
                       var->text ? var->text : "", var->defaultvalue);
        } else {
            CVAR_Set(var, cmd_words[1]);
            var->user_set = 1;
        }
        return;
    }
    // Reported only while the console is down or coming down; otherwise an unknown name passes
    // silently.
    if (con_target_lines)
        CON_Output("Unknown command '%s'\n", first);
}

// The pending bytes and their marks are saved and the queue emptied, so that CMD_RunQueue meets
// only the new text. Without this, the nested run would go on into lines that belong after it.
void RunNowWithTrust(const char *text, bool trusted)
{
    cmd_depth++;
    size_t saved_size = cmd_queue.size;
    uint8_t *saved = nullptr;
    if (saved_size) {
        // One block holds both halves: the text in the first saved_size bytes, its trust marks in
        // the second.
        saved = static_cast<uint8_t *>(Z_AllocBlock(saved_size * 2, ZT_STATIC, nullptr, 0));
        std::memcpy(saved, cmd_queue.data, saved_size);
        std::memcpy(saved + saved_size, cmd_queue_trust, saved_size);
    }
    cmd_queue.size = 0;
    QueueWithTrust(text, trusted);
    CMD_RunQueue();
    if (saved) {
        // A wait may have left part of the new text in the queue. The saved bytes go behind it,
        // which keeps the order, and are dropped with a message when both no longer fit.
        if (cmd_queue.size + saved_size < cmd_queue.capacity) {
            size_t at = cmd_queue.size;
            CMD_TextBufferAppend(&cmd_queue, saved, saved_size);
            std::memcpy(cmd_queue_trust + at, saved + saved_size, saved_size);
        } else {
            CON_Output("Command buffer full!\n");
        }
        Z_ReleaseBlock(saved);
    }
    cmd_depth--;
}

// The words from index first on, each followed by a blank, cut to the line
// limit; returns the length written (out has CMD_MAXLINE + 1 bytes).
size_t JoinWords(int first, char *out, bool *cut)
{
    size_t n = 0;
    *cut = false;
    for (int i = first; i < cmd_word_count; i++) {
        int w = std::snprintf(out + n, CMD_MAXLINE + 1 - n, "%s ", cmd_words[i]);
        // snprintf returns the length it wanted, so a value that reaches the space left means the
        // word was cut. The buffer is then full up to CMD_MAXLINE, and n is set to match.
        if (w < 0 || size_t(w) >= CMD_MAXLINE + 1 - n) {
            n = CMD_MAXLINE;
            *cut = true;
            break;
        }
        n += size_t(w);
    }
    out[n] = 0;
    return n;
}

void Command_Alias()
{
    if (cmd_word_count < 3) {
        CON_Output("alias <name> <command>\n");
        return;
    }
    // Two bytes above the line limit: one for the newline that ends the alias text, one for the
    // NUL.
    char text[CMD_MAXLINE + 2];
    bool cut;
    size_t n = JoinWords(2, text, &cut);
    if (cut)
        CON_Output("Alias %s: text longer than %d characters cut\n", cmd_words[1],
                   int(CMD_MAXLINE));
    text[n] = '\n';
    text[n + 1] = 0;
    aliasrec_t *a =
        static_cast<aliasrec_t *>(Z_AllocBlock(sizeof(aliasrec_t), ZT_STATIC, nullptr, 0));
    a->name = Z_CopyString(cmd_words[1]);
    a->text = Z_CopyString(text);
    // An older alias of the same name is not removed; it stays further down the list, hidden by
    // this one, until CMD_UnregisterAll.
    a->next = alias_list;
    alias_list = a;
}

void Command_Echo()
{
    for (int i = 1; i < cmd_word_count; i++)
        CON_Output("%s ", cmd_words[i]);
    CON_Output("\n");
}

void Command_Cecho()
{
    size_t n = 0;
    for (int i = 1; i < cmd_word_count && n < sizeof cecho_text - 1; i++) {
        int w = std::snprintf(cecho_text + n, sizeof cecho_text - n, "%s ", cmd_words[i]);
        if (w < 0)
            break;
        n += size_t(w);
        // n has grown by the length wanted, which can pass the end of the buffer. Pulling it back
        // also ends the loop.
        if (n > sizeof cecho_text - 1)
            n = sizeof cecho_text - 1;
    }
    // Leaves room for the closing backslash and the NUL, so a full text has them at 1022 and 1023.
    if (n > sizeof cecho_text - 2)
        n = sizeof cecho_text - 2;
    cecho_text[n] = '\\';
    cecho_text[n + 1] = 0;
    cecho_timer = cecho_duration;
}

void Command_CechoFlags()
{
    if (cmd_word_count > 1)
        cecho_flags = M_DecimalValue(cmd_words[1]);
}

void Command_CechoDuration()
{
    if (cmd_word_count > 1) {
        // Seconds become tics at 35 a second, so 3 gives 105. The product is taken in 64 bits and
        // clamped, because a large argument would overflow an int.
        int64_t tics = int64_t(M_DecimalValue(cmd_words[1])) * 35;
        cecho_duration = tics > INT32_MAX   ? INT32_MAX
                         : tics < INT32_MIN ? INT32_MIN
                                            : int32_t(tics);
    }
}

void Command_Exec()
{
    if (cmd_word_count < 2 || cmd_word_count > 3) {
        CON_Output("exec <filename> : run a script file\n");
        return;
    }
    const char *name = cmd_words[1];
    bool silent = CMD_FindArg("-silent") != 0;
    bool noerror = CMD_FindArg("-noerror") != 0;
    // The words are freed by the next line; keep the name.
    char path[CMD_MAXLINE + 1];
    std::snprintf(path, sizeof path, "%s", name);
    if (!MayNest("Script", path))
        return;
    uint8_t *block = nullptr;
    int size = M_ReadWholeFile(path, &block);
    if (size < 0 || !block) {
        if (!noerror)
            CON_Output("couldn't execute file %s\n", path);
        return;
    }
    if (!silent)
        CON_Output("executing %s\n", path);
    // Trusted, since exec itself is a CMDF_TRUSTED command. The script goes into the emptied queue
    // as one text, so one of 8192 bytes or more is refused whole.
    RunNowWithTrust(reinterpret_cast<const char *>(block), true);
    Z_ReleaseBlock(block);
}

} // namespace

bool CMD_QueueUntrustedFile(const char *path)
{
    uint8_t *block = nullptr;
    int size = M_ReadWholeFile(path, &block);
    if (size < 0 || !block) {
        CON_Output("couldn't execute file %s\n", path);
        return false;
    }
    CON_Output("executing %s\n", path);
    CMD_QueueUntrustedText(reinterpret_cast<const char *>(block));
    // A last line without its end must not run on into what is queued next.
    if (size > 0 && block[size - 1] != '\n')
        CMD_QueueUntrustedText("\n");
    // The queue holds its own copy of the text, so the block can go before the lines have run.
    Z_ReleaseBlock(block);
    return true;
}

namespace
{

void Command_Wait()
{
    // CMD_RunQueue takes one off right after this command, so wait 3 leaves 2, the next two passes
    // only count down, and the third runs the rest.
    cmd_wait = cmd_word_count > 1 ? M_DecimalValue(cmd_words[1]) : 1;
    if (cmd_wait < 0)
        cmd_wait = 0;
}

void Command_Help()
{
    if (cmd_word_count < 2) {
        int count = 0;
        CON_Output("\2Commands\n");
        for (cmdrec_t *c = cmd_list; c; c = c->next) {
            if (!std::strcmp(c->name, "torvaquillmere") || !std::strcmp(c->name, "iamaghost"))
                continue;
            CON_Output("%s ", c->name);
            count++;
        }
        CON_Output("\2\nVariables\n");
        for (cvar_t *v = cvar_list; v; v = v->next) {
            if (!(v->flags & CVF_NOHELP))
                CON_Output("%s ", v->name);
            count++;
        }
        CON_Output("\2\nread help file for more or type help <command or variable>\n");
        if (verbose)
            CON_Output("\2Total : %d\n", count);
        return;
    }
    cvar_t *v = CVAR_Lookup(cmd_words[1]);
    if (!v) {
        CON_Output("No Help for this command/variable\n");
        return;
    }
    CON_Output("Variable %s:\n", v->name);
    CON_Output("  flags :");
    if (v->flags & CVF_AUTOSAVE)
        CON_Output("AUTOSAVE ");
    if (v->flags & CVF_FLOAT)
        CON_Output("FLOAT ");
    if (v->flags & CVF_NETVAR)
        CON_Output("NETVAR ");
    if (v->flags & CVF_ACTION)
        CON_Output("ACTION ");
    CON_Output("\n");
    if (!v->possible)
        return;
    // A list whose first entry is named MIN describes a range, not single choices. The maximum is
    // looked up by name and falls back to the minimum when there is no MAX entry.
    if (!std::strcmp(v->possible[0].name, "MIN")) {
        int32_t hi = v->possible[0].value;
        for (const cvchoice_t *c = v->possible; c->name; c++)
            if (!std::strcmp(c->name, "MAX"))
                hi = c->value;
        CON_Output("  range from %d to %d\n", int(v->possible[0].value), int(hi));
    } else {
        CON_Output("  possible value :\n");
        for (const cvchoice_t *c = v->possible; c->name; c++)
            CON_Output("    %-2d : %s\n", int(c->value), c->name);
    }
}

void Command_Toggle()
{
    if (cmd_word_count < 2 || cmd_word_count > 3) {
        CON_Output("Toggle <cvar_name> [-1]\nToggle the value of a cvar\n");
        return;
    }
    cvar_t *v = CVAR_Lookup(cmd_words[1]);
    if (!v) {
        CON_Output("%s is not a cvar\n", cmd_words[1]);
        return;
    }
    v->flags |= CVF_ANNOUNCEONCE;
    CVAR_Step(v, cmd_word_count == 3 ? M_DecimalValue(cmd_words[2]) : 1);
}

} // namespace

void CMD_TextBufferAlloc(textbuf_t *buffer, size_t size)
{
    if (size < 256)
        size = 256;
    buffer->allow_overflow = false;
    buffer->overflowed = false;
    buffer->data = static_cast<uint8_t *>(Z_AllocBlock(size, ZT_STATIC, nullptr, 0));
    buffer->capacity = size;
    buffer->size = 0;
}

// Returns room for n bytes and counts them as used, so the caller must fill them. On a buffer that
// allows overflow, lack of room throws away the whole contents and starts again at offset 0;
// otherwise it is fatal.
uint8_t *CMD_TextBufferReserve(textbuf_t *buffer, size_t n)
{
    if (buffer->size + n > buffer->capacity) {
        if (!buffer->allow_overflow)
            I_FatalError("overflow 111");
        if (n > buffer->capacity)
            I_FatalError("overflow l%d 112", int(n));
        buffer->overflowed = true;
        CON_Output("VS buffer overflow");
        buffer->size = 0;
    }
    uint8_t *p = buffer->data + buffer->size;
    buffer->size += n;
    return p;
}

void CMD_TextBufferAppend(textbuf_t *buffer, const void *data, size_t n)
{
    std::memcpy(CMD_TextBufferReserve(buffer, n), data, n);
}

void CMD_Setup()
{
    CMD_TextBufferAlloc(&cmd_queue, CMD_QUEUESIZE);
    // Must be as large as the queue, since both are indexed by the same offsets.
    cmd_queue_trust = static_cast<uint8_t *>(Z_AllocBlock(CMD_QUEUESIZE, ZT_STATIC, nullptr, 0));
    CMD_Register("alias", Command_Alias, CMDF_TRUSTED);
    CMD_Register("echo", Command_Echo);
    CMD_Register("cecho", Command_Cecho);
    CMD_Register("cechoflags", Command_CechoFlags);
    CMD_Register("cechoduration", Command_CechoDuration);
    CMD_Register("exec", Command_Exec, CMDF_TRUSTED);
    CMD_Register("wait", Command_Wait);
    CMD_Register("help", Command_Help);
    CMD_Register("toggle", Command_Toggle);
}

void CMD_UnregisterAll()
{
    // Unlinked before release, so the list head does not point at a freed block. The name is the
    // registering module's own text and is not released.
    while (cmdrec_t *c = cmd_list) {
        cmd_list = c->next;
        Z_ReleaseBlock(c);
    }
    while (aliasrec_t *a = alias_list) {
        alias_list = a->next;
        Z_ReleaseBlock(a->name);
        Z_ReleaseBlock(a->text);
        Z_ReleaseBlock(a);
    }
    FreeWords();
    Z_ReleaseBlock(cmd_queue.data);
    Z_ReleaseBlock(cmd_queue_trust);
    // With a capacity of 0, QueueWithTrust refuses every text until CMD_Setup has run again.
    cmd_queue = textbuf_t{};
    cmd_queue_trust = nullptr;
    cmd_wait = 0;
    cmd_depth = 0;
    cmd_line_trusted = true;
}

// Stores the name pointer itself, so the text must live as long as the registration.
void CMD_Register(const char *name, cmdhandler_t handler, uint32_t flags)
{
    if (cvar_t *v = CVAR_Lookup(name))
        if (v->text && v->text[0])
            I_FatalError("%s is a variable name\n", name);
    for (cmdrec_t *c = cmd_list; c; c = c->next)
        if (!std::strcmp(c->name, name))
            I_FatalError("Command %s already exists\n", name);
    cmdrec_t *c = static_cast<cmdrec_t *>(Z_AllocBlock(sizeof(cmdrec_t), ZT_STATIC, nullptr, 0));
    c->name = name;
    c->handler = handler;
    c->flags = flags;
    c->next = cmd_list;
    cmd_list = c;
}

bool CMD_IsCommand(const char *name)
{
    return FindCommand(name) != nullptr;
}

void CMD_QueueText(const char *text)
{
    QueueWithTrust(text, true);
}

void CMD_QueueUntrustedText(const char *text)
{
    QueueWithTrust(text, false);
}

// Runs lines until the queue is empty or a wait stops it. While cmd_wait is above zero, a call
// only counts it down. Text at the end of the queue without a line ending still runs as a line.
void CMD_RunQueue()
{
    if (cmd_wait) {
        cmd_wait--;
        return;
    }
    while (cmd_queue.size) {
        const uint8_t *data = cmd_queue.data;
        size_t size = cmd_queue.size;
        size_t i = 0;
        // An odd count means the scan is inside quotes, where a semicolon is plain text: echo
        // "a;b";wait gives two lines. A newline ends the line even inside quotes, and the count
        // starts again for each line.
        int quotes = 0;
        for (; i < size; i++) {
            uint8_t c = data[i];
            if (c == '"')
                quotes++;
            if (c == '\n' || c == '\r' || (c == ';' && !(quotes & 1)))
                break;
        }
        bool trusted = true;
        for (size_t k = 0; k < i; k++)
            if (!cmd_queue_trust[k])
                trusted = false;
        size_t n = i;
        if (n > CMD_MAXLINE) {
            CON_Output("Line longer than %d characters cut\n", int(CMD_MAXLINE));
            n = CMD_MAXLINE;
        }
        std::memcpy(cmd_line, data, n);
        cmd_line[n] = 0;
        // Whole line removed, the cut-off tail included, with its ending.
        size_t removed = i < size ? i + 1 : size;
        // The line leaves the queue before it runs, because a handler may append text or have
        // RunNowWithTrust save the queue; a line still in it would run again.
        cmd_queue.size = size - removed;
        std::memmove(cmd_queue.data, cmd_queue.data + removed, cmd_queue.size);
        std::memmove(cmd_queue_trust, cmd_queue_trust + removed, cmd_queue.size);

        ExecuteLine(cmd_line, trusted);

        if (cmd_wait) {
            cmd_wait--;
            break;
        }
    }
}

void CMD_RunNow(const char *text)
{
    RunNowWithTrust(text, true);
}

void CMD_RunNowUntrusted(const char *text)
{
    RunNowWithTrust(text, false);
}

int CMD_ArgCount()
{
    return cmd_word_count;
}

// The pointer belongs to the word list and dies when another line is split, so a handler that runs
// more text must copy it first.
const char *CMD_Arg(int n)
{
    if (n < 0 || n >= cmd_word_count)
        return "";
    return cmd_words[n];
}

const char *CMD_ArgsAfterFirst()
{
    return cmd_args_text;
}

int CMD_FindArg(const char *text)
{
    for (int i = 1; i < cmd_word_count; i++)
        if (!strcasecmp(text, cmd_words[i]))
            return i;
    return 0;
}

bool CMD_LineIsTrusted()
{
    return cmd_line_trusted;
}

// n drops only on a match, so it counts matches, not list entries. Case matters here, unlike in
// FindCommand. An empty prefix matches nothing.
const char *CMD_CompleteName(const char *prefix, int n)
{
    size_t len = std::strlen(prefix);
    if (!len || n < 0)
        return nullptr;
    for (cmdrec_t *c = cmd_list; c; c = c->next)
        if (!std::strncmp(prefix, c->name, len) && n-- == 0)
            return c->name;
    return nullptr;
}

void CMD_QuoteWord(const char *text, char *out, size_t size)
{
    if (size < 3) {
        if (size)
            out[0] = 0;
        return;
    }
    size_t n = 0;
    out[n++] = '"';
    // Stopping at size - 2 keeps room for the closing quote and the NUL. With size 5, the text
    // abcd becomes "ab" and fills all five bytes.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p && n < size - 2;
         p++)
        if (*p != '"' && *p >= 32)
            out[n++] = char(*p);
    out[n++] = '"';
    out[n] = 0;
}
