// Dynamic lights and coronas of the OpenGL renderer.
#include "render/opengl/hwr_light.h"

#include <cmath>

#include "core/cvar_vars.h"
#include "core/m_random.h"
#include "core/w_wad.h"
#include "platform/i_driver.h"
#include "play/p_mobj.h"
#include "render/opengl/gld_driver.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_texture.h"
#include "render/r_main.h"

// Collects the lights of objects for a view and draws them as additional passes over walls and
// planes, and as coronas. HWR_AddObjectLight fills the list behind hwr_dynlights; HWR_LightWall
// and HWR_LightPlane centre the light texture on the point nearest each light, and HWR_LightAlpha
// sets its strength. Of the two lists, adding and drawing use the one last chosen by
// HWR_SelectLightView, so a view is selected and reset before its lights are added. HWR_InitLights
// has to run first, since the distance tests use the squared radius it computes.
static dynlightlist_t light_lists[2];
dynlightlist_t *hwr_dynlights = &light_lists[0];
int hwr_corona_lump = -1;

// The light texture: 128x128 luminance-alpha texels, a disc fading outwards.
static mipmap_t light_texture;
static uint8_t light_texels[128 * 128 * 2];

// The state of an object that has left its light state for good.
constexpr int32_t STATE_REMOVED = 314;

void HWR_InitLights()
{
    for (light_t &l : light_types)
        l.dynamicradius_sq = l.dynamicradius * l.dynamicradius;
    // Texels already computed are kept, so HWR_MakeLightTexture does not build them again.
    light_texture.gl_name = 0;
    hwr_corona_lump = W_GetNumForName("corona");
}

// Lights already in a list keep the type they were added with; only later additions see the
// change.
void HWR_SelectPlayerLight(bool lit)
{
    if (NUMSPRITES > 1)
        sprite_lights[1] = &light_types[lit ? 2 : 0];
}

void HWR_SelectLightView(int view)
{
    hwr_dynlights = &light_lists[view ? 1 : 0];
}

void HWR_ResetDynamicLights()
{
    hwr_dynlights->count = 0;
}

// Empties both lists, as their entries point to objects of the level; HWR_ResetDynamicLights
// empties only the selected one.
void HWR_ResetLevelLights()
{
    for (dynlightlist_t &list : light_lists)
        list.count = 0;
}

static bool StaticLighting()
{
    const cvar_t *v = CVAR_Lookup("gr_staticlighting");
    // A variable that cannot be found counts as on.
    return !v || v->value;
}

void HWR_AddObjectLight(const mobj_t *object)
{
    if (!cv_gr_dynamiclighting.value || !object || object->sprite < 0 ||
        object->sprite >= NUMSPRITES)
        return;
    const light_t *type = sprite_lights[object->sprite];
    // The bit of value 2 in kind admits a light to the list, and the bit of value 1 gives it a
    // corona. Kind 3 has both and also depends on static lighting.
    if (!type || !(type->kind & 2))
        return;
    if (type->kind == 3 && !StaticLighting())
        return;
    dynlightlist_t &list = *hwr_dynlights;
    if (list.count >= MAXDYNLIGHTS || !object->state)
        return;
    int i = list.count++;
    list.type[i] = type;
    // Map units with y upwards: the map's z goes to index 1 and its y to index 2. The light sits
    // at half the object's height, so z 0, height 56 and yoffset 0 give 28.
    list.position[i][0] = float(object->x) / 65536.0f;
    list.position[i][1] = float(object->z + object->height / 2) / 65536.0f + type->yoffset;
    list.position[i][2] = float(object->y) / 65536.0f;
    // HWR_LightAlpha reads the object's state and tics when drawing, so the object must live as
    // long as this entry is used.
    list.object[i] = object;
}

// a and b may be any two opposite corners. Growing the box by the radius is only a coarse test, so
// the callers still check the distance.
bool HWR_LightTouchesBox(const polyvertex_t &a, const polyvertex_t &b, const float position[3],
                         float radius)
{
    const float lo[3] = {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    const float hi[3] = {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    for (int k = 0; k < 3; k++)
        if (position[k] < lo[k] - radius || position[k] > hi[k] + radius)
            return false;
    return true;
}

void HWR_MakeLightTexture()
{
    if (!light_texture.texels && !light_texture.gl_name) {
        for (int r = 0; r < 128; r++)
            for (int c = 0; c < 128; c++) {
                int d2 = (r - 64) * (r - 64) + (c - 64) * (c - 64);
                uint8_t *t = &light_texels[(r * 128 + c) * 2];
                // Radius 63 keeps the luminance above zero: 255 - 4 * 63 = 3, while 64 would give
                // -1.
                bool inside = d2 <= 63 * 63;
                t[0] = inside ? uint8_t(255.0 - 4.0 * std::sqrt(double(d2))) : 0;
                t[1] = inside ? 255 : 0;
            }
        light_texture.format = 13;
        light_texture.flags = 0;
        light_texture.width = light_texture.height = 128;
        light_texture.texels = light_texels;
    }
    if (render_driver.SetTexture)
        render_driver.SetTexture(&light_texture);
}

// Falls off with the squared distance: radius 100 and distance 50 give 1 - 2500 / 10000 = 0.75,
// which turns a top byte of 128 into 96. With 2 of 4 tics left in a closing state, that becomes
// 48. The callers skip a radius of zero beforehand, as this divides by its square. -1 means there
// is no object or state, and ends their loop.
int HWR_LightAlpha(int index, float dist2, bool fade_at_end_state)
{
    const dynlightlist_t &list = *hwr_dynlights;
    const light_t *type = list.type[index];
    const mobj_t *object = list.object[index];
    if (!object || !object->state)
        return -1;
    int alpha = int((1.0f - dist2 / type->dynamicradius_sq) * float(type->dynamiccolor >> 24));
    const state_t *state = object->state;
    bool at_end = state->nextstate == 0 || (fade_at_end_state && state->nextstate == STATE_REMOVED);
    // A state of no tics (or forever) has nothing to fade over.
    if (at_end && state->tics > 0)
        alpha = int(float(alpha) * float(object->tics) / float(state->tics));
    return alpha;
}

// The colour word holds red in its lowest byte. Its top byte is the strength, which is already
// part of alpha.
static void DrawLightPass(const light_t *type, int alpha, polyvertex_t *v, int count)
{
    HWR_MakeLightTexture();
    polysurface_t surface{};
    surface.rgba[0] = uint8_t(type->dynamiccolor);
    surface.rgba[1] = uint8_t(type->dynamiccolor >> 8);
    surface.rgba[2] = uint8_t(type->dynamiccolor >> 16);
    surface.rgba[3] = uint8_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
    if (render_driver.DrawPolygon)
        render_driver.DrawPolygon(&surface, v, count, 0x40001024);
}

// v[0] and v[2] are opposite corners, and v[3] shares the end of v[0]. s and t are overwritten, so
// the wall's own texture must be drawn before this.
void HWR_LightWall(polyvertex_t *v)
{
    const polyvertex_t &a = v[0], &c = v[2];
    dynlightlist_t &list = *hwr_dynlights;
    for (int i = 0; i < list.count; i++) {
        const light_t *type = list.type[i];
        const float *p = list.position[i];
        float r = type->dynamicradius;
        if (r <= 0.0f || !HWR_LightTouchesBox(a, c, p, r))
            continue;
        // For a wall from (0, 0) to (64, 0) in x and z, a light with z above 0 gives a negative
        // value and is skipped.
        if ((p[0] - a.x) * (c.z - a.z) - (p[2] - a.z) * (c.x - a.x) < 0.0f)
            continue; // behind the wall
        float fx, fz;
        float dx = c.x - a.x, dz = c.z - a.z;
        // Finds the foot of the perpendicular from the light to the wall's line; it may lie beyond
        // the wall's ends.
        if (dx == 0.0f) {
            fx = a.x, fz = p[2];
        } else if (dz == 0.0f) {
            fx = p[0], fz = a.z;
        } else {
            float u = ((p[0] - a.x) * dx + (p[2] - a.z) * dz) / (dx * dx + dz * dz);
            fx = a.x + u * dx, fz = a.z + u * dz;
        }
        float dist2 = (p[0] - fx) * (p[0] - fx) + (p[2] - fz) * (p[2] - fz);
        if (dist2 >= type->dynamicradius_sq)
            continue;
        float d0 = std::sqrt((fx - a.x) * (fx - a.x) + (fz - a.z) * (fz - a.z));
        float d2 = std::sqrt((fx - c.x) * (fx - c.x) + (fz - c.z) * (fz - c.z));
        bool between = (fx > std::fmin(a.x, c.x) && fx < std::fmax(a.x, c.x)) ||
                       (fz > std::fmin(a.z, c.z) && fz < std::fmax(a.z, c.z));
        // With the foot between the ends, the distances must have opposite signs for s to be 0.5
        // at the foot. A foot 16 units along a 64-unit wall with radius 32 gives s = -16 * 0.5 /
        // 32 + 0.5 = 0.25 at one end and 1.25 at the other.
        if (between)
            d0 = -d0;
        for (int k = 0; k < 4; k++) {
            float d = (k == 0 || k == 3) ? d0 : d2;
            v[k].s = d * 0.5f / r + 0.5f;
            v[k].t = (v[k].y - p[1]) * 0.5f / r * 1.2f + 0.5f;
        }
        int alpha = HWR_LightAlpha(i, dist2, true);
        if (alpha < 0)
            return;
        DrawLightPass(type, alpha, v, 4);
    }
}

void HWR_LightPlane(polyvertex_t *v, int count)
{
    if (count < 3)
        return;
    polyvertex_t lo = v[0], hi = v[0];
    for (int k = 1; k < count; k++) {
        lo.x = std::fmin(lo.x, v[k].x), hi.x = std::fmax(hi.x, v[k].x);
        lo.z = std::fmin(lo.z, v[k].z), hi.z = std::fmax(hi.z, v[k].z);
    }
    // The plane must be level, as its height is read from the first vertex alone.
    float height = v[0].y;
    // A plane above the eye is lit from below it, one below the eye from above.
    bool above_eye = height > hwr_view.z;
    dynlightlist_t &list = *hwr_dynlights;
    for (int i = 0; i < list.count; i++) {
        const light_t *type = list.type[i];
        const float *p = list.position[i];
        float r = type->dynamicradius;
        if (r <= 0.0f || !HWR_LightTouchesBox(lo, hi, p, r))
            continue;
        if ((p[1] < height) != above_eye)
            continue;
        float dist = height - p[1];
        if (dist * dist >= type->dynamicradius_sq)
            continue;
        // Strength depends on the vertical distance only; the texture supplies the fading
        // sideways.
        int alpha = HWR_LightAlpha(i, dist * dist, false);
        if (alpha < 0)
            return;
        for (int k = 0; k < count; k++) {
            v[k].s = (v[k].x - p[0]) * 0.5f / r + 0.5f;
            v[k].t = (v[k].z - p[2]) * 0.5f / r * 1.2f + 0.5f;
        }
        DrawLightPass(type, alpha, v, count);
    }
}

// Coronas beyond this depth are too small and faint to draw.
constexpr float CORONA_FAR = 2290.0f;

void HWR_DoCoronasLighting()
{
    const dynlightlist_t &list = *hwr_dynlights;
    if (!cv_gr_coronas.value || list.count == 0)
        return;
    if (hwr_corona_lump >= 0)
        HWR_LoadPicture(hwr_corona_lump);
    for (int i = 0; i < list.count; i++) {
        const light_t *type = list.type[i];
        if (!(type->kind & 1))
            continue;
        float x = list.position[i][0], y = list.position[i][1], z = list.position[i][2];
        // Overwrites the local copies; z is then the depth that the tests and sizes below use.
        HWR_ProjectToScreen(&x, &y, &z);
        if (z >= CORONA_FAR)
            continue;
        polysurface_t surface{};
        surface.rgba[0] = uint8_t(type->coronacolor);
        surface.rgba[1] = uint8_t(type->coronacolor >> 8);
        surface.rgba[2] = uint8_t(type->coronacolor >> 16);
        // Full up to depth 250, then one step less per 8 units: 1050 gives 155, and at CORONA_FAR
        // 255 - 2040 / 8 reaches 0.
        int alpha = z > 250.0f ? 255 - (int(z) - 250) / 8 : 255;
        float size;
        switch (type->kind) {
        case 3:
            // The size grows with depth up to coronaradius, reached at z = 830 for this kind and
            // at z = 40 for the others; the cap below holds it there.
            size = type->coronaradius * (z + 120.0f) / 950.0f;
            break;
        case 0x13:
            // A new random strength at each draw replaces the one by depth, so this kind flickers.
            alpha = M_CosmeticRandom() / 2;
            size = type->coronaradius * (z + 60.0f) / 100.0f;
            break;
        case 1:
            size = type->coronaradius * (z + 60.0f) / 100.0f;
            break;
        default:
            // The scripts refuse other corona kinds; a built-in one never has one.
            continue;
        }
        surface.rgba[3] = uint8_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
        if (size > type->coronaradius)
            size = type->coronaradius;
        // The setting is in 16.16 fixed point, so 65536 doubles the size, which is half the quad's
        // width.
        size *= 2.0f * float(cv_gr_coronasize.value) / 65536.0f;
        float d = z - 5.0f;
        polyvertex_t quad[4] = {{x - size, y + 1.33f * size, d, 0, 0, 0},
                                {x + size, y + 1.33f * size, d, 0, 1, 0},
                                {x + size, y - 1.33f * size, d, 0, 1, 1},
                                {x - size, y - 1.33f * size, d, 0, 0, 1}};
        if (render_driver.DrawPolygon)
            render_driver.DrawPolygon(&surface, quad, 4, 0x40005224);
    }
}

void HWR_LevelLightsHook() {}
