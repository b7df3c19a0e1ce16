// The console: output to the text ring, the debug log and standard error.
#pragma once

// printf-style output through the console, the debug log and standard error.
void CON_Output(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Console start-up: text ring, input line, console commands and variables.
void CON_Setup();
// Prints the text and "Press ENTER to continue\n", then waits for Enter.
void CON_WaitEnter(const char *text);

struct event_t;
// The console's responder, second in the responder order; true when it used the event.
bool CON_HandleEvent(const event_t *event);
#include <cstdint>
// Stand-in until the module is built: the console background tint maps
// (kinds 0..5) and the text colour maps (index = colour code - 1; [5] the
// menus' map), 256 bytes each, null before the console start-up.
extern uint8_t *console_tints[6];
extern uint8_t *text_remaps[6];
// Stand-in until the module is built: set when the screen size changed, so
// the console re-lays its text out before it next draws.
extern bool con_relayout_needed;
