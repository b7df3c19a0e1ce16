// The console: output to the text ring, the debug log and standard error.
#pragma once

// printf-style output through the console, the debug log and standard error.
void CON_Output(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Console start-up: text ring, input line, console commands and variables.
void CON_Setup();
// Prints the text and "Press ENTER to continue\n", then waits for Enter.
void CON_WaitEnter(const char *text);
// Draws the console into the current frame.
void CON_Render();
// Closes the console at once and clears its overlay timers.
void CON_CloseNow();
// While set, console output forces a redraw (start-up).
extern bool con_startup_refresh;
