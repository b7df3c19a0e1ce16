// OpenGL 2D drawing: the forms of the 2D drawers that the software 2D
// interface forwards to outside the software modes.
#pragma once

#include <cstdint>

struct hwrpatch_t;

// A line between real pixels in a palette colour.
void HWR_DrawLine2D(int x1, int y1, int x2, int y2, int colour);
void HWR_DrawPatch2D(const hwrpatch_t *picture, int x, int y, uint32_t flags);
void HWR_DrawTilePatch(const hwrpatch_t *picture, int x, int y, uint32_t flags);
void HWR_DrawPatchRemapped(const hwrpatch_t *picture, int x, int y, uint32_t flags,
                           const uint8_t *remap);
void HWR_DrawPatchHalfSizeRemapped(const hwrpatch_t *picture, int x, int y, uint32_t flags,
                                   const uint8_t *remap);
void HWR_DrawPatchBlended(const hwrpatch_t *picture, int x, int y, uint32_t flags);
// A virtual rectangle in a palette colour.
void HWR_FillBox(int x, int y, int w, int h, uint32_t colour);
void HWR_TileFlat(int x, int y, int w, int h, int flatlump);
// Darkens the top lines of the screen (0: all of it) with a colour word.
void HWR_FadeArea(uint32_t colour, int lines);
void HWR_ClearAutomapBack();
// The back-screen flat and border pictures around a reduced view, down to
// limit virtual rows (0: all 200).
void HWR_PaintViewBorder(int limit);
// Saves the frame as a PNG; 0 on failure.
int HWR_WriteScreenshot(const char *name);
