// System services of the platform layer: fatal error, quit, time.
#pragma once

#include <cstdint>

// Prints "Error: " and the message to standard error, shuts down in order and
// exits with -1.
[[noreturn]] void I_FatalError(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Game time in tics of 1/35 second since the first call.
uint32_t I_TicCount();
// The environment variable's text or null.
const char *I_GetEnvVar(const char *name);
// The input pump: posts platform events into the event ring.
void I_PollInput();
// Empties the event ring; the key code of its last key-down or text event, 0 when none.
int I_LastKeyPressed();
// Set once the graphics start-up has run.
extern bool graphics_started;

// Stand-in until the platform layer is built.
// The user name (at most 21 characters) or null.
const char *I_UserName();
// Formats into a 132-byte buffer, writes it to standard error and flushes.
void I_StderrPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
