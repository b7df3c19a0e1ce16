// STAND-IN(render/opengl/hwr_draw): nothing is drawn yet.
#include "render/opengl/hwr_draw.h"

void HWR_DrawLine2D(int, int, int, int, int) {}

// STAND-IN(render/opengl/hwr_draw): nothing is drawn.
void HWR_DrawPatch2D(const hwrpatch_t *, int, int, uint32_t) {}
void HWR_DrawTilePatch(const hwrpatch_t *, int, int, uint32_t) {}
void HWR_DrawPatchRemapped(const hwrpatch_t *, int, int, uint32_t, const uint8_t *) {}
void HWR_DrawPatchHalfSizeRemapped(const hwrpatch_t *, int, int, uint32_t, const uint8_t *) {}
void HWR_DrawPatchBlended(const hwrpatch_t *, int, int, uint32_t) {}
void HWR_FillBox(int, int, int, int, uint32_t) {}
void HWR_TileFlat(int, int, int, int, int) {}
void HWR_FadeArea(uint32_t, int) {}
