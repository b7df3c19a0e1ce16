// The console: every message of the program passes CON_Output into the debug
// log, the text ring and standard error; the input line runs typed text
// through the command buffer; key bindings run while the console is closed.
#include "core/con_console.h"
#include "core/m_flags.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "core/m_keys.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_system.h"

// Messages enter through CON_Output and are word-wrapped by CON_AddText into a ring of fixed-width
// lines, which CON_Reformat lays out again when the screen width changes. CON_HandleEvent edits
// the input line, queues finished lines and key bindings for the command buffer, and only asks for
// the console to open or close. CON_Tick carries out that request, slides the console and counts
// down the overlay timers. Until CON_Setup sets con_ready, messages go to the log and standard
// error but not to the ring.
FILE *debug_log;
bool con_ready;
bool con_startup_refresh;

// Holds con_line_count lines of con_width bytes each; both change together in CON_Reformat.
uint8_t con_ring[CON_RINGSIZE];
int con_width;
int con_line_count;
// Counts on past the size of the ring; LineAt brings it into range by remainder.
int64_t con_cur_line;
int con_column;
int con_scroll;

// Tics left for each overlay line, indexed by line number modulo CON_OVERLAYLINES.
int con_overlay_timers[CON_OVERLAYLINES];
int con_cur_height = 200;
int con_target_lines;
bool con_toggle_request;
bool con_is_open;
int view_clip_top = -1;
int view_window_y;
bool hu_chat_open;
int hu_overlay_bottom;
bool hu_border_repaint;
void (*con_draw_now)();
void (*con_play_sound)(int sound);
bool (*con_is_console_key)(int key);
int (*con_key_from_name)(const char *);
const char *(*con_key_name)(int key);
void (*con_escape_pressed)();

char con_input_history[CON_HISTORY][CON_INPUTSIZE];
int con_input_index;
int con_browse_index;
// Starts at 1 because byte 0 of each input line is the > prompt.
int con_cursor = 1;
int con_blink;

char *key_bindings[CON_NUMKEYS];
char key_shift_map[128];
bool console_pic_forced;
uint8_t *console_tints[6];
uint8_t *text_remaps[6];
bool con_relayout_needed;

static const cvchoice_t con_range[] = {{0, "MIN"}, {999999999, "MAX"}, {0, nullptr}};
static const cvchoice_t con_backpic_choices[] = {{0, "translucent"}, {1, "picture"}, {0, nullptr}};
static const cvchoice_t con_backcolor_choices[] = {
    {0, "White"}, {1, "Orange"}, {2, "Blue"}, {3, "Green"}, {4, "Gray"}, {5, "Red"}, {0, nullptr}};

static void ConSpeedChanged();

void *con_backpic;

cvar_t cv_con_hudtime = {"con_hudtime", "5", CVF_AUTOSAVE, con_range};
cvar_t cv_con_speed = {"con_speed", "8", CVF_AUTOSAVE | CVF_ACTION, con_range, ConSpeedChanged};
cvar_t cv_con_height = {"con_height", "50", CVF_AUTOSAVE, con_range};
cvar_t cv_con_backpic = {"con_backpic", "translucent", CVF_AUTOSAVE, con_backpic_choices};
cvar_t cv_con_backcolor = {"con_backcolor", "3", CVF_AUTOSAVE, con_backcolor_choices};

namespace
{

constexpr int SFX_CONSOLE_ALERT = 36;

bool shift_down;
// Colour bytes CON_AddText put at the start of messages into the current line;
// they take no width.
int con_inserted;

char complete_prefix[80];
int complete_commands;  // c: the next command match, negative when used up
int complete_variables; // v

// Screen size in pixels; a dedicated server has no screen.
int ScreenWidth()
{
    int width, height;
    I_ScreenSize(&width, &height);
    return width;
}
int ScreenHeight()
{
    int width, height;
    I_ScreenSize(&width, &height);
    return height;
}

// The 11 bytes above the visible columns leave room for colour bytes, which take no width;
// CON_AddText subtracts them again to find its wrap column. A 640-pixel screen gives 80 - 2 + 11 =
// 89 bytes, 78 of them visible.
int WidthForScreen()
{
    int cols = ScreenWidth() / 8 - 2;
    // No screen (a server) would give a negative width: use the 40-column one.
    if (cols <= 0)
        cols = 38;
    return cols + 11;
}

uint8_t *LineAt(int64_t index)
{
    int64_t line = index % con_line_count;
    if (line < 0)
        line += con_line_count;
    return con_ring + line * con_width;
}

void NewLine()
{
    con_column = 0;
    con_inserted = 0;
    int32_t hud = cv_con_hudtime.value;
    int64_t tics = int64_t(hud) * 35;
    // The timer belongs to the line just finished, so it is set before con_cur_line moves on. A
    // con_hudtime of 5 gives 175 tics; the largest allowed value times 35 would not fit an int,
    // hence the cap.
    con_overlay_timers[((con_cur_line % CON_OVERLAYLINES) + CON_OVERLAYLINES) % CON_OVERLAYLINES] =
        tics > 0x7fffffff ? 0x7fffffff : int(tics);
    con_cur_line++;
    // The new line takes the place of the oldest one in the ring, whose text must be blanked out.
    std::memset(LineAt(con_cur_line), ' ', size_t(con_width));
    hu_border_repaint = true;
}

int Visible()
{
    return con_column - con_inserted;
}

void StoreByte(uint8_t c)
{
    // Colour codes inside the text take bytes but wrap as characters; a line
    // never holds more than its width.
    if (con_column >= con_width)
        NewLine();
    LineAt(con_cur_line)[con_column++] = c;
}

void ClearTimers()
{
    for (int &t : con_overlay_timers)
        t = 0;
}

void ResetInputLine(int index)
{
    std::memset(con_input_history[index], 0, CON_INPUTSIZE);
    con_input_history[index][0] = '>';
}

char *InputLine()
{
    return con_input_history[con_input_index];
}

void CopyHistoryToInput(int from)
{
    // Source and target must differ, as memcpy may not be given overlapping memory.
    if (from != con_input_index)
        std::memcpy(con_input_history[con_input_index], con_input_history[from], CON_INPUTSIZE);
    con_input_history[con_input_index][CON_INPUTSIZE - 1] = 0;
    con_cursor = int(std::strlen(InputLine()));
}

void BuildEnglishShiftMap()
{
    for (int i = 0; i < 128; i++)
        key_shift_map[i] = char(i);
    for (int c = 'a'; c <= 'z'; c++)
        key_shift_map[c] = char(c - 'a' + 'A');
    // The two strings run in parallel: the character at one position in plain becomes the one at
    // the same position in shifted, so 2 gives @. An entry added to one needs its partner in the
    // other.
    static const char plain[] = "1234567890-=[]\\;',./`";
    static const char shifted[] = "!@#$%^&*()_+{}|:\"<>?~";
    for (int i = 0; plain[i]; i++)
        key_shift_map[uint8_t(plain[i])] = shifted[i];
}

void BuildMaps()
{
    for (int i = 0; i < 6; i++) {
        console_tints[i] = static_cast<uint8_t *>(Z_AllocBlock(256, ZT_STATIC, nullptr, 0));
        text_remaps[i] = static_cast<uint8_t *>(Z_AllocBlock(256, ZT_STATIC, nullptr, 0));
    }
    int lump = W_FindLumpByName("PLAYPAL");
    const uint8_t *pal = nullptr;
    // The palette needs 256 colours of three bytes, 768 in all. Without it every brightness counts
    // as 0 and each tint table maps to its base colour alone.
    if (lump >= 0 && W_LumpSize(lump) >= 768)
        pal = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, ZT_CACHE));
    static const int bases[6] = {95, 223, 207, 127, 111, 191};
    for (int c = 0; c < 256; c++) {
        // The sum of the three channels is at most 765, so this gives 0 to 11. The brightest
        // colour lands 11 entries below the base and black on the base itself.
        int a = pal ? (pal[c * 3] + pal[c * 3 + 1] + pal[c * 3 + 2]) / 64 : 0;
        for (int m = 0; m < 6; m++)
            console_tints[m][c] = uint8_t(bases[m] - a);
    }
    static const uint8_t pairs[6][2] = {{252, 254}, {231, 163}, {114, 122},
                                        {196, 206}, {172, 175}, {2, 2}};
    for (int m = 0; m < 6; m++) {
        // The remaps leave every colour as it is except entries 82 and 90.
        for (int c = 0; c < 256; c++)
            text_remaps[m][c] = uint8_t(c);
        text_remaps[m][82] = pairs[m][0];
        text_remaps[m][90] = pairs[m][1];
    }
}

void ConsoleCls()
{
    // A zero first byte marks a line as unused, and CON_Reformat passes over such lines.
    std::memset(con_ring, 0, sizeof con_ring);
    con_scroll = 0;
    con_column = 0;
    con_inserted = 0;
    con_cur_line = con_line_count - 1;
}

void ConsoleEnglish()
{
    BuildEnglishShiftMap();
    CON_Output("English keymap.\n");
}

// With a key alone the binding is removed; with a key and a command it is replaced. The command
// must be one word, so one with blanks needs quotes. Any other word count prints the usage and the
// table.
void ConsoleBind()
{
    int words = CMD_ArgCount();
    if (words == 2 || words == 3) {
        const char *name = CMD_Arg(1);
        int key = con_key_from_name ? con_key_from_name(name) : 0;
        if (key <= 0) {
            CON_Output("Invalid key name\n");
            return;
        }
        if (key >= CON_NUMKEYS) {
            CON_Output("Key code %d out of range 0..%d\n", key, CON_NUMKEYS - 1);
            return;
        }
        if (key_bindings[key]) {
            Z_ReleaseBlock(key_bindings[key]);
            key_bindings[key] = nullptr;
        }
        if (words == 3)
            key_bindings[key] = Z_CopyString(CMD_Arg(2));
        return;
    }
    CON_Output("bind <keyname> [<command>]\n");
    CON_Output("\2bind table :\n");
    bool any = false;
    for (int k = 0; k < CON_NUMKEYS; k++)
        if (key_bindings[k]) {
            CON_Output("%s : \"%s\"\n", con_key_name ? con_key_name(k) : "?", key_bindings[k]);
            any = true;
        }
    if (!any)
        CON_Output("Empty\n");
}

// The typed line as the console and the logs show it: the argument of
// `password` and `login` is a secret and shows as stars.
static const char *EchoedInput(const char *input)
{
    // The result may point to this shared buffer, so it is good only until the next masked line.
    static char shown[CON_INPUTSIZE + 16];
    const char *word = input + 1;
    while (*word == ' ')
        word++;
    for (const char *secret : {"password", "login"}) {
        size_t n = std::strlen(secret);
        if (!strncasecmp(word, secret, n) && word[n] == ' ') {
            // The length counts from the prompt to the end of the command word, so >login abc
            // shows as >login ********.
            std::snprintf(shown, sizeof shown, "%.*s ********", int(word + n - input), input);
            return shown;
        }
    }
    return input;
}

// A completed name ends in a blank, so a blank before the cursor means Tab goes on through the
// matches of the stored prefix, backwards with Shift. Any other character there takes the typed
// text as a new prefix and starts at the first match.
bool HandleCompletion()
{
    char *input = InputLine();
    if (input[con_cursor - 1] != ' ') {
        const char *typed = input + 1;
        if (std::strlen(typed) > sizeof complete_prefix - 1)
            complete_prefix[0] = 0;
        else
            std::snprintf(complete_prefix, sizeof complete_prefix, "%s", typed);
        complete_commands = 0;
        complete_variables = 0;
    } else if (!shift_down) {
        if (complete_commands >= 0)
            complete_commands++;
        else
            complete_variables++;
    } else {
        if (complete_commands > 0) {
            complete_commands--;
        } else if (complete_commands < 0) {
            complete_variables--;
            if (complete_variables < 0) {
                // Undoes the encoding made when the commands ran out. After two matches, index 2
                // finds nothing and becomes -3; stepping back before the first variable gives -2 +
                // 3 = 1, the last command again.
                complete_commands = -2 - complete_commands;
                complete_variables = 0;
            }
        }
    }
    const char *name = nullptr;
    if (complete_commands >= 0) {
        name = CMD_CompleteName(complete_prefix, complete_commands);
        // Negative marks the commands as used up while keeping their count n as -n - 1. The search
        // then goes on with the variables.
        if (!name)
            complete_commands = -complete_commands - 1;
    }
    if (!name && complete_commands < 0)
        name = CVAR_CompleteName(complete_prefix, complete_variables);
    if (name) {
        std::snprintf(input, CON_INPUTSIZE, ">%s ", name);
        con_cursor = int(std::strlen(input));
        return true;
    }
    // The step went past the last variable, so it is taken back and the line stays as it was.
    if (complete_variables > 0) {
        complete_variables--;
        return true;
    }
    return false;
}

// Steps through the history, -1 to older lines and +1 to newer, passing over
// empty ones. Coming round to the line being typed clears it and parks the
// browse position: on the oldest slot going up, on the typed line going down.
void BrowseHistory(int step)
{
    if (step > 0 && con_browse_index == con_input_index)
        return;
    int i = con_browse_index;
    for (;;) {
        // CON_HISTORY is added first so that a step of -1 from slot 0 does not give a negative
        // index. The walk ends at the latest when it comes round to con_input_index.
        i = (i + CON_HISTORY + step) % CON_HISTORY;
        if (i == con_input_index) {
            con_browse_index = step < 0 ? (con_input_index + 1) % CON_HISTORY : con_input_index;
            ResetInputLine(con_input_index);
            con_cursor = 1;
            return;
        }
        if (con_input_history[i][1]) {
            con_browse_index = i;
            CopyHistoryToInput(i);
            return;
        }
    }
}

bool TypeCharacter(int key)
{
    // Shift is applied first and capitals are lowered further down, so in effect it changes only
    // digits and punctuation.
    if (shift_down && key >= 0 && key < 128)
        key = uint8_t(key_shift_map[key]);
    if (key < 32 || key > 127)
        return false;
    // The last byte stays the terminating NUL.
    if (con_cursor >= CON_INPUTSIZE - 1)
        return true;
    if (key >= 'A' && key <= 'Z')
        key = key - 'A' + 'a';
    char *input = InputLine();
    input[con_cursor++] = char(key);
    input[con_cursor] = 0;
    return true;
}

} // namespace

uint8_t *CON_RingLine(int64_t index)
{
    return LineAt(index);
}

void CON_DrawNow()
{
    if (con_draw_now)
        con_draw_now();
}

static void ConSpeedChanged()
{
    if (cv_con_speed.value < 1)
        CVAR_SetInt(&cv_con_speed, 1);
}

// Sends the text in pieces of at most 126 characters and leaves out control bytes other than the
// newline, such as the leading codes that CON_AddText reads.
void CON_EchoStderr(const char *text)
{
    char piece[127];
    size_t n = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        if (*p < 32 && *p != '\n')
            continue;
        piece[n++] = char(*p);
        if (n == sizeof piece - 1) {
            piece[n] = 0;
            I_StderrPrintf("%s", piece);
            n = 0;
        }
    }
    if (n) {
        piece[n] = 0;
        I_StderrPrintf("%s", piece);
    }
}

// Reads an optional leading code byte, then breaks the text at blanks. The first call may come
// before any layout exists, in which case CON_Reformat makes one.
void CON_AddText(const char *text)
{
    if (!con_width)
        CON_Reformat();
    const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
    uint8_t first = p[0];
    if ((first == 3 || first == 4) && con_play_sound)
        con_play_sound(SFX_CONSOLE_ALERT);
    if (first == 4) {
        StoreByte(0x82);
        p++;
    } else if (first < 0x80) {
        // Text that already starts with a colour byte, such as a line put back by CON_Reformat,
        // gets no second one. The added byte is counted so that Visible leaves it out.
        StoreByte(0x80);
        con_inserted++;
    }
    int wrap = con_width - 11;
    while (*p) {
        unsigned char c = *p;
        if (c == '\n') {
            NewLine();
            p++;
        } else if (c == '\r') {
            // Stepping back one line makes NewLine return to this same line, which it blanks, so
            // the text after \r replaces it.
            con_cur_line--;
            NewLine();
            p++;
        } else if (c == ' ') {
            StoreByte(' ');
            if (Visible() >= wrap)
                NewLine();
            p++;
        } else if (c == '\t') {
            // Writes at least one blank, then goes on to the next multiple of 4 or the wrap
            // column: from column 4 it goes to 8.
            do
                StoreByte(' ');
            while (Visible() % 4 && Visible() < wrap);
            if (Visible() >= wrap)
                NewLine();
            p++;
        } else if (c < 32) {
            p++;
        } else {
            size_t len = 0;
            while (p[len] > 32)
                len++;
            while (len) {
                // A word longer than a whole row is cut into rows: with a wrap of 78, 100
                // characters become 78 and 22.
                size_t piece = len < size_t(wrap) ? len : size_t(wrap);
                if (Visible() + int(piece) > wrap)
                    NewLine();
                for (size_t i = 0; i < piece; i++)
                    StoreByte(p[i]);
                p += piece;
                len -= piece;
            }
        }
    }
}

void CON_Output(const char *format, ...)
{
    char text[8192];
    va_list ap;
    va_start(ap, format);
    // A message longer than the buffer is cut to 8191 characters.
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    if (debug_log) {
        std::fputs(text, debug_log);
        // Flushed after each message so that the log is complete up to the last one if the program
        // stops abruptly.
        std::fflush(debug_log);
    }
    if (con_ready)
        CON_AddText(text);
    CON_EchoStderr(text);
    // New output brings the view back to the newest lines.
    con_scroll = 0;
    // During start-up every message shows at once.
    if (con_startup_refresh && graphics_started)
        CON_DrawNow();
}

// Copies the ring aside, sets the new layout and feeds the old lines back through CON_AddText so
// that they wrap at the new width. con_width is set before that, so the calls to CON_AddText do
// not come back in here.
void CON_Reformat()
{
    int width = WidthForScreen();
    if (width == con_width)
        return;
    bool had_width = con_width != 0;
    static uint8_t saved[CON_RINGSIZE];
    int old_width = con_width, old_lines = con_line_count;
    int64_t old_cur = con_cur_line;
    std::memcpy(saved, con_ring, sizeof saved);

    con_width = width;
    con_line_count = CON_RINGSIZE / width;
    std::memset(con_ring, ' ', sizeof con_ring);
    con_cur_line = con_line_count - 1;
    con_column = 0;
    con_inserted = 0;

    if (had_width) {
        // Oldest first: the ring's lines after the current one, round to it.
        for (int k = 1; k < old_lines; k++) {
            int64_t index = old_cur - old_lines + k;
            int64_t line = ((index % old_lines) + old_lines) % old_lines;
            const uint8_t *src = saved + line * old_width;
            if (!src[0])
                continue;
            char text[CON_RINGSIZE / 8];
            int n = old_width < int(sizeof text) - 2 ? old_width : int(sizeof text) - 2;
            const void *nul = std::memchr(src, 0, size_t(n));
            if (nul)
                n = int(static_cast<const uint8_t *>(nul) - src);
            // The blanks that pad a line must go; on a narrower screen they would wrap into extra
            // empty rows.
            while (n > 0 && src[n - 1] == ' ')
                n--;
            std::memcpy(text, src, size_t(n));
            text[n] = '\n';
            text[n + 1] = 0;
            CON_AddText(text);
        }
    } else if (con_cur_height == 200) {
        con_cur_height = ScreenHeight();
        con_target_lines = ScreenHeight();
    }
}

void CON_Tick()
{
    con_blink = (con_blink + 1) % 8;
    if (con_toggle_request) {
        con_toggle_request = false;
        if (con_target_lines > 0) {
            con_target_lines = 0;
            ClearTimers();
        } else {
            int sh = ScreenHeight();
            // The height is a percentage of the screen: 50 on 480 lines gives 240. It is kept
            // between 20 and the screen height, then rounded down to a multiple of 4.
            int64_t t = int64_t(sh) * cv_con_height.value / 100;
            if (t < 20)
                t = 20;
            if (t > sh)
                t = sh;
            con_target_lines = int(t) & ~3;
        }
    }
    int speed = cv_con_speed.value > 0 ? cv_con_speed.value : 1;
    // Moves by at most speed per tic and lands exactly on the target when less than that is left,
    // so it does not swing past it.
    if (con_cur_height < con_target_lines)
        con_cur_height =
            con_target_lines - con_cur_height > speed ? con_cur_height + speed : con_target_lines;
    else if (con_cur_height > con_target_lines)
        con_cur_height =
            con_cur_height - con_target_lines > speed ? con_cur_height - speed : con_target_lines;
    view_clip_top = -1;
    if (cv_con_backpic.value == 1 && con_cur_height > 0) {
        int top = con_cur_height - view_window_y - 11;
        view_clip_top = top < 0 ? -1 : top;
    }
    // Judged by the target, not the current height, so keys go to the input line as soon as the
    // console starts to open and leave it as soon as it starts to close.
    con_is_open = con_target_lines >= 20;
    for (int &t : con_overlay_timers)
        if (t > 0)
            t--;
}

// Returns true when the event is used up. Kind 0 can toggle the console and run bindings; kind 2
// is accepted only while the console is open and goes straight to the line editor.
bool CON_HandleEvent(const event_t *ev)
{
    if (hu_chat_open)
        return false;
    int key = ev->data1;
    if (ev->kind == 1 && key == KEY_SHIFT) {
        shift_down = false;
        return false;
    }
    if (ev->kind == 0) {
        if (key > 0 && con_is_console_key && con_is_console_key(key)) {
            con_toggle_request = true;
            return true;
        }
        if (!con_is_open) {
            if (key >= 0 && key < CON_NUMKEYS && key_bindings[key]) {
                CMD_QueueText(key_bindings[key]);
                // The newline ends the binding's line; without it the next queued text would join
                // on to it.
                CMD_QueueText("\n");
                return true;
            }
            return false;
        }
        if (key == KEY_ESCAPE) {
            con_toggle_request = true;
            if (con_escape_pressed)
                con_escape_pressed();
            return true;
        }
    } else if (ev->kind != 2 || !con_is_open) {
        return false;
    }

    char *input = InputLine();
    switch (key) {
    case KEY_BACKSPACE:
        if (con_cursor > 1)
            input[--con_cursor] = 0;
        return true;
    case KEY_ENTER:
        if (con_cursor > 1) {
            // The line is only queued here, so the echo below appears before the output of the
            // command.
            CMD_QueueText(input + 1);
            CMD_QueueText("\n");
            CON_Output("%s\n", EchoedInput(input));
            // Moves to the next history slot and clears it, giving up the oldest entry. The echo
            // must come first, because input still points to the finished line.
            con_input_index = (con_input_index + 1) % CON_HISTORY;
            ResetInputLine(con_input_index);
            con_browse_index = con_input_index;
            con_cursor = 1;
        }
        return true;
    case KEY_SHIFT:
        shift_down = true;
        return true;
    case KEY_HOME: {
        // Ring lines less the rows that fit in the console, which is how far back the view can
        // scroll.
        int limit = con_line_count - (con_cur_height - 16) / 8;
        con_scroll = limit > 0 ? limit : 0;
        return true;
    }
    case KEY_END:
        con_scroll = 0;
        return true;
    case KEY_PGUP: {
        int limit = con_line_count - (con_cur_height - 16) / 8;
        if (con_scroll < limit)
            con_scroll++;
        return true;
    }
    case KEY_PGDN:
        if (con_scroll > 0)
            con_scroll--;
        return true;
    case KEY_UPARROW:
        BrowseHistory(-1);
        return true;
    case KEY_DOWNARROW:
        BrowseHistory(+1);
        return true;
    case KEY_TAB:
        return HandleCompletion();
    case KEY_KPADSLASH:
        return TypeCharacter('/');
    default:
        break;
    }
    // The string follows the order of the key codes from KEY_KEYPAD7 to KEY_KPADDOT, so the offset
    // picks the character.
    if (key >= KEY_KEYPAD7 && key <= KEY_KPADDOT)
        return TypeCharacter("789-456+1230."[key - KEY_KEYPAD7]);
    return TypeCharacter(key);
}

void CON_Setup()
{
    for (char *&b : key_bindings)
        if (b) {
            Z_ReleaseBlock(b);
            b = nullptr;
        }
    // Cleared before CON_Reformat, so that a changed width finds no old lines to carry over.
    std::memset(con_ring, 0, sizeof con_ring);
    CON_Reformat();
    BuildEnglishShiftMap();
    BuildMaps();
    ClearTimers();
    view_clip_top = -1;
    for (int i = 0; i < CON_HISTORY; i++)
        ResetInputLine(i);
    con_input_index = 0;
    con_browse_index = 0;
    con_cursor = 1;
    // Through the picture loader: an add-on's damaged picture must not reach
    // the drawers, and under OpenGL they want the hardware record.
    if (W_FindLumpByName("CONSBACK") >= 0)
        con_backpic = W_LoadPatchByName("CONSBACK", ZT_STATIC);
    CMD_Register("cls", ConsoleCls);
    CMD_Register("english", ConsoleEnglish);
    con_cur_height = ScreenHeight();
    con_target_lines = ScreenHeight();
    // A dedicated server stops here, without the console variables, the bind command or the redraw
    // at each start-up message.
    if (dedicated) {
        // The console closes at the first tic.
        con_toggle_request = true;
        con_ready = true;
        return;
    }
    con_toggle_request = false;
    con_ready = true;
    con_startup_refresh = true;
    CVAR_Register(&cv_con_hudtime);
    CVAR_Register(&cv_con_speed);
    CVAR_Register(&cv_con_height);
    CVAR_Register(&cv_con_backpic);
    CVAR_Register(&cv_con_backcolor);
    CMD_Register("bind", ConsoleBind, CMDF_TRUSTED);
}

// Sets the height and its target to 0 together, which skips the slide that CON_Tick would make.
void CON_CloseNow()
{
    if (!con_target_lines)
        return;
    con_target_lines = 0;
    con_cur_height = 0;
    ClearTimers();
    console_pic_forced = false;
    view_clip_top = -1;
}

void CON_ClearNotifyTimers()
{
    ClearTimers();
}

void CON_WaitEnter(const char *text)
{
    CON_Output("\2%s", text);
    CON_Output("Press ENTER to continue\n");
    // Nobody can press Enter without a display.
    if (dedicated || !graphics_started)
        return;
    for (;;) {
        I_PollInput();
        if (I_LastKeyPressed() == 13)
            return;
    }
}

// Does nothing when a log is already open. The number comes from the argument after -debugfile, or
// else from consoleplayer.
void CON_OpenDebugLog()
{
    if (debug_log || !M_FindArgument("-debugfile"))
        return;
    int n = consoleplayer;
    if (M_HasNextArgument())
        n = int(std::strtol(M_TakeNextArgument(), nullptr, 10));
    if (n < 0)
        n = 0;
    char name[32];
    // Tries the following numbers up to 32 until a file opens; with 2, debug2.txt comes first and
    // debug3.txt next.
    for (int i = n; i <= 32 && !debug_log; i++) {
        std::snprintf(name, sizeof name, "debug%d.txt", i);
        debug_log = std::fopen(name, "w");
    }
    if (debug_log)
        CON_Output("debug output to: %s\n", name);
    else
        CON_Output("cannot debug output to file %s!\n", name);
}
