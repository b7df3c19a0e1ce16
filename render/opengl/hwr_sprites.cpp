// Sprites and precipitation of the OpenGL renderer.
#include "render/opengl/hwr_sprites.h"

#include <set>
#include <tuple>

#include "core/con_console.h"
#include "platform/i_driver.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_light.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_md2.h"
#include "render/opengl/hwr_texture.h"
#include "render/r_data.h"
#include "render/r_draw.h"
#include "render/r_local.h"
#include "render/r_main.h"
#include "render/r_patch.h"
#include "render/r_things.h"

// Collects the visible objects and drops of one view in a fixed pool, orders them by depth and
// draws them as quads. A view starts with HWR_ResetSprites; the two project functions then fill
// records, HWR_SortSprites links them and HWR_DrawSprite draws each one. The records keep pointers
// to their objects, which must live until the drawing is done. The cursor marks the end of the
// used records and is what the sort counts by.
hwrsprite_t hwr_sprites[HWR_MAXSPRITES + 1];
hwrsprite_t *hwr_sprite_cursor = hwr_sprites;
int hwr_sector_brightness = 255;

void HWR_ResetSprites()
{
    hwr_sprite_cursor = hwr_sprites;
}

// A full pool leaves the cursor where it is and hands out the extra record behind it, which the
// sort never reaches. Records are not cleared, so a caller must set every field but the links.
hwrsprite_t *HWR_NewSprite()
{
    if (hwr_sprite_cursor == hwr_sprites + HWR_MAXSPRITES)
        return hwr_sprite_cursor;
    return hwr_sprite_cursor++;
}

// The sprite's frame is checked against its definition before every use; a
// bad one is reported once per object type, sprite and frame. The object is
// left as it is: the game's state never depends on what a renderer saw.
static void WarnBadSprite(const mobj_t *object)
{
    // The set outlives the call; insert reports false for a combination it already holds, which
    // keeps a bad object from printing on every view.
    static std::set<std::tuple<int, int, int>> warned;
    if (!warned.insert({object->type, object->sprite, object->frame & FF_FRAMEMASK}).second)
        return;
    CON_Output("Warning: Mobj of type %i with invalid sprite data detected; not drawn.\n",
               object->type);
}

// The colour remap of an object: a player's skin colours, a flashing boss's
// table on odd tics, else the common colour ramps; the base colour map without colour.
static const uint8_t *SpriteRemap(const mobj_t *o)
{
    int colour = int((o->flags & OF_COLORMASK) >> OF_COLORSHIFT);
    if (!colour)
        return colormaps;
    if (o->player) {
        int skin = o->player->skin;
        // Skin tables start at colour 1, hence the - 1, while the common ramps below are indexed
        // by the colour itself. A player whose skin has no table falls through to those.
        if (skin >= 0 && skin < 32 && player_translations[skin])
            return player_translations[skin] + (colour - 1) * 256;
    }
    if ((o->flags & OF_BOSSTYPE) && (o->flags2 & OF2_FLASHING) && (leveltime & 1) &&
        spritetranslation)
        return spritetranslation;
    return translationtables ? translationtables + colour * 256 : colormaps;
}

// The sector whose light falls on a height inside a sector: a casting 3D
// floor's control sector, else the sector itself.
static const sector_t *LightSectorAt(const sector_t *sector, fixed_t height)
{
    if (!sector || !sector->lightlist || sector->numlights <= 0)
        return sector;
    int i = R_LightListIndexAt(sector, height, 0);
    if (i < 0 || i >= sector->numlights)
        return sector;
    const fof_t *caster = sector->lightlist[i].caster;
    if (!caster || caster->control_number < 0 || caster->control_number >= num_sectors)
        return sector;
    return &map_sectors[caster->control_number];
}

void HWR_ProjectSprite(mobj_t *object)
{
    float dx = float(object->x) / 65536.0f - hwr_view.x;
    float dy = float(object->y) / 65536.0f - hwr_view.y;
    // Depth is the offset along the view direction and across is the offset to its right. With cos
    // 1 and sin 0, an object 10 units to the south has across = 10.
    float depth = dx * hwr_view.cos + dy * hwr_view.sin;
    if (depth < HWR_MINSPRITEDEPTH)
        return;
    const sprite_t *def = R_ObjectSpriteDef(object);
    int frame = object->frame & FF_FRAMEMASK;
    if (!def || !def->frames || frame >= def->numframes) {
        WarnBadSprite(object);
        return;
    }
    const spriterotations_t &rot = def->frames[frame];
    // One of eight views, 45 degrees each. The added 0x90000000 is 180 degrees plus half a step,
    // so each view is centred on its direction. An object facing the viewer differs by 0x80000000,
    // the sum wraps to 0x10000000 and r is 0; one facing away gives 0x90000000 >> 29 = 4. Frames
    // without rotations keep r at 0.
    unsigned r = 0;
    if (rot.rotate == 1)
        r = (R_ViewAngleTo(object->x, object->y) - object->angle + 0x90000000u) >> 29;
    int index = rot.spritelump[r];
    if (rot.rotate < 0 || index < 0 || index >= sprite_lump_count) {
        WarnBadSprite(object);
        return;
    }
    float across = dx * hwr_view.sin - dy * hwr_view.cos;
    hwrsprite_t *s = HWR_NewSprite();
    s->x1 = across - float(sprite_offset[index]) / 65536.0f;
    s->x2 = s->x1 + float(sprite_width[index]) / 65536.0f;
    s->depth = depth;
    fixed_t top_offset = sprite_top_offset[index];
    if (object->flags & OF_HIRES)
        top_offset /= 2;
    s->top = float(object->z + top_offset) / 65536.0f - hwr_view.z;
    s->lump = rot.lump[r];
    s->flip = rot.flip[r];
    s->object = object;
    s->precip = 0;
    s->remap = SpriteRemap(object);
    // Full brightness is read from the state's frame word, not from the object's own. The early
    // return comes after all other fields are set.
    if (object->state && (object->state->frame & FF_FULLBRIGHT)) {
        s->light = 255;
        return;
    }
    const sector_t *sector = object->subsector ? object->subsector->sector : nullptr;
    if (!sector) {
        const subsector_t *sub = R_LocateSubsector(object->x, object->y);
        sector = sub ? sub->sector : nullptr;
    }
    // The light is taken at the middle of the object's height, so a 3D floor's shadow must pass
    // that point to darken it.
    sector = LightSectorAt(sector, object->z + object->height / 2);
    s->light =
        uint8_t(sector ? HWR_LightBrightness(sector->lightlevel & 0xFF) : hwr_sector_brightness);
}

void HWR_ProjectWeatherSprite(precip_t *drop)
{
    float dx = float(drop->x) / 65536.0f - hwr_view.x;
    float dy = float(drop->y) / 65536.0f - hwr_view.y;
    float depth = dx * hwr_view.cos + dy * hwr_view.sin;
    if (depth < HWR_MINSPRITEDEPTH)
        return;
    // The sprite number indexes the table directly, so its range is checked here. A bad drop is
    // skipped without a warning, and drops use only the first rotation.
    if (!sprites || drop->sprite < 0 || drop->sprite >= NUMSPRITES)
        return;
    const sprite_t &def = sprites[drop->sprite];
    int frame = drop->frame & FF_FRAMEMASK;
    if (!def.frames || frame >= def.numframes)
        return;
    const spriterotations_t &rot = def.frames[frame];
    int index = rot.spritelump[0];
    if (index < 0 || index >= sprite_lump_count)
        return;
    float across = dx * hwr_view.sin - dy * hwr_view.cos;
    hwrsprite_t *s = HWR_NewSprite();
    s->x1 = across - float(sprite_offset[index]) / 65536.0f;
    s->x2 = s->x1 + float(sprite_width[index]) / 65536.0f;
    s->depth = depth;
    s->top = float(drop->z + sprite_top_offset[index]) / 65536.0f - hwr_view.z;
    s->lump = rot.lump[0];
    s->flip = rot.flip[0];
    s->object = drop;
    s->precip = 1;
    s->remap = colormaps;
    s->light = 255;
}

bool HWR_DropNearViewer(const precip_t *drop, fixed_t x, fixed_t y)
{
    int64_t dx = int64_t(drop->x) - x, dy = int64_t(drop->y) - y;
    dx = dx < 0 ? -dx : dx;
    dy = dy < 0 ? -dy : dy;
    // The larger side plus half the smaller one: offsets of 300 and 400 give 700 - 150 = 550,
    // where the true distance is 500.
    int64_t distance = dx + dy - (dx < dy ? dx : dy) / 2;
    return distance < int64_t(cv_precipdist.value) * 65536;
}

hwrsprite_t *HWR_SortSprites()
{
    // The records in use, counted in records.
    long count = long(hwr_sprite_cursor - hwr_sprites);
    if (count <= 0)
        return nullptr;
    // Both list heads live on the stack and close their lists into rings, so linking and unlinking
    // need no null tests. They must be cut out before the return, and that needs at least one
    // record, hence the early exit for none.
    hwrsprite_t unsorted, sorted;
    unsorted.next = unsorted.prev = &unsorted;
    for (long i = 0; i < count; i++) {
        hwrsprite_t *s = &hwr_sprites[i];
        s->prev = unsorted.prev;
        s->next = &unsorted;
        unsorted.prev->next = s;
        unsorted.prev = s;
    }
    sorted.next = sorted.prev = &sorted;
    for (long i = 0; i < count; i++) {
        // The first of the farthest stays first: equal depths keep walk order.
        hwrsprite_t *best = unsorted.next;
        for (hwrsprite_t *s = best->next; s != &unsorted; s = s->next)
            if (s->depth > best->depth)
                best = s;
        best->prev->next = best->next;
        best->next->prev = best->prev;
        best->prev = sorted.prev;
        best->next = &sorted;
        sorted.prev->next = best;
        sorted.prev = best;
    }
    // An open list: the farthest first, null after the nearest.
    sorted.prev->next = nullptr;
    sorted.next->prev = nullptr;
    return sorted.next;
}

// The corner as the screen projection does it after its depth step.
static void PitchAndScale(polyvertex_t &v)
{
    // Both inputs are saved first, because v.y is overwritten before v.z is worked out from the
    // old y.
    float y = v.y, z = v.z;
    v.y = (z * hwr_view.aimsin + y * hwr_view.aimcos) * hwr_view.fovscale * 1.6f;
    v.z = z * hwr_view.aimcos - y * hwr_view.aimsin;
    v.x = v.x * hwr_view.fovscale;
}

void HWR_DrawSprite(hwrsprite_t *s)
{
    if (!render_driver.DrawPolygon)
        return;
    polysurface_t surface{};
    surface.rgba[0] = surface.rgba[1] = surface.rgba[2] = s->light;
    surface.rgba[3] = 255;
    uint32_t flags;
    hwrpatch_t *picture;
    float x1 = s->x1, x2 = s->x2;
    if (s->precip) {
        const precip_t *drop = static_cast<const precip_t *>(s->object);
        picture = static_cast<hwrpatch_t *>(W_LoadPatchTagged(s->lump, 101));
        flags = HWR_TranslucencyBlend(HWR_FrameTransLevel(drop->frame), surface.rgba) | 0x40001100;
    } else {
        const mobj_t *o = static_cast<const mobj_t *>(s->object);
        if (!o->subsector)
            return;
        int level = HWR_FrameTransLevel(o->frame);
        // While this flag is set PutTexel gives some colours half alpha. It is cleared right after
        // the load so that texels built later are not affected.
        hwr_translucent_effect = level == 5;
        picture = static_cast<hwrpatch_t *>(W_LoadPatchTagged(s->lump, 101));
        hwr_translucent_effect = false;
        // The light is added before the model test, so an object drawn as a model still gives its
        // light. Sprite 1 gives one only for a player with PW_SUPER.
        if (!(o->flags2 & 0x40) && (o->sprite != 1 || (o->player && o->player->powers[PW_SUPER])))
            HWR_AddObjectLight(o);
        if (HWR_DrawnAsModel(s))
            return;
        // The first match wins. Bit 0x80000 lies just above the three level bits, so
        // HWR_FrameTransLevel does not see it, and such a frame would pass for opaque if level 0
        // were tested first.
        if (o->flags2 & 0x400000) {
            surface.rgba[3] = 64;
            flags = PF_TRANSLUCENT;
        } else if (o->frame & 0x80000) {
            surface.rgba[3] = 128;
            flags = PF_TRANSLUCENT;
        } else if (level == 0) {
            flags = 0x102;
        } else {
            flags = HWR_TranslucencyBlend(level, surface.rgba);
        }
        flags |= 0x40001000;
        if (o->flags & OF_HIRES) {
            // A high-resolution picture shows at half size. Edges at -32 and 32 move to -16 and
            // 16, and the doubled max_t below squeezes the picture into the upper half of the
            // quad. HWR_ProjectSprite halves the top offset to match.
            float quarter = (x2 - x1) / 4;
            x1 += quarter;
            x2 -= quarter;
        }
    }
    if (!picture)
        return;
    float max_t = picture->max_t;
    if (!s->precip && (static_cast<const mobj_t *>(s->object)->flags & OF_HIRES))
        max_t *= 2;
    float bottom = s->top - float(picture->height);
    float left_s = s->flip ? picture->max_s : 0.0f, right_s = s->flip ? 0.0f : picture->max_s;
    polyvertex_t v[4] = {};
    // The corners run around the quad from the bottom left. Texture t grows downwards, so the
    // bottom edge takes max_t, and a mirrored sprite has its s values swapped.
    v[0] = {x1, bottom, s->depth, 0, left_s, max_t};
    v[1] = {x2, bottom, s->depth, 0, right_s, max_t};
    v[2] = {x2, s->top, s->depth, 0, right_s, 0};
    v[3] = {x1, s->top, s->depth, 0, left_s, 0};
    HWR_BindPatchRemapped(picture, s->remap);
    for (polyvertex_t &c : v)
        PitchAndScale(c);
    render_driver.DrawPolygon(&surface, v, 4, flags);
}
