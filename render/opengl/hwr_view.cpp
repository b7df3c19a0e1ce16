// The OpenGL player view.
#include "render/opengl/hwr_view.h"

#include <cmath>
#include <vector>

#include "core/m_flags.h"
#include "core/m_misc.h"
#include "platform/i_driver.h"
#include "platform/i_video.h"
#include "play/p_addons.h"
#include "play/p_level.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_light.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_md2.h"
#include "render/opengl/hwr_planes.h"
#include "render/opengl/hwr_sprites.h"
#include "render/opengl/hwr_texture.h"
#include "render/opengl/hwr_walls.h"
#include "render/r_main.h"

// Draws one player's view: it sets up the camera and clip rectangle, paints the sky, walks the
// level's nodes in up to four directions, then draws models, sprites, coronas and the queued
// translucent surfaces. The walk calls back into ProjectSectorObjects, which needs view_object set
// beforehand. Sprites and 3D floors are gathered first and drawn sorted afterwards. This flag
// carries over from one view to the next and decides whether the sky background is painted; it
// starts true so that the first view has one.
bool hwr_sky_flag = true;

// The object of the player whose view is being drawn.
static const mobj_t *view_object;

// What the walk hands over for each sector it reaches, once a view: the
// sector's objects and the drops near the viewer.
static void ProjectSectorObjects(sector_t *sector, int brightness)
{
    hwr_sector_brightness = brightness;
    for (mobj_t *o = sector->thinglist; o; o = o->snext)
        if (!(o->flags2 & OF2_HIDDEN))
            HWR_ProjectSprite(o);
    // Drops are filtered by their distance from the viewing player's object before they are
    // projected.
    for (precip_t *drop = sector->preciplist; drop; drop = drop->snext)
        if (HWR_DropNearViewer(drop, view_object->x, view_object->y))
            HWR_ProjectWeatherSprite(drop);
}

// The queued translucent 3D floors, farthest first, then the queue is empty.
static void HWR_Draw3DWater()
{
    if (hwr_water_count <= 0)
        return;
    // The heights are copied out so that only an index list is sorted and the queue entries stay
    // in place.
    std::vector<fixed_t> heights(static_cast<size_t>(hwr_water_count));
    std::vector<int> order(static_cast<size_t>(hwr_water_count));
    for (int32_t i = 0; i < hwr_water_count; i++)
        heights[size_t(i)] = hwr_water[i].height;
    HWR_WaterOrder(heights.data(), hwr_water_count, viewz, order.data());
    for (int32_t i = 0; i < hwr_water_count; i++) {
        const hwrwater_t &w = hwr_water[order[size_t(i)]];
        HWR_BindFlat(w.lump);
        // The alpha travels in the top byte of the flags, so 128 adds 0x80000000.
        HWR_DrawPlanePolygon(w.polygon, w.height, PF_TRANSLUCENT | (uint32_t(w.alpha) << 24),
                             w.lightlevel, w.lump, w.control);
    }
    hwr_water_count = 0;
}

static void UpdateSession()
{
    // The hook is optional. A view calls it three times: before the camera is set, after the walk
    // and after the drawing.
    if (r_update_session)
        r_update_session();
}

// Reads six hex digits, the first becoming the highest: "FF8000" gives 0xFF8000. Null or shorter
// text gives 0, and characters after the sixth are ignored.
uint32_t HWR_FogColor(const char *text)
{
    if (!text)
        return 0;
    for (int i = 0; i < 6; i++)
        if (!text[i])
            return 0;
    uint32_t colour = 0;
    for (int i = 0; i < 6; i++)
        colour = colour << 4 | uint32_t(M_HexDigit(text[i]));
    return colour;
}

// Fills in the left, top, right and bottom edges. The second split-screen view starts half a
// screen lower, 200 lines down on a screen 400 high.
void HWR_ViewClipRect(int view, int rect[4])
{
    int y = hwr_window_y;
    if (view == 1 && cv_splitscreen.value)
        y += vidstate.height / 2;
    rect[0] = hwr_window_x;
    rect[1] = y;
    rect[2] = int(float(hwr_window_x) + hwr_view_width);
    rect[3] = int(float(y) + hwr_view_height);
}

// Bit n of the result asks for a walk turned by n quarter turns. A level view of at most 90
// degrees needs only the one ahead.
unsigned HWR_WalkDirections(angle_t aiming, float fov)
{
    if (aiming == 0 && fov <= 90.0f)
        return 1;
    // Read as signed, tilts to either side of level become positive and negative. Beyond 45
    // degrees (0x20000000) the quarter behind is walked too; up to that, 0xB covers ahead and both
    // sides.
    int32_t aim = int32_t(aiming);
    bool behind = aim > 0x20000000 || aim < -0x20000000;
    return behind ? 0xF : 0xB;
}

// Writes count indices into order, farthest plane first. With the viewer at 40 and heights 0, 64
// and 128, the distances are 40, 24 and 88, so the order is 2, 0, 1.
void HWR_WaterOrder(const fixed_t *heights, int count, fixed_t view_z, int *order)
{
    auto distance = [&](int i) {
        // The difference of two 16.16 heights can exceed 32 bits, so it is taken in 64.
        int64_t d = int64_t(heights[i]) - view_z;
        return d < 0 ? -d : d;
    };
    for (int i = 0; i < count; i++)
        order[i] = i;
    // Neighbours swapped while any pair is out of order: a few planes a view.
    for (bool swapped = true; swapped;) {
        swapped = false;
        // Equal distances are not swapped, which keeps their queue order and lets the loop end.
        for (int i = 0; i + 1 < count; i++)
            if (distance(order[i]) < distance(order[i + 1])) {
                int t = order[i];
                order[i] = order[i + 1];
                order[i + 1] = t;
                swapped = true;
            }
    }
}

// The sky texture behind the whole view, mapped by the view and aiming angles.
static void DrawSkyBackground(angle_t aiming)
{
    hwrtexture_t *sky = HWR_BindWallTexture(sky_texture);
    if (!sky)
        return;
    float w = sky->texture.width, h = sky->texture.height;
    auto tangent = [](angle_t a) { return float(fine_tangent[HWR_SkyTangentIndex(a)]) / 65536.0f; };
    float ls, rs, tt, bt;
    if (sky_number == 97) {
        angle_t edge = ((hwr_view.angle + hwr_column_angles[0]) >> 2) % 0x3FFFFFFFu;
        float b = tangent(edge) + 0.09f;
        // The inset on each side grows with the width: at 256 it is 0.1, so 0.8 of the texture
        // spans the view.
        ls = b + w / 2560.0f;
        rs = b + 1.0f - w / 2560.0f;
        float a = tangent(aiming) * 0.5f - 0.25f;
        tt = a + 0.5f;
        bt = a + h / 256.0f;
    } else {
        angle_t edge = hwr_view.angle + hwr_column_angles[0];
        // Wide skies turn more slowly. A width of 1024 divides the angle by 4, so a full turn
        // passes through the tangent range once instead of four times.
        if (w > 256)
            edge /= unsigned(w / 256);
        float half = float(int(w) / 2);
        float u = half * tangent(edge % 0x3FFFFFFFu);
        ls = u / half + 0.22f;
        // For a width of 256 the view spans 127/128 of the texture.
        rs = (u + 127.0f) / half + 0.22f;
        float hh = float(int(h) / 2);
        float v = hh * tangent(aiming);
        tt = v / hh + 0.22f;
        bt = (v + 127.0f) / hh + 0.22f;
    }
    // The square reaches as far to each side as it is deep. It is drawn before the walk, so the
    // level covers it.
    polyvertex_t q[4] = {
        {-4, -4, 4, 0, ls, bt}, {4, -4, 4, 0, rs, bt}, {4, 4, 4, 0, rs, tt}, {-4, 4, 4, 0, ls, tt}};
    render_driver.DrawPolygon(nullptr, q, 4, 0);
}

// Called with the player before each view is set up; null skips it.
void (*hwr_flash_palette)(player_t *player);

void HWR_DrawPlayerView(int view, player_t *player)
{
    // A super player alone in the game casts the brighter of the player lights.
    HWR_SelectPlayerLight(player && player->powers[PW_SUPER] && !netgame && !multiplayer);
    if (!player || !player->mo || !render_driver.DrawPolygon || !map_sectors)
        return;
    if (hwr_flash_palette)
        hwr_flash_palette(player);
    view_object = player->mo;
    HWR_SelectLightView(view);
    R_PrepareViewFrame(player);
    UpdateSession();
    HWR_SetViewValues(viewx, viewy, viewz, viewangle, aimingangle);
    float fov = HWR_FieldOfView();
    viewtransform_t transform{};
    transform.x = hwr_view.x;
    transform.y = hwr_view.y;
    transform.z = hwr_view.z;
    // The shift leaves 13 bits, and 360/8192 turns them into degrees: 0x40000000 becomes 2048,
    // which is 90.
    transform.anglex = float(aimingangle >> 19) * 0.043945312f;
    transform.angley = float(viewangle >> 19) * 0.043945312f;
    transform.scalex = 1.0f;
    transform.scaley = 1.6f;
    transform.scalez = 1.0f;
    transform.fovxangle = transform.fovyangle = fov;
    transform.splitscreen = cv_splitscreen.value;
    // One over the tangent of half the field of view, in whole degrees: 90 gives 1.
    hwr_view.fovscale = float(1.0 / std::tan(double(int(fov)) * M_PI / 360.0));

    int rect[4];
    HWR_ViewClipRect(view, rect);
    render_driver.GClipRect(rect[0], rect[1], rect[2], rect[3], 3.99f);
    render_driver.ClearBuffer(0, 1, nullptr);
    if (cv_gr_fog.value) {
        render_driver.SetSpecialState(3, int(HWR_FogColor(cv_gr_fogcolor.text)));
        render_driver.SetSpecialState(4, cv_gr_fogdensity.value);
        render_driver.SetSpecialState(2, 1);
    }
    // The flag still holds what the previous view left, since this view's walk comes later.
    if (hwr_sky_flag)
        DrawSkyBackground(aimingangle);

    HWR_ResetSprites();
    // In split screen every view draws its sky: the walk of the other view
    // may not have seen one.
    hwr_sky_flag = cv_splitscreen.value != 0;
    unsigned directions = HWR_WalkDirections(aimingangle, fov);
    // Raised once for all the turns, not once per turn, so they share one visit mark.
    validcount++;
    hwr_sector_objects = ProjectSectorObjects;
    hwr_sky_seen = false;
    for (int turn = 0; turn < 4; turn++) {
        if (directions & (1u << turn)) {
            HWR_ResetClipRanges();
            render_driver.SetTransform(&transform);
            HWR_WalkNodes(num_nodes - 1);
        }
        // Advanced for skipped directions too: four quarter turns wrap around 32 bits and restore
        // the view angle for the drawing below.
        hwr_view.angle += 0x40000000u;
    }
    if (hwr_sky_seen)
        hwr_sky_flag = true;
    // Without gr_transwall the queued walls are drawn here, before the sprites; with it they wait
    // until after the 3D floors.
    if (HWR_QueuedWallCount() > 0 && !cv_gr_transwall.value)
        HWR_FlushTranslucentWalls();
    UpdateSession();
    HWR_ResetDynamicLights();

    hwrsprite_t *sorted = HWR_SortSprites();
    // Models need the world transform, so they are drawn from the sorted list before it is
    // cleared; sprites follow from the same list without it.
    for (hwrsprite_t *s = sorted; s; s = s->next)
        HWR_DrawModel(s);
    render_driver.SetTransform(nullptr);
    for (hwrsprite_t *s = sorted; s; s = s->next)
        HWR_DrawSprite(s);
    HWR_DoCoronasLighting();

    bool walls = HWR_QueuedWallCount() > 0;
    if (hwr_water_count > 0 || walls) {
        // The sprites were drawn without the world transform, so it is set again for the queued
        // planes and walls.
        render_driver.SetTransform(&transform);
        HWR_Draw3DWater();
        if (walls && cv_gr_transwall.value)
            HWR_FlushTranslucentWalls();
        render_driver.SetTransform(nullptr);
    }
    UpdateSession();
    if (cv_gr_fog.value)
        render_driver.SetSpecialState(2, 0);
    // Gives the whole screen back, so later drawing isn't confined to this view's rectangle.
    render_driver.GClipRect(0, 0, vidstate.width, vidstate.height, 0.9f);
}
