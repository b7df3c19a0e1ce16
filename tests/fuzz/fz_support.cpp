/*
 * Lets a fuzz harness run engine code again and again in one process. A stop in the engine is
 * caught by the link-time wrappers, which save its message and jump back into FZ_Guarded, so the
 * harness sees false instead of an exit. FZ_Setup must run first, since it makes the scratch
 * folder that the file-writing functions build their paths on. Between inputs the archive reset
 * drops the old zone, and the renderer's pointers into it can then be forgotten.
 */
#include "tests/fuzz/fz_support.h"

#include "core/w_wad.h"
#include "core/z_zone.h"
#include "game/d_hooks.h"
#include "render/r_data.h"
#include "render/r_things.h"
#include "tools/ww_wadwriter.h"

#include <climits>
#include <csetjmp>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

// A stop returns by a long jump that skips the destructors on the way, so
// what those owned would be reported as leaked: leak reports are off. Every
// other finding ends the run at once.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0:halt_on_error=1:abort_on_error=0";
}
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1:abort_on_error=0";
}

static bool set_up;
static std::string scratch;
// Holds a live return point only while guarded is true, that is, while FZ_Guarded is still on the
// stack.
static std::jmp_buf stop_return;
static bool guarded;
static char last_stop[512];
static bool resetting; // the reset's own stop is not worth a line

// A stop outside FZ_Guarded has nowhere to return to: that is a fault of the
// harness, so it aborts loudly.
[[noreturn]] static void Stop(const char *message)
{
    // Copied into static storage because the caller's message buffer lies in a stack frame that
    // the jump abandons; text past 511 characters is cut.
    std::snprintf(last_stop, sizeof last_stop, "%s", message);
    if (!resetting && std::getenv("VELK_FUZZ_VERBOSE"))
        std::fprintf(stderr, "stop: %s\n", message);
    if (!guarded) {
        std::fprintf(stderr, "stop outside a guarded call: %s\n", message);
        std::abort();
    }
    // Cleared before the jump, so a stop raised after the return and outside a new guarded call
    // aborts rather than jumping into a finished frame.
    guarded = false;
    std::longjmp(stop_return, 1);
}

// The link replaces the engine's calls of I_FatalError and I_ExitGame with these.
extern "C" [[noreturn]] void __wrap__Z12I_FatalErrorPKcz(const char *format, ...)
{
    char message[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(message, sizeof message, format, ap);
    va_end(ap);
    Stop(message);
}

extern "C" [[noreturn]] void __wrap__Z10I_ExitGamev()
{
    Stop("quit");
}

bool FZ_Guarded(void (*body)(void *context), void *context)
{
    last_stop[0] = 0;
    // Gives 0 when the return point is set and 1 when Stop jumps here. There is one return point
    // and one flag, so guarded calls must not nest: an inner call would replace the outer one's
    // return point and clear its flag.
    if (setjmp(stop_return) != 0)
        return false;
    guarded = true;
    body(context);
    guarded = false;
    return true;
}

const char *FZ_LastStop()
{
    return last_stop;
}

static void RemoveScratch()
{
    // Steps out of the scratch folder before deleting it; if that fails, the folder is left in
    // place.
    if (chdir("/") != 0)
        return;
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

void FZ_Setup()
{
    if (set_up)
        return;
    set_up = true;
    const char *tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/velkfuzz.XXXXXX";
    // mkdtemp replaces the six X characters inside templ itself, so templ holds the real folder
    // name afterwards.
    if (!mkdtemp(templ.data()) || chdir(templ.c_str()) != 0) {
        std::perror(templ.c_str());
        std::abort();
    }
    scratch = templ;
    std::atexit(RemoveScratch);
    setenv("HOME", scratch.c_str(), 1);
    unsetenv("VELKWADDIR");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Z_CreateHeap(8);
    D_InstallHooks();
}

static void OpenNoArchives(void *)
{
    char *none[] = {nullptr};
    W_InitMultipleFiles(none);
}

void FZ_ResetArchives(int zone_megabytes, bool free_owned)
{
    for (int i = 0; i < wad_file_count; i++)
        if (wad_files[i] && wad_files[i]->handle) {
            // Done while the slots still lead to the open files; otherwise each input would leave
            // descriptors open until the process ran out.
            std::fclose(wad_files[i]->handle);
            wad_files[i]->handle = nullptr;
        }
    // Opening an empty list frees the name index (from the old zone) and then
    // stops with "no files found", leaving no archive at all.
    resetting = true;
    FZ_Guarded(OpenNoArchives, nullptr);
    resetting = false;
    for (int i = 0; i < MAX_WAD_FILES; i++)
        wad_files[i] = nullptr;
    wad_file_count = 0;
    if (free_owned)
        Z_ReleaseTagRange(ZT_STATIC, INT32_MAX);
    Z_CreateHeap(zone_megabytes);
}

std::string FZ_WriteInput(const char *file_name, const uint8_t *data, size_t size)
{
    std::string path = scratch + "/" + file_name;
    FILE *f = std::fopen(path.c_str(), "wb");
    // An empty input skips fwrite and leaves an empty file. The result of fclose counts too,
    // because buffered bytes may reach the disk only then.
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

void FZ_ForgetRendererTables()
{
    // Only forgets the pointers and frees nothing.
    numtextures = 0;
    textures = nullptr;
    texturecolumnofs = nullptr;
    texturecache = nullptr;
    texturewidthmask = nullptr;
    textureheight = nullptr;
    texturetranslation = nullptr;
    colormaps = nullptr;
    sprites = nullptr;
    sprite_width = sprite_offset = sprite_top_offset = sprite_height = nullptr;
}

static void PutName(std::vector<uint8_t> &out, const char *name)
{
    char padded[8] = {};
    // A name of eight characters fills the field with no terminator; a shorter one such as WALL1
    // is padded with zeros.
    std::strncpy(padded, name, 8);
    out.insert(out.end(), padded, padded + 8);
}

const std::string &FZ_RendererBase()
{
    static std::string path;
    if (!path.empty())
        return path;
    static const char *const walls[] = {"REDWALL", "WALL1", "WALL2", "WALL3", "WALL4"};
    constexpr int count = 5;
    wadwriter_t w = WW_Begin("IWAD");
    WW_AddLump(w, "COLORMAP", std::vector<uint8_t>(34 * 256, 0));
    std::vector<uint8_t> pnames;
    WW_PutLE32(pnames, count);
    for (const char *n : walls)
        PutName(pnames, n);
    WW_AddLump(w, "PNAMES", pnames);
    std::vector<uint8_t> tex;
    WW_PutLE32(tex, count);
    // The count and five offsets take 24 bytes and each record takes 32 (22 of header, 10 for its
    // patch), so the records start at 24, 56, 88, 120 and 152. Changing a record's fields means
    // changing the 32.
    for (int i = 0; i < count; i++)
        WW_PutLE32(tex, uint32_t(4 + 4 * count + 32 * i));
    for (int i = 0; i < count; i++) {
        PutName(tex, walls[i]);
        WW_PutLE32(tex, 0); // masked
        WW_PutLE16(tex, 1); // width
        WW_PutLE16(tex, 1); // height
        WW_PutLE32(tex, 0); // column directory, unused
        WW_PutLE16(tex, 1); // one patch: origin 0, 0, patch i
        for (uint16_t v : {uint16_t(0), uint16_t(0), uint16_t(i), uint16_t(1), uint16_t(0)})
            WW_PutLE16(tex, v);
    }
    WW_AddLump(w, "TEXTURE1", tex);
    for (int i = 0; i < count; i++) {
        std::vector<uint8_t> pic;
        for (uint16_t v : {1, 1, 0, 0})
            WW_PutLE16(pic, v);
        // The single column starts at byte 12, after 8 bytes of size and origin and this 4-byte
        // offset.
        WW_PutLE32(pic, 12);
        // One post: top row 0, length 1, a pad byte, the pixel (5 to 9, by texture), a pad byte,
        // then 255 to end the column.
        for (uint8_t b :
             {uint8_t(0), uint8_t(1), uint8_t(0), uint8_t(5 + i), uint8_t(0), uint8_t(255)})
            pic.push_back(b);
        WW_AddLump(w, walls[i], pic);
    }
    WW_AddMarker(w, "F_START");
    // Each flat is 64 by 64 bytes of its name's fifth character, so the fills differ: L for
    // REDFLR, 1 for FLAT1.
    for (const char *n : {"REDFLR", "FLAT1", "FLAT2", "FLAT3", "FLAT4"})
        WW_AddLump(w, n, std::vector<uint8_t>(4096, uint8_t(n[4])));
    WW_AddMarker(w, "F_END");
    std::vector<uint8_t> bytes = WW_Serialize(w);
    path = FZ_WriteInput("renderer_base.wad", bytes.data(), bytes.size());
    return path;
}
