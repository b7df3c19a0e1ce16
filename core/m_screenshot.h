// Screenshots: numbered PNG files written through libpng.
#pragma once

#include <cstddef>
#include <cstdint>

// The five text chunks every screenshot carries.
struct pngtexts_t {
    const char *title;       // "VELK Plorns v1.46.4 OS4"
    const char *author;      // the user name
    const char *description; // "VELK Screenshot"
    const char *player_name; // the console variable `name`
    const char *interface;   // "SDL"
};

// 1: a screenshot after every drawn frame, without the saved message; set by
// the game's movie mode switch.
extern int movie_mode;

// Writes a PNG of width x height pixels: with a palette (256 x 3 bytes) the
// pixels are 8-bit indices; without, rows of blue, green, red bytes. The
// texts are those of a screenshot. True on success; a failed file is removed.
bool M_SavePNG(const char *path, const uint8_t *pixels, int width, int height,
               const uint8_t *palette);
// The same with the text chunks given.
bool M_WritePNG(const char *path, const uint8_t *pixels, int width, int height,
                const uint8_t *palette, const pngtexts_t &texts);

// The folder screenshots go to for a `screenshot_option` value (0 Default,
// 1 HOME, 2 VELK, 3 CUSTOM) and `screenshot_folder`.
const char *M_ScreenshotFolder(int option, const char *custom, bool use_home,
                               const char *user_folder, const char *data_folder);
// The number of the next screenshot in the folder, its file name "velkNNNN.png"
// in name; -1 when all 10000 numbers are taken.
int M_FindScreenshotNumber(const char *folder, char *name, size_t size);

// The `screenshot` console command.
void M_CmdScreenshot();
