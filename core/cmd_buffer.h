// The command buffer, console commands and aliases.
#pragma once

#include <cstddef>
#include <cstdint>

typedef void (*cmdhandler_t)();

// Command flags.
enum {
    // The command writes or runs files or changes bindings: text that came
    // from data (map scripts, downloaded archives) may not run it.
    CMDF_TRUSTED = 0x1,
};

// A text buffer; the command buffer is one that does not allow overflow.
struct textbuf_t {
    bool allow_overflow;
    bool overflowed;
    uint8_t *data;   // zone block, tag 1
    size_t capacity; // at least 256 bytes
    size_t size;
};

struct cmdrec_t {
    const char *name; // the registering module's text, not copied
    cmdrec_t *next;
    cmdhandler_t handler;
    uint32_t flags; // CMDF_*
};

struct aliasrec_t {
    aliasrec_t *next;
    char *name; // zone copy
    char *text; // zone copy, ending with a newline
};

// Lines and alias texts are at most this long; longer ones are cut.
constexpr size_t CMD_MAXLINE = 1023;
// Aliases and scripts that run aliases and scripts stop this deep.
constexpr int CMD_MAXDEPTH = 16;

extern cmdrec_t *cmd_list;     // registered commands, newest first; kept for the whole run
extern aliasrec_t *alias_list; // defined aliases, newest first; kept for the whole run
extern int cmd_wait;           // passes the buffer still waits; set by `wait`, counted down

// The text `cecho` shows in the middle of the screen, with its timer (tics),
// its drawing flags and the time a new one stays (tics); each set by its
// console command (cecho, cechoflags, cechoduration) and kept until the next.
extern char cecho_text[1024];
extern int cecho_timer;
extern int cecho_flags;
extern int cecho_duration;

// Allocates the buffer and registers the built-in commands.
void CMD_Setup();
// Frees every command, alias and queued line; CMD_Setup starts over from
// there (tests use it to begin each case with only the built-in commands).
void CMD_UnregisterAll();
// Registers a console command; fatal when the name is taken.
void CMD_Register(const char *name, cmdhandler_t handler, uint32_t flags = 0);
// Appends text to the buffer, run at the next CMD_RunQueue.
void CMD_QueueText(const char *text);
// Appends text that came from data: its lines may not run CMDF_TRUSTED commands.
void CMD_QueueUntrustedText(const char *text);
// Queues a script file that data asked for (a level's script): its lines run
// as untrusted text. False, with "couldn't execute file", when unreadable.
bool CMD_QueueUntrustedFile(const char *path);
// Executes the buffer.
void CMD_RunQueue();
// Executes a text at once.
void CMD_RunNow(const char *text);
// Executes a text from data at once, as untrusted text.
void CMD_RunNowUntrusted(const char *text);
int CMD_ArgCount();
// Word n of the command being executed, "" out of range.
const char *CMD_Arg(int n);
// The executed line's text from its second word on.
const char *CMD_ArgsAfterFirst();
// Index of the first word from 1 on equal to the text in any case, or 0.
int CMD_FindArg(const char *text);
// True while the line being executed came from trusted text.
bool CMD_LineIsTrusted();
// The n-th command (list order, from 0) whose name begins with the prefix.
const char *CMD_CompleteName(const char *prefix, int n);
// True when a command of exactly that name is registered.
bool CMD_IsCommand(const char *name);
// Writes the text as one quoted word ("name") into out, dropping the bytes
// that could end the word or the line early: double quotes, newlines and
// other control bytes. For names from data put into console lines.
void CMD_QuoteWord(const char *text, char *out, size_t size);

void CMD_TextBufferAlloc(textbuf_t *buffer, size_t size);
uint8_t *CMD_TextBufferReserve(textbuf_t *buffer, size_t n);
void CMD_TextBufferAppend(textbuf_t *buffer, const void *data, size_t n);
