// The console: output to the text ring, the debug log and standard error;
// the input line, the overlay lines and the key bindings.
#pragma once

#include <cstdint>
#include <cstdio>

struct event_t;
struct cvar_t;

constexpr int CON_RINGSIZE = 16384;
constexpr int CON_OVERLAYLINES = 5;
constexpr int CON_HISTORY = 32;
constexpr int CON_INPUTSIZE = 256;
constexpr int CON_NUMKEYS = 484;

extern FILE *debug_log; // "-debugfile": every message, flushed at once; opened at start-up
extern bool con_ready;  // the ring takes text; set by the console start-up
// Each message redraws the console; set by the console start-up, cleared as
// the start-up reaches the keyboard.
extern bool con_startup_refresh;

// The text ring and its layout, laid out anew by every re-wrap (CON_Reformat);
// `cls` clears the text and the position.
extern uint8_t con_ring[CON_RINGSIZE];
extern int con_width;        // bytes per ring line, 0 before the first format
extern int con_line_count;   // lines in the ring
extern int64_t con_cur_line; // index of the current line (ring line: mod line count)
extern int con_column;       // bytes in the current line
extern int con_scroll;       // scroll-back in lines

// Tics each recent line still shows; set by each new line, cleared when the
// console closes or re-wraps.
extern int con_overlay_timers[CON_OVERLAYLINES];
// Pixels the console is dropped now and pixels it moves to (non-zero while
// open or opening); moved by each tic, zero once it closes.
extern int con_cur_height;
extern int con_target_lines;
extern bool con_toggle_request; // the console key was pressed; the next tic toggles, clears it
extern bool con_is_open;        // open or opening, set each tic
// Rows of the view hidden under the dropped console's picture, -1 none; set
// each tic from the view window's top row, which the frame display sets.
extern int view_clip_top;
extern int view_window_y;
// Shared with the heads-up display: the chat input line is open (the console
// leaves events to it), the bottom of the overlay lines
// in pixels (set by each overlay drawing), and the view border under the
// overlay needing a repaint (set by each new line).
extern bool hu_chat_open;
extern int hu_overlay_bottom;
extern bool hu_border_repaint;
// Draws the console and presents the frame at once; the screen set-up
// installs it, null before (nothing is drawn).
extern void (*con_draw_now)();
// Calls into the game and sound, installed at start-up by D_InstallHooks;
// null before.
extern void (*con_play_sound)(int sound);      // the alert of a line starting with 3 or 4
extern bool (*con_is_console_key)(int key);    // the key is bound to the console control
extern int (*con_key_from_name)(const char *); // the key code of a name, 0 for none
extern const char *(*con_key_name)(int key);   // the name of a key code
extern void (*con_escape_pressed)();           // Escape closes the open console

// The input lines typed and the editing position, reset by the console start-up.
extern char con_input_history[CON_HISTORY][CON_INPUTSIZE];
extern int con_input_index;  // history line being edited
extern int con_browse_index; // history line shown while browsing
extern int con_cursor;       // 1 = just after the prompt
extern int con_blink;        // 0..7

extern char *key_bindings[CON_NUMKEYS]; // zone copies, null when unbound; set by `bind`
extern char key_shift_map[128];         // character typed with Shift held; built at set-up
// The background picture even with con_backpic off; nothing sets it, cleared on closing.
extern bool console_pic_forced;
// The background picture "CONSBACK", loaded at set-up; null when absent.
extern void *con_backpic;
// Background tints, one per con_backcolor value (White, Orange, Blue, Green,
// Gray, Red), and the text colour maps (index = colour code - 1; [5] the
// menus' map); 256 bytes each, null before the console start-up.
extern uint8_t *console_tints[6];
extern uint8_t *text_remaps[6];
// Set when the screen size changed: the console re-wraps before it next draws,
// which clears it.
extern bool con_relayout_needed;

// The console's variables, registered by its start-up: overlay time, slide
// speed, height, background picture and tint.
extern cvar_t cv_con_hudtime, cv_con_speed, cv_con_height, cv_con_backpic, cv_con_backcolor;

// printf-style output through the console, the debug log and standard error.
void CON_Output(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Adds text to the ring (colour codes, wrapping, overlay timers).
void CON_AddText(const char *text);
// The text on standard error without control bytes other than newline.
void CON_EchoStderr(const char *text);
// Console responder; true when it used the event.
bool CON_HandleEvent(const event_t *event);
// Once per tic: slides the console, counts the overlay timers down.
void CON_Tick();
// Calls con_draw_now when it is set: start-up messages and level loading.
void CON_DrawNow();
// Ring line of an index (taken modulo the line count), con_width bytes.
uint8_t *CON_RingLine(int64_t index);
// Console start-up: text ring, input line, console commands and variables.
void CON_Setup();
// Re-wraps the ring to the current screen width.
void CON_Reformat();
// Closes the console at once.
void CON_CloseNow();
void CON_ClearNotifyTimers();
// Prints the text and "Press ENTER to continue\n", then waits for Enter;
// without a display (or on a dedicated server) it does not wait.
void CON_WaitEnter(const char *text);
// "-debugfile [n]": opens the debug log "debug%d.txt" with the first number
// from n (0 without one) up to 32 that opens.
void CON_OpenDebugLog();
