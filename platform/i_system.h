// System services of the platform layer: SDL start-up, the tic clock, the
// exit list, environment and file helpers, the data-folder search, and the
// two ways the program ends (fatal error and orderly quit).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct cvar_t;
struct ticcmd_t;

// Processor feature flags, from the most significant bit down.
enum {
    CPUF_RDTSC = 1u << 29,
    CPUF_MMX = 1u << 28,
    CPUF_MMXEXT = 1u << 27,
    CPUF_3DNOW = 1u << 25,
    CPUF_3DNOWEXT = 1u << 24,
    CPUF_SSE = 1u << 23,
    CPUF_SSE2 = 1u << 22,
    CPUF_ALTIVEC = 1u << 18,
};

// "cpusleep": -1..28 milliseconds of sleep a pass of the main loop; registered
// at start-up with the net game's server items.
extern cvar_t cv_cpusleep;
// Set by the graphics start-up, cleared by the graphics shutdown.
extern bool graphics_started;

// Prints "Error: " and the message to standard error, shuts down in order and
// exits with -1.
[[noreturn]] void I_FatalError(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The orderly quit: shutdown, the end-text screen unless "-noendtxt", exit 0.
[[noreturn]] void I_ExitGame();
// Prints the ENKAUL end-text screen to standard output.
void I_PrintEndText();
// Writes 2000 end-text cells (character, attribute) with ANSI colour
// sequences; control bytes are shown as '.'.
void I_WriteEndText(FILE *out, const uint8_t cells[4000]);

// Prints the SDL versions and starts SDL's core.
void I_InitSdlCore();
// Starts the tic clock; SDL's timer subsystem only when SDL timers are used.
void I_StartupTimer(bool sdl_timers = false);
// Game time in tics of 1/35 second since the first call.
uint32_t I_TicCount();
// Tics in a span of milliseconds, in 64 bits so long runs do not wrap early.
uint32_t I_TicsFromMilliseconds(uint64_t ms);
// Sleeps `cpusleep` milliseconds; -1 returns at once.
void I_YieldCpu();

// The 16-slot exit list: filled from the front, run from the back.
void I_RegisterAtExit(void (*fn)());
void I_UnregisterAtExit(void (*fn)());
void I_RunAtExitList();

// Free bytes on the disk of the current folder.
void I_DiskFreeBytes(uint64_t *out);
// Creates a folder with the mode; 0 on success (or when it exists), -1 otherwise.
int I_MakeDirectory(const char *path, unsigned mode);
// Memory a new allocation can have, in bytes; the machine's total through
// total_out when it is not null.
size_t I_MemoryAvailable(size_t *total_out);
// Size of a file in bytes, -1 when it cannot be opened.
int64_t I_FileSize(const char *name);

// Address of the flag word, filled from SDL's processor queries.
uint32_t *I_CpuFeatureBits();
// A zero-filled block from the C heap.
void *I_ZeroedAlloc(size_t size);

// 1 when the folder holds a readable "velk.vlk" or "velk.wad".
int I_DirHoldsMainData(const char *folder);
// Cuts a path after its folder part (at the last '/', '\' or after ':').
void I_StripFileName(char *path);
// Puts "name=value" into the environment.
void I_SetEnvVar(const char *text);
// The environment variable's text or null.
const char *I_GetEnvVar(const char *name);
// The user name (at most 21 characters) or null.
const char *I_UserName();
// Folder of the main data file, made the current folder; null when none.
const char *I_FindDataFolder();
// Formats into 132 bytes and writes to standard error.
void I_StderrPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The input pump: posts platform events into the event ring.
void I_PollInput();
// Empties the event ring; the key code of its last key-down or text event, 0 when none.
int I_LastKeyPressed();
// The size the game draws at; 0 x 0 on a dedicated server, which has no screen.
void I_ScreenSize(int *width, int *height);
// Writes the frame on the screen as a PNG file (platform/i_screenshot.cpp);
// false when there is no picture to write or the file failed.
bool I_WriteScreenshot(const char *path);
// The OpenGL renderer's screenshot writer, set by its start-up; null until then.
extern int (*i_opengl_screenshot)(const char *path);

// The platform's base tic commands of the two local players (all zero here).
ticcmd_t *I_PlatformTiccmd1();
ticcmd_t *I_PlatformTiccmd2();

// Hooks the game calls on every platform; they do nothing here.
void I_Mouse2Changed();
void I_StartupKeyboard();
void I_RumbleJoy1(void *request);
void I_RumbleJoy2(void *request);
void I_EmptyHookA();
void I_EmptyHookB();
