// 2D drawing: the picture lump format and every routine that draws pictures,
// fills, flats and tints on the virtual 320x200 screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/i_video.h" // screen_buffers
#include "render/v_text.h"    // the text and palette half of the 2D interface

// The picture lump. Its bytes are, little-endian: i16 width, i16 height, i16
// left offset, i16 top offset, then one u32 offset per column (from the start
// of the lump) of that column's first post. A post is: top delta (255 instead
// of a post ends the column), length, an unused byte, length palette indices,
// an unused byte. Read it through the helpers below, never by casting.
struct patch_t;

// Bytes of the fixed header in front of the column offsets.
constexpr size_t PATCH_HEADER_BYTES = 8;

// The four fields every picture record starts with: little-endian in a lump
// (software modes), native in a hardware patch record (OpenGL modes).
int V_PatchWidth(const patch_t *picture);
int V_PatchHeight(const patch_t *picture);
int V_PatchLeftOffset(const patch_t *picture);
int V_PatchTopOffset(const patch_t *picture);
// Rewrites a picture's left offset in whichever record form it has (the
// console nudges one glyph while it draws).
void V_SetPatchLeftOffset(patch_t *picture, int offset);
// True when a lump of size bytes is a picture whose every column offset and
// post lies inside the lump. The drawers assume pictures that pass.
bool V_CheckPatch(const uint8_t *lump, size_t size);

// The 2D flags word read by every picture and text drawer.
enum : uint32_t {
    VF_SCREENMASK = 0xFF,       // number of the target screen
    VF_REALPOS = 0x10000,       // x, y are real pixels: no placement, no centring
    VF_REPEATY = 0x20000,       // OpenGL only: texture repeats vertically
    VF_NOSCALE = 0x80000,       // picture at its own size at a real pixel
    VF_REMAP = 0x100000,        // heads-up text through text colour remap 2
    VF_SNAPTOP = 0x200000,      // no vertical centring
    VF_TRANS = 0x400000,        // heads-up text translucent
    VF_SNAPBOTTOM = 0x800000,   // bottom-aligned
    VF_REPEATX = 0x1000000,     // OpenGL only: texture repeats horizontally
    VF_WORDWRAP = 0x2000000,    // heads-up text word wrap
    VF_TRANS2 = 0x4000000,      // translucency through the second table
    VF_TRANS3 = 0x8000000,      // translucency through the third table
    VF_RAWOFFSETS = 0x10000000, // blended drawer: offsets unscaled
    VF_SMALLLINES = 0x20000000, // heads-up text lines 8 apart, not 12
    VF_SNAPLEFT = 0x40000000,   // no horizontal centring
    VF_SNAPRIGHT = 0x80000000u, // right-aligned
};

// Points the four screens into the platform's video buffer (software mode)
// or clears them, after loading PLAYPAL through the gamma row.
void V_CarveScreens();

// Pictures. Positions are virtual 320x200 unless the flags say otherwise.
// Every drawer clips against the four edges of its target screen.
void V_DrawPatchWithFlags(int x, int y, uint32_t flags, const patch_t *picture);
// 1:1 at real (x - left offset, y - top offset) in the given screen.
void V_DrawRawPatch(int x, int y, int screen, const patch_t *picture);
// Translucent through the translucency tables (VF_TRANS2, VF_TRANS3 choose).
void V_DrawPatchBlended(int x, int y, uint32_t flags, const patch_t *picture);
// Each pixel becomes remap[pixel] (remap: 256 bytes).
void V_DrawPatchThroughMap(int x, int y, uint32_t flags, const patch_t *picture,
                           const uint8_t *remap);
void V_DrawPatchHalfSize(int x, int y, uint32_t flags, const patch_t *picture);
void V_DrawPatchHalfSizeRemapped(int x, int y, uint32_t flags, const patch_t *picture,
                                 const uint8_t *remap);
// Covers the whole screen 0 with copies of the picture.
void V_TileScreenWithPatch(const patch_t *picture);

// Fills and tints of screen 0.
// Palette index colour & 255; the snapping bits of the same word steer centring.
void V_FillBox(int x, int y, int w, int h, uint32_t colour);
// Fills with a repeating flat lump; flats shorter than 4096 bytes are refused.
void V_TileFlat(int x, int y, int w, int h, int flatlump);
// Remaps real rows y1..y2-1, columns x1..x2-1 (in 4-pixel groups in 8 bits)
// through the console tint table of the kind (0..5).
void V_TintRect(int x1, int y1, int x2, int y2, int kind);
void V_DarkenScreenTitle();
void V_DarkenScreenMenu();

// Copies a packed block of rows x rowbytes into screen rectangle (x, y).
void V_CopyScreenRect(int x, int y, int screen, int rowbytes, int rows, const uint8_t *source);

// The 15-bit colour (red 0x7C00, green 0x03E0, blue 0x001F) of each palette
// index of the current palette: what the drawers write into 16-bit screens.
extern uint16_t v_highcolor[256];
