// The console: output to the text ring, the debug log and standard error.
#pragma once

// printf-style output through the console, the debug log and standard error.
void CON_Output(const char *format, ...) __attribute__((format(printf, 1, 2)));
