/*
 * Gives the rest of the program its clock, memory, file, environment and processor queries, and
 * ends it through one shared shutdown path. I_InitSdlCore comes first, because the tic clock reads
 * SDL's millisecond counter. I_FatalError and I_ExitGame both run I_ShutdownSequence, which saves
 * files, stops the subsystems and then calls the exit list; the flags in_error, error_depth and
 * quitting tell a first call from one made while that shutdown is running. Several functions
 * answer with a pointer to static storage, so a later call can overwrite an earlier answer.
 */
#include "platform/i_system.h"

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_argv.h"
#include "core/m_findfile.h"
#include "core/m_misc.h"
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "game/d_event.h"
#include "game/d_ticcmd.h"
#include "game/g_demo.h"
#include "game/g_gamedata.h"
#include "net/d_clisrv.h"
#include "platform/i_video.h"
#include "sound/i_cdmus.h"
#include "sound/i_music.h"
#include "sound/i_sound.h"

#include <SDL.h>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

void I_InitSdlCore()
{
    // The macro fills in the version of the SDL headers used for the build, while
    // SDL_Linked_Version asks the library loaded at run time, so the two printed lines can differ.
    SDL_version compiled;
    SDL_VERSION(&compiled);
    const SDL_version *linked = SDL_Linked_Version();
    CON_Output("Compiled for SDL version: %d.%d.%d\n", compiled.major, compiled.minor,
               compiled.patch);
    CON_Output("Linked with SDL version: %d.%d.%d\n", linked->major, linked->minor, linked->patch);
    // This flag starts no subsystem and keeps SDL from installing its own handlers for fatal
    // signals. Video and audio are started later by I_StartupGraphics.
    if (SDL_Init(SDL_INIT_NOPARACHUTE) < 0)
        I_FatalError("VELK: SDL System Error: %s", SDL_GetError());
}

// The tic clock reads SDL_GetTicks, which runs from SDL_Init on; the timer
// subsystem would only add its thread (a thousand wake-ups a second, even
// under `cpusleep`), so it starts only for a caller that sets SDL timers.
void I_StartupTimer(bool sdl_timers)
{
    if (sdl_timers && SDL_InitSubSystem(SDL_INIT_TIMER) < 0)
        I_FatalError("VELK: Needs SDL_Timer, Error: %s", SDL_GetError());
}

uint32_t I_TicsFromMilliseconds(uint64_t ms)
{
    // Multiplying before dividing keeps the fraction of a second: 28 ms give 980 / 1000 = 0 tics
    // and 29 ms give 1015 / 1000 = 1. Dividing first would advance the count only once a second.
    return uint32_t(ms * 35 / 1000);
}

// The elapsed milliseconds are summed in 64 bits from the 32-bit SDL clock,
// so neither the x35 product (34 hours) nor the clock's own wrap (49 days)
// makes the tic count jump.
static uint32_t tic_base_ms;
static uint32_t tic_last_ms;
static uint64_t tic_elapsed_ms;

uint32_t I_TicCount()
{
    uint32_t now = SDL_GetTicks();
    // A base of 0 means the clock has not started, so a reading of 0 cannot serve as the base.
    // Such a call answers 0 and leaves the start to a later one.
    if (tic_base_ms == 0) {
        if (now == 0)
            return 0;
        tic_base_ms = now;
        tic_last_ms = now;
    }
    // The unsigned 32-bit difference stays right across the wrap: from 0xFFFFFFF0 to 0x10 it adds
    // 32 ms. This needs a call at least once per wrap period.
    tic_elapsed_ms += uint32_t(now - tic_last_ms);
    tic_last_ms = now;
    return I_TicsFromMilliseconds(tic_elapsed_ms);
}

static const cvchoice_t cpusleep_range[] = {{-1, "MIN"}, {28, "MAX"}, {0, nullptr}};
cvar_t cv_cpusleep = {"cpusleep", "-1", CVF_AUTOSAVE, cpusleep_range, nullptr, 0, nullptr, nullptr,
                      0,          0,    nullptr};

void I_YieldCpu()
{
    // -1 skips the call altogether, whereas 0 still reaches SDL_Delay.
    if (cv_cpusleep.value == -1)
        return;
    SDL_Delay(Uint32(cv_cpusleep.value < 0 ? 0 : cv_cpusleep.value));
}

static void (*exit_list[16])();

void I_RegisterAtExit(void (*fn)())
{
    // The first empty slot is taken, so the order of the slots is the order of registration. With
    // all 16 in use, fn is not stored.
    for (auto &slot : exit_list)
        if (!slot) {
            slot = fn;
            return;
        }
}

void I_UnregisterAtExit(void (*fn)())
{
    for (int i = 0; i < 16; i++)
        if (exit_list[i] == fn) {
            // Closing the gap keeps the remaining functions in registration order, on which the
            // backward run depends. Only the first match goes, so a function registered twice
            // stays in once.
            for (int j = i; j < 15; j++)
                exit_list[j] = exit_list[j + 1];
            exit_list[15] = nullptr;
            return;
        }
}

void I_RunAtExitList()
{
    // Running backwards undoes the latest registration first. The slots are not cleared, so
    // another run would call the same functions again.
    for (int i = 15; i >= 0; i--)
        if (exit_list[i])
            exit_list[i]();
}

void I_DiskFreeBytes(uint64_t *out)
{
    struct statvfs fs;
    // f_bavail counts the blocks open to an ordinary user, in units of f_frsize. A failed query
    // reports 0 bytes.
    if (statvfs(".", &fs) == 0)
        *out = uint64_t(fs.f_bavail) * fs.f_frsize;
    else
        *out = 0;
}

int I_MakeDirectory(const char *path, unsigned mode)
{
    if (mkdir(path, mode_t(mode)) == 0 || errno == EEXIST)
        return 0;
    return -1;
}

size_t I_MemoryAvailable(size_t *total_out)
{
    if (total_out)
        *total_out = size_t(sysconf(_SC_PHYS_PAGES)) * size_t(sysconf(_SC_PAGESIZE));
    // MemAvailable counts reclaimable caches, which is what a new allocation
    // can really have; the bare free figure is far lower.
    size_t avail = 0;
    if (FILE *f = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        unsigned long long kb;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
                avail = size_t(kb) * 1024;
                break;
            }
        std::fclose(f);
    }
    // Without the file or the label, the count of free physical pages is used instead.
    if (avail == 0)
        avail = size_t(sysconf(_SC_AVPHYS_PAGES)) * size_t(sysconf(_SC_PAGESIZE));
    return avail;
}

int64_t I_FileSize(const char *name)
{
    int fd = open(name, O_RDONLY, 0666);
    if (fd < 0)
        return -1;
    struct stat st;
    // A failed fstat also gives -1, and the descriptor is closed either way.
    int64_t size = fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
    close(fd);
    return size;
}

static uint32_t cpu_feature_bits;

uint32_t *I_CpuFeatureBits()
{
    // The word is rebuilt on each call in the same static variable, so earlier pointers see the
    // new result.
    cpu_feature_bits = 0;
    if (SDL_HasRDTSC())
        cpu_feature_bits |= CPUF_RDTSC;
    if (SDL_HasMMX())
        cpu_feature_bits |= CPUF_MMX;
    if (SDL_HasMMXExt())
        cpu_feature_bits |= CPUF_MMXEXT;
    if (SDL_Has3DNow())
        cpu_feature_bits |= CPUF_3DNOW;
    if (SDL_Has3DNowExt())
        cpu_feature_bits |= CPUF_3DNOWEXT;
    if (SDL_HasSSE())
        cpu_feature_bits |= CPUF_SSE;
    if (SDL_HasSSE2())
        cpu_feature_bits |= CPUF_SSE2;
    if (SDL_HasAltiVec())
        cpu_feature_bits |= CPUF_ALTIVEC;
    return &cpu_feature_bits;
}

void *I_ZeroedAlloc(size_t size)
{
    return std::calloc(1, size);
}

int I_DirHoldsMainData(const char *folder)
{
    char *path = static_cast<char *>(std::malloc(256));
    if (!path)
        return 0;
    int found = 0;
    // Both names have eight letters, so a folder too long for one is too long for the other and
    // the loop can stop. The longest folder that fits has 246 characters: 246 + 1 + 8 leaves room
    // for the terminator.
    for (const char *name : {"velk.vlk", "velk.wad"}) {
        int n = std::snprintf(path, 256, "%s/%s", folder, name);
        // A path cut to fit would name another file.
        if (n < 0 || n >= 256)
            break;
        if (M_PathReadable(path)) {
            found = 1;
            break;
        }
    }
    std::free(path);
    return found;
}

void I_StripFileName(char *path)
{
    // Scanning from the end finds the last separator: "/games/velk.wad" becomes "/games", while
    // "C:velk.wad" keeps its colon and becomes "C:". A path with no separator is left as it is.
    for (size_t i = std::strlen(path); i-- > 0;) {
        if (path[i] == '/' || path[i] == '\\') {
            path[i] = '\0';
            return;
        }
        if (path[i] == ':') {
            path[i + 1] = '\0';
            return;
        }
    }
}

void I_SetEnvVar(const char *text)
{
    // putenv keeps the pointer, so the text gets a copy that lives on.
    char *copy = strdup(text);
    // After a successful putenv the environment refers to the copy, so it may be freed only when
    // the call failed.
    if (copy && putenv(copy) != 0)
        std::free(copy);
}

const char *I_GetEnvVar(const char *name)
{
    return std::getenv(name);
}

static char user_name[24];

const char *I_UserName()
{
    // The first variable that is set decides, even when its text is empty; the answer is then null
    // and the later names are not tried.
    for (const char *var : {"USER", "user", "USERNAME", "username"}) {
        const char *v = std::getenv(var);
        if (!v)
            continue;
        std::snprintf(user_name, 22, "%s", v);
        return user_name[0] ? user_name : nullptr;
    }
    return nullptr;
}

static char here_folder[2];
static char found_path[256];

// Tries VELKWADDIR, then the current folder, then the tree under HOME, and stops at the first
// answer. The pointer returned belongs to the environment or to a static buffer, so the caller
// must not free it. A folder that cannot be entered counts as none.
const char *I_FindDataFolder()
{
    const char *answer = nullptr;
    CON_Output("Looking for WADs in: ");
    CON_Output("VELKWADDIR");
    const char *env = std::getenv("VELKWADDIR");
    if (env && I_DirHoldsMainData(env))
        answer = env;
    if (!answer) {
        CON_Output(",.");
        if (I_DirHoldsMainData(".")) {
            std::strcpy(here_folder, ".");
            answer = here_folder;
        }
    }
    if (!answer) {
        CON_Output(",HOME");
        const char *home = std::getenv("HOME");
        if (home) {
            // The search hands back a path of up to FINDFILE_PATH_SIZE bytes;
            // a folder that does not fit the 256-byte answer is not taken.
            char hit[FINDFILE_PATH_SIZE];
            for (const char *name : {"velk.vlk", "velk.wad"}) {
                // The buffer carries the name into the search and is read as the found path
                // afterwards, so it is filled again for each name.
                std::snprintf(hit, sizeof hit, "%s", name);
                if (M_FindFileInTree(hit, home, nullptr, true, 20) != 1)
                    continue;
                I_StripFileName(hit);
                if (std::strlen(hit) < sizeof found_path) {
                    std::strcpy(found_path, hit);
                    answer = found_path;
                }
                break;
            }
        }
    }
    CON_Output("\n");
    if (answer && chdir(answer) != 0)
        return nullptr;
    return answer;
}

void I_StderrPrintf(const char *format, ...)
{
    char buffer[132];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    std::fputs(buffer, stderr);
    std::fflush(stderr);
}

int I_LastKeyPressed()
{
    int key = 0;
    // Draining the whole ring means later keys replace earlier ones, and events of other kinds are
    // dropped as well.
    while (event_read_index != event_write_index) {
        const event_t &ev = event_ring[event_read_index];
        if (ev.kind == 0 || ev.kind == 2)
            key = ev.data1;
        event_read_index = (event_read_index + 1) % EVENT_RING_SIZE;
    }
    return key;
}

static ticcmd_t platform_ticcmds[2];

ticcmd_t *I_PlatformTiccmd1()
{
    return &platform_ticcmds[0];
}
ticcmd_t *I_PlatformTiccmd2()
{
    return &platform_ticcmds[1];
}

void I_Mouse2Changed() {}
void I_StartupKeyboard() {}
void I_RumbleJoy1(void *) {}
void I_RumbleJoy2(void *) {}
void I_EmptyHookA() {}
void I_EmptyHookB() {}

// These flags are set or counted up and never reset, because each path that touches them ends in
// std::exit.
static int in_error;
static int error_depth;
static int quitting;

// Configuration and game data are written while everything is still up. SDL_Quit follows the
// music, sound, CD and graphics shutdowns, and the exit list runs last, so its functions must not
// rely on SDL.
static void I_ShutdownSequence()
{
    M_WriteConfigFile(nullptr);
    G_WriteGameDataFile();
    if (demo_recording)
        G_FinishDemo();
    D_LeaveNetGame();
    I_ShutdownMusic();
    I_ShutdownSound();
    I_ShutdownCD();
    I_ShutdownGraphics();
    SDL_Quit();
    I_RunAtExitList();
}

// A nested call takes its own step and then runs the whole sequence again. If I_ShutdownSound
// failed fatally each time, the sequence would never get past it, yet levels 4 to 8 would still
// close the CD, graphics and SDL, run the exit list and save the files.
void I_FatalError(const char *format, ...)
{
    va_list ap;
    if (in_error) {
        // A fault inside a fault: each nesting level first takes the one
        // shutdown step that belongs to it, so a step that fails every time
        // is skipped by the deeper levels rather than looping for ever.
        error_depth++;
        switch (error_depth) {
        case 2:
            I_ShutdownMusic();
            break;
        case 3:
            I_ShutdownSound();
            break;
        case 4:
            I_ShutdownCD();
            break;
        case 5:
            I_ShutdownGraphics();
            break;
        case 6:
            SDL_Quit();
            break;
        case 7:
            I_RunAtExitList();
            break;
        case 8:
            M_WriteConfigFile(nullptr);
            G_WriteGameDataFile();
            break;
        default:
            break;
        }
        // The 21st nested call gives up on shutting down: it prints the bare message and exits at
        // once.
        if (error_depth > 20) {
            va_start(ap, format);
            std::vfprintf(stderr, format, ap);
            va_end(ap);
            std::exit(-1);
        }
    }
    in_error = 1;
    std::fputs("Error: ", stderr);
    va_start(ap, format);
    std::vfprintf(stderr, format, ap);
    va_end(ap);
    std::fputs("\n", stderr);
    std::fflush(stderr);
    I_ShutdownSequence();
    std::exit(-1);
}

void I_ExitGame()
{
    // A second request during the shutdown leaves directly with status 1 instead of entering the
    // sequence again.
    if (quitting)
        std::exit(1);
    quitting = 1;
    I_ShutdownSequence();
    if (!M_FindArgument("-noendtxt") && W_FindLumpByName("ENKAUL") != -1) {
        std::fputc(13, stdout);
        I_PrintEndText();
    }
    std::fflush(stdout);
    std::exit(0);
}

// Text-mode colour order to ANSI colour digits.
static const char ansi_colour[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

// Control bytes (C0, DEL and C1, whose 0x9B is a terminal's 8-bit escape
// introducer) would let an archive drive the terminal; they print as '.'.
static int EndTextChar(uint8_t c)
{
    // Bytes from 0xA0 up pass unchanged, as does printable ASCII.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
        return '.';
    return c;
}

void I_WriteEndText(FILE *out, const uint8_t cells[4000])
{
    // 0 stands for the reset state of the terminal, so cells of attribute 0 at the start of a row
    // are printed without a colour sequence.
    int previous = 0;
    for (int i = 0; i < 2000; i++) {
        uint8_t ch = cells[2 * i];
        int attr = cells[2 * i + 1];
        if (attr != previous) {
            // The low four bits are the foreground and the high four the background. Attribute
            // 0x1F gives 15 and 1, which prints the codes 1;37 and 44.
            int fg = attr & 15, bg = attr >> 4;
            std::fprintf(out, "\33[%s3%cm", fg >= 8 ? "1;" : "", ansi_colour[fg & 7]);
            std::fprintf(out, "\33[%s4%cm", bg >= 8 ? "1;" : "", ansi_colour[bg & 7]);
            previous = attr;
        }
        std::fputc(EndTextChar(ch), out);
        // Colours are reset before the line break so that the background does not run on, and
        // clearing previous makes the next row send its colours again.
        if ((i + 1) % 80 == 0) {
            std::fputs("\33[0m\n", out);
            previous = 0;
        }
    }
    std::fputs("\33[0m\n", out);
}

// I_ExitGame looks the lump up before it calls this, so a missing end text never gets here from
// there.
void I_PrintEndText()
{
    int lump = W_GetNumForName("ENKAUL");
    const uint8_t *data = static_cast<const uint8_t *>(W_LoadLumpTagged(lump, ZT_CACHE));
    if (!data)
        return;
    // A short lump is padded with blank cells of attribute 0 rather than read past.
    uint8_t cells[4000];
    for (int i = 0; i < 2000; i++) {
        cells[2 * i] = ' ';
        cells[2 * i + 1] = 0;
    }
    size_t size = W_LumpSize(lump);
    std::memcpy(cells, data, size < sizeof cells ? size : sizeof cells);
    I_WriteEndText(stdout, cells);
    // The block is released only now because the cells were copied from it.
    Z_ReleaseBlock(const_cast<uint8_t *>(data));
}
