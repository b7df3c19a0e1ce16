// Sprites and precipitation of the OpenGL renderer: objects projected into
// view space during the node walk, sorted far to near and drawn as upright
// quads after the walls and planes.
#pragma once

#include <cstdint>

#include "core/m_fixed.h"

struct mobj_t;
struct precip_t;

// One projected sprite; valid until the next view.
struct hwrsprite_t {
    hwrsprite_t *prev, *next; // the sort's lists
    float x1, x2;             // left and right edge across the view axis
    float depth;              // along the view direction: the sort key
    float top;                // picture top relative to the view height
    int32_t lump;             // the picture
    int32_t flip;             // non-zero: mirrored
    uint8_t light;            // 0..255
    const void *object;       // the mobj_t, or the precip_t of a drop
    int32_t precip;           // 1 for a precipitation drop
    const uint8_t *remap;     // 256-byte colour remap of the picture
};

constexpr int HWR_MAXSPRITES = 2048;
// The pool of one view; record HWR_MAXSPRITES is the overflow record that
// every sprite past the pool reuses.
extern hwrsprite_t hwr_sprites[HWR_MAXSPRITES + 1];
extern hwrsprite_t *hwr_sprite_cursor;
// Brightness of the sector the node walk is in, for objects without a sector
// of their own; set by the walk before it projects a sector's objects.
extern int hwr_sector_brightness;
// Nearest depth a sprite is projected at.
constexpr float HWR_MINSPRITEDEPTH = 4.0f;

// Whether a drop is near enough to a viewer at (x, y) to be drawn: its
// approximate distance below precipdist units, worked in 64 bits so that
// large settings do not wrap.
bool HWR_DropNearViewer(const precip_t *drop, fixed_t x, fixed_t y);

void HWR_ResetSprites();
hwrsprite_t *HWR_NewSprite();
void HWR_ProjectSprite(mobj_t *object);
void HWR_ProjectWeatherSprite(precip_t *drop);
// Links the used records far to near; the head of the returned list is the
// farthest, equal depths in projection order (null when none).
hwrsprite_t *HWR_SortSprites();
// Draws one sorted sprite as a quad; the view transform must be cleared.
void HWR_DrawSprite(hwrsprite_t *sprite);
// The translucency level (0..7) and half-translucency bit of a frame word.
inline int HWR_FrameTransLevel(int32_t frame)
{
    return (frame >> 16) & 7;
}
