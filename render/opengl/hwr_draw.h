// OpenGL 2D drawing.
#pragma once

#include <cstdint>

// STAND-IN(render/opengl/hwr_draw)
void HWR_DrawLine2D(int x1, int y1, int x2, int y2, int colour);

// STAND-IN(render/opengl/hwr_draw): the OpenGL 2D routines the software
// 2D interface forwards to outside the software modes.
struct hwrpatch_t;
void HWR_DrawPatch2D(const hwrpatch_t *picture, int x, int y, uint32_t flags);
void HWR_DrawTilePatch(const hwrpatch_t *picture, int x, int y, uint32_t flags);
void HWR_DrawPatchRemapped(const hwrpatch_t *picture, int x, int y, uint32_t flags,
                           const uint8_t *remap);
void HWR_DrawPatchHalfSizeRemapped(const hwrpatch_t *picture, int x, int y, uint32_t flags,
                                   const uint8_t *remap);
void HWR_DrawPatchBlended(const hwrpatch_t *picture, int x, int y, uint32_t flags);
void HWR_FillBox(int x, int y, int w, int h, uint32_t colour);
void HWR_TileFlat(int x, int y, int w, int h, int flatlump);
void HWR_FadeArea(uint32_t colour, int lines);
