/*
 * Finds the next free numbered name in the screenshot folder and writes pixels out as a PNG with
 * five text entries. The console command settles the folder and the name, then hands the joined
 * path to I_WriteScreenshot. M_SavePNG fills in the standard texts and leaves the work to
 * M_WritePNG, which owns the file, the libpng structures and the row list. WriteImage makes the
 * libpng calls that may jump out, so the same cleanup follows whether the image succeeded or
 * failed.
 */
#include "core/m_screenshot.h"
#include "core/m_flags.h"

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_misc.h"
#include "platform/i_system.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

int movie_mode;

// libpng requires that an error handler does not return, so this one jumps back to the setjmp in
// WriteImage, which then reports false.
static void M_PngErrorHook(png_structp png, png_const_charp message)
{
    CON_Output("libpng error at %p: %s\n", static_cast<void *>(png), message);
    png_longjmp(png, 1);
}

static void M_PngWarningHook(png_structp png, png_const_charp message)
{
    CON_Output("libpng warning at %p: %s\n", static_cast<void *>(png), message);
}

// Borrows both pointers; png_set_text later makes its own copy. A null text becomes an empty
// entry, so strlen has something to measure.
static png_text TextChunk(const char *key, const char *text)
{
    png_text chunk = {};
    chunk.compression = PNG_TEXT_COMPRESSION_NONE;
    chunk.key = const_cast<char *>(key);
    chunk.text = const_cast<char *>(text ? text : "");
    chunk.text_length = std::strlen(chunk.text);
    return chunk;
}

// The part that libpng may leave by its error jump: nothing with a
// destructor lives here, and everything it needs is prepared by the caller.
static bool WriteImage(png_structp png, png_infop info, FILE *file, png_bytep *rows, int width,
                       int height, const uint8_t *palette, png_text *texts, int text_count)
{
    // The first pass gets 0 here and goes on; an error in a libpng call below lands here again
    // with 1.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    // Must come before png_set_IHDR, which checks the size against these limits: an image 1921
    // pixels wide fails there, and the caller then removes the file.
    png_set_user_limits(png, 1920, 1200);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_set_compression_level(png, 9);
    png_set_compression_window_bits(png, 15);
    png_set_compression_mem_level(png, 9);
    png_set_compression_strategy(png, 3); // run-length
    png_color colours[256];
    if (palette) {
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        for (int i = 0; i < 256; i++)
            colours[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
        png_set_PLTE(png, info, colours, 256);
    } else {
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        // The rows hold blue first while PNG stores red first; libpng swaps the bytes in its own
        // row copy, so the caller's pixels stay unchanged.
        png_set_bgr(png);
    }
    png_set_text(png, info, texts, text_count);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

bool M_WritePNG(const char *path, const uint8_t *pixels, int width, int height,
                const uint8_t *palette, const pngtexts_t &texts)
{
    // Checked before the file is opened, because opening with "wb" empties an existing file.
    if (width <= 0 || height <= 0)
        return false;
    FILE *file = std::fopen(path, "wb");
    if (!file) {
        CON_Output("M_SavePNG: Error on opening %s for write\n", path);
        return false;
    }
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, M_PngErrorHook, M_PngWarningHook);
    if (!png) {
        CON_Output("M_SavePNG: Error on initialize libpng\n");
        std::fclose(file);
        std::remove(path);
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        CON_Output("M_SavePNG: Error on allocate for libpng\n");
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        std::remove(path);
        return false;
    }

    // Rows are packed without padding: 320 pixels take 320 bytes with a palette and 960 without.
    size_t row_bytes = size_t(width) * (palette ? 1 : 3);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; y++)
        rows[size_t(y)] = const_cast<png_bytep>(pixels + size_t(y) * row_bytes);
    png_text chunks[5] = {
        TextChunk("Title", texts.title),
        TextChunk("Author", texts.author),
        TextChunk("Description", texts.description),
        TextChunk("Playername", texts.player_name),
        TextChunk("Interface", texts.interface),
    };

    bool ok = WriteImage(png, info, file, rows.data(), width, height, palette, chunks, 5);
    // Destroying the structures does not close a file given to png_init_io, so it is still open
    // for the flush and close below.
    png_destroy_write_struct(&png, &info);
    // A write that the disk refused shows only when the buffer is flushed.
    if (std::fflush(file) != 0 || std::ferror(file))
        ok = false;
    if (std::fclose(file) != 0)
        ok = false;
    if (!ok)
        std::remove(path);
    return ok;
}

const char *M_ScreenshotFolder(int option, const char *custom, bool use_home,
                               const char *user_folder, const char *data_folder)
{
    switch (option) {
    case 0:
        return use_home ? user_folder : data_folder;
    case 1:
        return user_folder;
    case 2:
        return data_folder;
    case 3:
        // A null or empty custom folder falls back to the current directory.
        return custom && *custom ? custom : ".";
    default:
        return ".";
    }
}

// False when the path was cut: snprintf returns the full length, so "./velk0007.png" with its 14
// characters needs a size of at least 15.
static bool ScreenshotPath(const char *folder, int number, char *path, size_t size)
{
    int n = std::snprintf(path, size, "%s/velk%04d.png", folder, number);
    return n > 0 && size_t(n) < size;
}

int M_FindScreenshotNumber(const char *folder, char *name, size_t size)
{
    // A binary search over the existing numbers, which are expected to run
    // without gaps from 0000. The step halves before each move, so every
    // count of existing files from 0 to 9999 leads to the first free number.
    std::string path(std::strlen(folder) + 32, '\0');
    // The 32 spare bytes hold the slash, the file name and the NUL, so the result of
    // ScreenshotPath needs no check here.
    auto probe = [&](int number, bool writable) {
        ScreenshotPath(folder, number, path.data(), path.size());
        return writable ? M_PathWritable(path.c_str()) : M_PathExists(path.c_str());
    };
    // With 0000 to 0002 present, the search falls from 5000 through 2500, 1250, 625, 313, 157, 79,
    // 40, 21, 12, 8, 6, 5 and 4 to 3, where 0002 exists and 3 is returned. The step never drops
    // below 1, or the search would stand still.
    int number = 5000, step = 5000;
    for (;;) {
        if (probe(number, true)) {
            step = step / 2 > 1 ? step / 2 : 1;
            number += step;
            if (number > 9999)
                return -1;
        } else if (number == 0 || probe(number - 1, false)) {
            break;
        } else {
            step = step / 2 > 1 ? step / 2 : 1;
            number -= step;
        }
    }
    std::snprintf(name, size, "velk%04d.png", number);
    return number;
}

// The console variables the screenshot reads, looked up by name: they
// belong to the net game's console items and may be absent (a dedicated
// server registers none of them).
static int ScreenshotOption()
{
    const cvar_t *var = CVAR_Lookup("screenshot_option");
    return var ? var->value : 0;
}

static const char *CvarText(const char *name)
{
    const cvar_t *var = CVAR_Lookup(name);
    return var && var->text ? var->text : "";
}

bool M_SavePNG(const char *path, const uint8_t *pixels, int width, int height,
               const uint8_t *palette)
{
    // The values follow the field order of pngtexts_t; the pointers need to last only for the call
    // below.
    pngtexts_t texts = {"VELK Plorns v1.46.4 OS4", I_UserName(), "VELK Screenshot",
                        CvarText("name"), "SDL"};
    return M_WritePNG(path, pixels, width, height, palette, texts);
}

void M_CmdScreenshot()
{
    const char *folder = M_ScreenshotFolder(ScreenshotOption(), CvarText("screenshot_folder"),
                                            use_home != 0, user_folder, data_folder);
    if (render_system == RENDER_NONE)
        I_FatalError("Can't take a screenshot without a render system");
    char name[32];
    if (M_FindScreenshotNumber(folder, name, sizeof name) < 0) {
        CON_Output("Couldn't create screen shot (all 10000 slots used!) in %s\n", folder);
        return;
    }
    std::string path = std::string(folder) + "/" + name;
    bool ok = I_WriteScreenshot(path.c_str());
    // Movie mode silences only the success message; a failure is still reported.
    if (ok && movie_mode)
        return;
    if (ok)
        CON_Output("screen shot %s saved in %s\n", name, folder);
    else
        CON_Output("Couldn't create screen shot %s in %s\n", name, folder);
}
