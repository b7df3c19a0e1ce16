// The OpenGL renderer's node walk, wall quads and translucent-wall queue.
#include "render/opengl/hwr_walls.h"
#include "render/opengl/hwr_tricks.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/m_bbox.h"
#include "platform/i_driver.h"
#include "platform/i_system.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_setup.h"
#include "render/opengl/hwr_bsp.h"
#include "render/opengl/hwr_light.h"
#include "render/opengl/hwr_main.h"
#include "render/opengl/hwr_planes.h"
#include "render/opengl/hwr_texture.h"
#include "render/r_data.h"
#include "render/r_local.h"
#include "render/r_main.h"
#include "render/r_sky.h"

// Walks the map's node tree from the nearest subsector outwards and turns what the view can see
// into floor, ceiling and wall polygons for the driver. HWR_WalkNodes hands leaves to
// HWR_DrawSubsector, which draws the planes, hands over the sector's objects and passes the segs
// to AddLine. That culls a seg against the field of view and the list of covered columns, and
// HWR_DrawSeg builds quads for what remains. The current seg, line and sectors travel in the
// globals below, so the steps depend on their order. Walls with holes or blending wait in a queue
// until HWR_FlushTranslucentWalls. The view position, clip angle, covered columns and validcount
// must be set before the walk.
sector_t *hwr_frontsector, *hwr_backsector;
seg_t *hwr_curline;
sidedef_t *hwr_sidedef;
linedef_t *hwr_linedef;
// Box of the child being walked. Deeper calls overwrite it, so HWR_WalkNodes sets it again before
// it goes on to the far child.
const fixed_t *hwr_current_box;
// The walk only sets this, when a sky floor lies below the eye or a sky ceiling above it; it never
// clears it.
bool hwr_sky_seen;
int hwr_subsectors_reached;
// Called at most once per sector and validcount, with the sector's own brightness; null hands over
// no objects.
void (*hwr_sector_objects)(sector_t *sector, int brightness);

// Grown in steps of 256 entries. A flush empties the queue but keeps the memory for the next view.
static queuedwall_t *wall_queue;
static int wall_queue_count;

// Line flags of the texture pegging.
constexpr uint16_t LINE_UPPER_UNPEGGED = 0x8, LINE_LOWER_UNPEGGED = 0x10;
// 3D-floor flags read by the walls and planes.
// (FOF_EXISTS, FOF_SIDES, FOF_PLANES and FOF_TRANSLUCENT come with the 3D floors.)
constexpr uint32_t FOF_BOTHPLANES = FOF_PLANESINSIDE, FOF_CUTLEVEL = 0x400, FOF_FOG = 0x1000,
                   FOF_INVERTPLANES = FOF_NOPLANESOUTSIDE, FOF_INSIDESIDES = 0x4000,
                   FOF_NOOUTSIDESIDES = 0x8000;
// Every world polygon is modulated by its colour and writes depth.
constexpr uint32_t WALL_DRAW_FLAGS = 0x40001100;

static inline float ToFloat(fixed_t v)
{
    // Map units are 16.16 fixed point: 98304 becomes 1.5.
    return float(v) / 65536.0f;
}

static inline fixed_t ToFixed(float v)
{
    // Truncates towards zero. A float holds 24 significant bits, so the lowest fraction bits of a
    // large coordinate are lost on the way through ToFloat and back.
    return fixed_t(v * 65536.0f);
}

int HWR_SkyTangentIndex(angle_t angle)
{
    // The signed angle shifted by 20 runs from -2048 to 2047, so the index runs from 4096 down to
    // 1. Angle 0 gives 2048 and ANG90 gives 1024; only the far end, 4096, needs the clamp to 4095.
    int index = 2048 - (int32_t(angle) >> 20);
    return index < 0 ? 0 : index > 4095 ? 4095 : index;
}

// Both angles relative to the view turned onto the field of view; false
// when the span lies wholly outside it.
static bool ClipToView(angle_t &a1, angle_t &a2, angle_t span)
{
    // Angles are unsigned and wrap, so adding the clip angle turns "between -clip and +clip" into
    // the single test t <= 2 * clip.
    angle_t clip = hwr_clip_angle, both = 2 * clip;
    angle_t t = a1 + clip;
    if (t > both) {
        // The overshoot past the left edge is compared with the span. With a clip angle of 45
        // degrees, a span from 60 to 30 overshoots by 15, less than its 30, and a1 is cut to 45. A
        // span from 60 to 50 is only 10 wide and lies wholly outside.
        if (t - both >= span)
            return false;
        a1 = clip;
    }
    // The same test mirrored for the right edge, where a2 is cut to minus the clip angle.
    t = clip - a2;
    if (t > both) {
        if (t - both >= span)
            return false;
        a2 = angle_t(0) - clip;
    }
    return true;
}

static int ColumnOf(angle_t a)
{
    // Adding ANG90 moves the half circle in front of the view to indices 0 to 4095, with straight
    // ahead at 2048. The mask keeps any other angle inside the table.
    return hwr_angle_columns[((a + ANG90) >> 19) & 4095];
}

static bool BoxVisible(const fixed_t *box)
{
    // Places the eye in a 3 by 3 grid around the box: column 0 to 2 from left to right, row 0, 4
    // or 8 from top to bottom. Code 5 is the eye inside the box, which must count as visible
    // because no pair of corners bounds it.
    int col = viewx <= box[BOXLEFT] ? 0 : viewx < box[BOXRIGHT] ? 1 : 2;
    int row = viewy >= box[BOXTOP] ? 0 : viewy > box[BOXBOTTOM] ? 4 : 8;
    int code = col + row;
    if (code == 5)
        return true;
    // The two box corners that bound what the view sees of it, per position.
    static const int8_t corners[11][4] = {
        {BOXRIGHT, BOXTOP, BOXLEFT, BOXBOTTOM},  {BOXRIGHT, BOXTOP, BOXLEFT, BOXTOP},
        {BOXRIGHT, BOXBOTTOM, BOXLEFT, BOXTOP},  {-1, 0, 0, 0},
        {BOXLEFT, BOXTOP, BOXLEFT, BOXBOTTOM},   {-1, 0, 0, 0},
        {BOXRIGHT, BOXBOTTOM, BOXRIGHT, BOXTOP}, {-1, 0, 0, 0},
        {BOXLEFT, BOXTOP, BOXRIGHT, BOXBOTTOM},  {BOXLEFT, BOXBOTTOM, BOXRIGHT, BOXBOTTOM},
        {BOXLEFT, BOXBOTTOM, BOXRIGHT, BOXTOP}};
    // The grid only gives codes 0-2, 4-6 and 8-10, so the -1 rows are fillers that keep the table
    // indexed directly by code.
    if (code > 10 || corners[code][0] < 0)
        return true;
    const int8_t *c = corners[code];
    angle_t a1 = R_ViewAngleTo(box[c[0]], box[c[1]]) - hwr_view.angle;
    angle_t a2 = R_ViewAngleTo(box[c[2]], box[c[3]]) - hwr_view.angle;
    angle_t span = a1 - a2;
    // A span of half a circle or more cannot be a box seen from outside, so the box is kept rather
    // than wrongly dropped.
    if (span >= ANG180)
        return true;
    if (!ClipToView(a1, a2, span))
        return false;
    int c1 = ColumnOf(a1), c2 = ColumnOf(a2);
    // The box falls between two columns and covers none.
    if (c1 == c2)
        return false;
    // The ranges are sorted, so the first one reaching c1 - 1 or beyond is the only one that can
    // cover the whole box. Columns c1 to c2 - 1 must all lie in it: with 10..50 covered, a box on
    // 20..40 is skipped, while one on 40..60 is walked.
    const hwrcliprange_t *start = hwr_clip_ranges;
    while (start + 1 < hwr_clip_end && start->last < c1 - 1)
        start++;
    return !(c1 >= start->first && c2 - 1 <= start->last);
}

// Recurses only for the near child and loops for the far one, so the stack grows with the near
// turns alone. The near side is finished before the far box is tested, and its walls may already
// have covered the columns that let the whole far subtree be skipped.
void HWR_WalkNodes(int bspnum)
{
    for (;;) {
        // A map without nodes has a single subsector. This test must come before the next one: -1
        // has every bit set and would be taken for subsector 0x7FFF.
        if (bspnum == -1) {
            HWR_DrawSubsector(0);
            return;
        }
        if (bspnum & NF_SUBSECTOR) {
            HWR_DrawSubsector(bspnum & 0x7FFF);
            return;
        }
        if (bspnum < 0 || bspnum >= num_nodes)
            return;
        const node_t *node = &map_nodes[bspnum];
        // The side index picks both the child and its box; side ^ 1 is the opposite child.
        int side = R_SideOfNode(viewx, viewy, node) & 1;
        hwr_current_box = node->bbox[side];
        HWR_WalkNodes(node->children[side]);
        if (!BoxVisible(node->bbox[side ^ 1]))
            return;
        hwr_current_box = node->bbox[side ^ 1];
        bspnum = node->children[side ^ 1];
    }
}

// The seg's float ends: its polygon corners when built, else its vertices.
static void SegEnds(const seg_t *seg, float &x1, float &y1, float &x2, float &y2)
{
    // The float ends are kept in a list parallel to map_segs. A seg outside that list, or with
    // either corner missing, falls back to its fixed-point vertices, so the two ends never come
    // from different sources.
    ptrdiff_t i = seg - map_segs;
    if (i >= 0 && size_t(i) < hwr_seg_ends.size() && hwr_seg_ends[size_t(i)].v1 &&
        hwr_seg_ends[size_t(i)].v2) {
        x1 = hwr_seg_ends[size_t(i)].v1->x;
        y1 = hwr_seg_ends[size_t(i)].v1->y;
        x2 = hwr_seg_ends[size_t(i)].v2->x;
        y2 = hwr_seg_ends[size_t(i)].v2->y;
        return;
    }
    x1 = ToFloat(seg->v1->x);
    y1 = ToFloat(seg->v1->y);
    x2 = ToFloat(seg->v2->x);
    y2 = ToFloat(seg->v2->y);
}

static bool HasLightList(const sector_t *s)
{
    // Everything that reads the light list goes by this test first; the last entry is read as
    // numlights - 1, so an empty list must not pass.
    return s && s->ffloors && s->lightlist && s->numlights > 0;
}

static void SetGrey(polysurface_t *surface, int l, uint8_t alpha)
{
    // Clamped before the cast, since a level of 256 would otherwise wrap to black.
    uint8_t v = uint8_t(l < 0 ? 0 : l > 255 ? 255 : l);
    surface->rgba[0] = surface->rgba[1] = surface->rgba[2] = v;
    surface->rgba[3] = alpha;
}

// Corners of a quad from bottom to top over the current seg's ends.
struct segquad_t {
    // The map's y is the driver's z; the driver's y is height.
    float x1, z1, x2, z2;
    float s1, s2;
};

static void MakeWall(wallvertex_t *w, const segquad_t &q, fixed_t bottom, fixed_t top, float ttop,
                     float tbottom)
{
    // The corners run bottom start, bottom end, top end, top start. HWR_DrawWallCutByFofs reads
    // them back by index, with 0 for the bottom and 2 for the top, so this order must not change.
    float b = ToFloat(bottom), t = ToFloat(top);
    w[0] = {q.x1, b, q.z1, q.s1, tbottom, 1.0f};
    w[1] = {q.x2, b, q.z2, q.s2, tbottom, 1.0f};
    w[2] = {q.x2, t, q.z2, q.s2, ttop, 1.0f};
    w[3] = {q.x1, t, q.z1, q.s1, ttop, 1.0f};
}

static void CopyToDriver(const wallvertex_t *wall, polyvertex_t *out)
{
    // The driver's vertex has w before the texture coordinates, the wall vertex has it last, so
    // the fields are moved one by one instead of copying memory.
    for (int i = 0; i < 4; i++)
        out[i] = {wall[i].x, wall[i].y, wall[i].z, wall[i].w, wall[i].s, wall[i].t};
}

// The caller must have bound the wall's texture already. Splats and dynamic light come after the
// wall because they are laid over it, and splats are taken from hwr_linedef, which must still be
// the wall's own line.
void HWR_SubmitWall(wallvertex_t *wall, polysurface_t *surface, uint32_t flags)
{
    polyvertex_t corners[4];
    CopyToDriver(wall, corners);
    if (render_driver.DrawPolygon)
        render_driver.DrawPolygon(surface, corners, 4, flags | WALL_DRAW_FLAGS);
    if (cv_splats.value && hwr_linedef && hwr_linedef->splats)
        HWR_DrawWallSplats(surface);
    HWR_LightWall(corners);
}

void HWR_AddTransparentWall(const wallvertex_t *wall, const polysurface_t *surface, int texture,
                            uint32_t flags)
{
    // Room is made whenever the count reaches a multiple of 256, including 0. After a flush the
    // first wall therefore resizes the buffer back to 256 entries, which loses nothing as the
    // queue is empty. Since realloc moves raw bytes, queuedwall_t must stay a plain type.
    if (wall_queue_count % 256 == 0) {
        void *grown =
            std::realloc(wall_queue, sizeof(queuedwall_t) * size_t(wall_queue_count + 256));
        if (!grown)
            I_FatalError("Out of Memory in HWR_AddTransparentWall");
        wall_queue = static_cast<queuedwall_t *>(grown);
    }
    // Wall and surface are copied because the callers build them on their stack and reuse them for
    // the next piece.
    queuedwall_t &q = wall_queue[wall_queue_count++];
    std::memcpy(q.wall, wall, sizeof q.wall);
    q.surface = *surface;
    q.texture = texture;
    q.flags = flags;
}

int HWR_QueuedWallCount()
{
    return wall_queue_count;
}

// Draws the queued walls in the order they were added. Each entry brings its own texture and
// flags, since other textures have been bound since it was queued.
void HWR_FlushTranslucentWalls()
{
    for (int i = 0; i < wall_queue_count; i++) {
        queuedwall_t &q = wall_queue[i];
        HWR_BindWallTexture(q.texture);
        polyvertex_t corners[4];
        CopyToDriver(q.wall, corners);
        if (render_driver.DrawPolygon)
            render_driver.DrawPolygon(&q.surface, corners, 4, q.flags | WALL_DRAW_FLAGS);
        if (cv_splats.value && hwr_linedef && hwr_linedef->splats)
            HWR_DrawWallSplats(&q.surface);
        HWR_LightWall(corners);
    }
    // Only the count is reset; without it the next view would draw these walls again.
    wall_queue_count = 0;
}

static bool TextureHasHoles(int texture)
{
    // Texture 0 means no texture, and the upper bound guards the cache array.
    return texture > 0 && texture < gr_num_textures &&
           (gr_textures[texture].texture.flags & TF_HASHOLES);
}

// A solid or holed wall: holed ones wait for the translucent pass.
static void SubmitOrQueue(wallvertex_t *wall, polysurface_t *surface, int texture)
{
    if (TextureHasHoles(texture)) {
        HWR_AddTransparentWall(wall, surface, texture, PF_ENVIRONMENT);
    } else {
        HWR_BindWallTexture(texture);
        HWR_SubmitWall(wall, surface, PF_MASKED);
    }
}

// Splits a wall into horizontal strips, each lit by the light-list entry it lies in, and leaves
// out the heights filled by a 3D floor that matches cutflags. The list is walked from the top
// down, with h as the upper edge of what is still undrawn. On a wall from 0 to 128 with a second
// entry at 64, the strip 64..128 takes the first light and 0..64 the second. If that entry cuts
// and its 3D floor ends at 48, the lower strip is only 0..48.
void HWR_DrawWallCutByFofs(sector_t *sector, wallvertex_t *wall, int texture,
                           polysurface_t *surface, uint32_t cutflags)
{
    // Nothing is drawn without a light list, so callers must test for one and draw the wall whole
    // themselves.
    if (!HasLightList(sector))
        return;
    const sectorlight_t *list = sector->lightlist;
    int n = sector->numlights;
    fixed_t top = ToFixed(wall[2].y), bottom = ToFixed(wall[0].y);
    // A wall without height has nothing to cut and no slope of t to take.
    if (top <= bottom)
        return;
    float ttop = wall[2].t, tbottom = wall[0].t;
    // Change of t per map unit downwards. Each strip takes its t from its distance to the original
    // top, so the texture runs on unbroken across the cuts.
    float dt = (tbottom - ttop) / ToFloat(top - bottom);
    segquad_t q = {wall[0].x, wall[0].z, wall[1].x, wall[1].z, wall[0].s, wall[1].s};
    auto piece = [&](fixed_t low, fixed_t high, const sectorlight_t &entry) {
        if (high <= low)
            return;
        wallvertex_t w[4];
        MakeWall(w, q, low, high, ttop + ToFloat(top - high) * dt, ttop + ToFloat(top - low) * dt);
        polysurface_t s = *surface;
        // An entry without its own light pointer uses the sector's level. Only the grey changes
        // per strip; the alpha stays that of the whole wall.
        int level = entry.lightlevel ? *entry.lightlevel : sector->lightlevel;
        SetGrey(&s, HWR_LightBrightness(level & 0xFF), surface->rgba[3]);
        if (cutflags & FOF_TRANSLUCENT)
            HWR_AddTransparentWall(w, &s, texture, PF_TRANSLUCENT);
        else
            SubmitOrQueue(w, &s, texture);
    };
    fixed_t h = top;
    for (int i = 1; i < n; i++) {
        if (bottom > h)
            break;
        const sectorlight_t &next = list[i];
        // The translucent bit in cutflags only selects how the strips are drawn. It is masked out
        // here so that it cannot count as a match with the caster's flags.
        bool cuts = next.caster && (cutflags & next.flags & ~FOF_TRANSLUCENT) != 0;
        fixed_t cb = cuts && next.caster->bottom_height ? *next.caster->bottom_height : next.height;
        fixed_t hn = next.height;
        // This entry starts at or above h, so there is no strip left to draw before it. If it
        // cuts, h still has to drop below its 3D floor.
        if (h <= hn) {
            if (cuts && h > cb)
                h = cb;
            continue;
        }
        // The strip above an entry belongs to the entry before it, and its lower edge is held at
        // the wall's bottom.
        piece(bottom > hn ? bottom : hn, h, list[i - 1]);
        h = cuts ? cb : hn;
    }
    // What remains below the last entry takes the last light. After an early break h is already
    // under the bottom and nothing is added.
    if (bottom < h)
        piece(bottom, h, list[n - 1]);
}

static void DrawOrCut(sector_t *front, wallvertex_t *wall, polysurface_t *surface, int texture)
{
    if (HasLightList(front))
        HWR_DrawWallCutByFofs(front, wall, texture, surface, 0x40);
    else
        SubmitOrQueue(wall, surface, texture);
}

static int ShownTexture(int number)
{
    if (number <= 0 || number >= numtextures)
        return 0;
    // Checked a second time after translation, because the table's answer is used as an array
    // index too. Returning 0 makes the callers leave the wall out.
    int shown = texturetranslation ? texturetranslation[number] : number;
    return shown > 0 && shown < numtextures ? shown : 0;
}

// From the texture itself: the cache entry's scales are set only once its
// texels are built, which a wall nearer than any other with it comes before.
static float ScaleX(int texture)
{
    int width = textures[texture]->width;
    // The factor takes 16.16 lengths straight to texture coordinates: with a width of 64, an
    // offset of 32 units, stored as 2097152, gives 0.5. A zero width gives 0 instead of a division
    // by zero.
    return width > 0 ? 1.0f / (float(width) * 65536.0f) : 0.0f;
}

static float ScaleY(int texture)
{
    int height = textures[texture]->height;
    return height > 0 ? 1.0f / (float(height) * 65536.0f) : 0.0f;
}

static void HeightsOf(const sector_t *s, fixed_t &floor, fixed_t &ceiling)
{
    // A valid heightsec replaces both heights with those of the sector it names, so upper, lower
    // and one-sided walls follow that sector.
    if (s->heightsec >= 0 && s->heightsec < num_sectors)
        s = &map_sectors[s->heightsec];
    floor = s->floorheight;
    ceiling = s->ceilingheight;
}

// The texture coordinates across the seg for one texture.
static segquad_t QuadFor(const segquad_t &ends, int texture)
{
    segquad_t q = ends;
    float scale = ScaleX(texture);
    // Added in 64 bits, as the sum of two 16.16 offsets may exceed 32. The seg's offset along its
    // line makes neighbouring segs of one line continue the same texture.
    float start = float(int64_t(hwr_curline->offset) + hwr_sidedef->textureoffset) * scale;
    q.s1 = start;
    q.s2 = start + hwr_curline->length * scale;
    return q;
}

// A wall from bottom to top whose texture row at the top is offset (16.16).
static void PegWall(wallvertex_t *w, const segquad_t &ends, int texture, fixed_t bottom,
                    fixed_t top, int64_t offset)
{
    // The bottom coordinate is the top one plus the wall's height, so the texture repeats as
    // needed: a 128 unit wall with a texture 64 high and offset 0 runs from t 0 to 2.
    float sy = ScaleY(texture);
    MakeWall(w, QuadFor(ends, texture), bottom, top, float(offset) * sy,
             float(offset + int64_t(top) - bottom) * sy);
}

// Chooses the blend from the line's special. 285 to 288 map to translucency levels 2 to 5, while
// 284 and 289 share level 1. The colour is passed along for the blend to adjust, so callers must
// hand in a copy they can spare.
static uint32_t MiddleBlend(int special, uint8_t rgba[4])
{
    switch (special) {
    case 283:
        return PF_SUBSTRACTIVE;
    case 284:
    case 289:
        return HWR_TranslucencyBlend(1, rgba);
    case 285:
    case 286:
    case 287:
    case 288:
        return HWR_TranslucencyBlend(special - 283, rgba);
    default:
        return PF_MASKED;
    }
}

static void DrawFofSides(sector_t *front, sector_t *back, const segquad_t &ends,
                         const polysurface_t &base)
{
    // Between them highcut and lowcut bound the opening shared by both sectors, the lower ceiling
    // and the higher floor. Sides are drawn only inside it.
    fixed_t highcut =
        front->ceilingheight < back->ceilingheight ? front->ceilingheight : back->ceilingheight;
    fixed_t lowcut =
        front->floorheight > back->floorheight ? front->floorheight : back->floorheight;
    // The back sector's 3D floors are preferred and are seen from outside, so one flagged
    // FOF_NOOUTSIDESIDES is skipped. Only when the back has none are the front's taken, seen from
    // within, and those need FOF_INSIDESIDES.
    sector_t *walked = back->ffloors ? back : front;
    uint32_t mask = back->ffloors ? (FOF_NOOUTSIDESIDES | FOF_SIDES | FOF_EXISTS)
                                  : (FOF_INSIDESIDES | FOF_SIDES | FOF_EXISTS);
    uint32_t want = back->ffloors ? (FOF_SIDES | FOF_EXISTS) : mask;
    for (fof_t *f = walked->ffloors; f; f = f->next) {
        if ((f->flags & mask) != want || !f->top_height || !f->bottom_height)
            continue;
        fixed_t top = *f->top_height, bottom = *f->bottom_height;
        if (top < lowcut || bottom > highcut || (f->flags & FOF_FOG))
            continue;
        const linedef_t *master = f->master_line;
        // The texture comes from the first side of the 3D floor's master line, so a line without a
        // valid one shows no sides.
        if (!master || master->sidenum[0] < 0 || master->sidenum[0] >= num_sidedefs)
            continue;
        const sidedef_t *mside = &map_sidedefs[master->sidenum[0]];
        int texture = ShownTexture(mside->midtexture);
        if (!texture)
            continue;
        fixed_t qtop = top < highcut ? top : highcut;
        fixed_t qbottom = bottom > lowcut ? bottom : lowcut;
        // A 3D floor that merely touches the edge of the opening gets past the test above with no
        // height left.
        if (qtop <= qbottom)
            continue;
        float sy = ScaleY(texture);
        wallvertex_t w[4];
        // Texture rows are counted from the 3D floor's real top, not from the clipped quad. With
        // the top at 96 and the opening ending at 80, the quad starts at row 16, so the texture
        // stays in place when the opening changes.
        MakeWall(w, QuadFor(ends, texture), qbottom, qtop,
                 float(int64_t(top) + mside->rowoffset - qtop) * sy,
                 float(int64_t(top) + mside->rowoffset - qbottom) * sy);
        polysurface_t s = base;
        uint32_t blend;
        if (f->flags & FOF_TRANSLUCENT) {
            blend = PF_TRANSLUCENT;
            // With gr_transwall off the side is still blended, but keeps the full alpha of the
            // base surface.
            if (cv_gr_transwall.value)
                s.rgba[3] = uint8_t(f->alpha);
        } else {
            blend = TextureHasHoles(texture) ? PF_ENVIRONMENT : PF_MASKED;
        }
        if (HasLightList(walked)) {
            // Carries the translucent bit along so the strips end up in the queue, and picks which
            // 3D floors may cut this side according to its own FOF_CUTLEVEL flag.
            uint32_t cut = (f->flags & FOF_TRANSLUCENT) | (f->flags & FOF_CUTLEVEL ? 0x80 : 0x40);
            HWR_DrawWallCutByFofs(walked, w, texture, &s, cut);
        } else if (blend == PF_MASKED) {
            HWR_BindWallTexture(texture);
            HWR_SubmitWall(w, &s, blend);
        } else {
            HWR_AddTransparentWall(w, &s, texture, blend);
        }
    }
}

// Builds the one-sided, upper, lower, middle and 3D-floor quads of hwr_curline. The column range
// only tells whether anything is visible: an empty one draws nothing, any other draws quads over
// the seg's full length. AddLine must have set the current seg and the back sector, and
// HWR_DrawSubsector the front sector.
void HWR_DrawSeg(int first, int last)
{
    if (first > last || !hwr_curline || !hwr_frontsector)
        return;
    seg_t *seg = hwr_curline;
    sector_t *front = hwr_frontsector;
    // Set before anything is drawn, because QuadFor reads the side and the splat code reads the
    // line.
    hwr_sidedef = seg->sidedef;
    hwr_linedef = seg->linedef;
    if (!hwr_sidedef || !hwr_linedef)
        return;
    segquad_t ends{};
    SegEnds(seg, ends.x1, ends.z1, ends.x2, ends.z2);
    fixed_t worldbottom, worldtop;
    HeightsOf(front, worldbottom, worldtop);

    // Walls along the map's axes get a little contrast, as in software.
    int l = HWR_LightBrightness(front->lightlevel & 0xFF);
    // A brightness of 128 becomes 113 on a wall along x and 143 on one along y. The limits keep
    // the result within 0 to 255.
    if (ends.z1 == ends.z2) {
        if (l > 14)
            l -= 15;
    } else if (ends.x1 == ends.x2 && l < 240) {
        l += 15;
    }
    polysurface_t surface{};
    SetGrey(&surface, l, 255);
    const sidedef_t *side = hwr_sidedef;
    uint16_t flags = hwr_linedef->flags;
    wallvertex_t w[4];

    sector_t *back = hwr_backsector;
    // Without a back sector the middle texture fills the wall from floor to ceiling.
    if (!back) {
        int texture = ShownTexture(side->midtexture);
        if (texture && worldtop > worldbottom) {
            // Unpegged at the bottom, the texture's last row sits on the floor: a texture 128 high
            // on a wall 96 high starts at row 32 and ends at row 128.
            int64_t offset = side->rowoffset;
            if (flags & LINE_LOWER_UNPEGGED)
                offset += int64_t(textureheight[texture]) + worldbottom - worldtop;
            PegWall(w, ends, texture, worldbottom, worldtop, offset);
            DrawOrCut(front, w, &surface, texture);
        }
        return;
    }

    fixed_t worldlow, worldhigh;
    HeightsOf(back, worldlow, worldhigh);
    // Sky meets sky: the upper wall would hide the sky behind it.
    if (front->ceilingpic == sky_flat && back->ceilingpic == sky_flat)
        worldtop = worldhigh;

    int texture = ShownTexture(HWR_StepTexture(side, true));
    if (worldhigh < worldtop && texture) {
        // By default an upper texture ends at the back ceiling and grows upwards from there, so a
        // moving ceiling carries it along. The unpegged flag makes it start at the front ceiling
        // instead.
        int64_t offset = side->rowoffset;
        if (!(flags & LINE_UPPER_UNPEGGED))
            offset += int64_t(textureheight[texture]) - worldtop + worldhigh;
        PegWall(w, ends, texture, worldhigh, worldtop, offset);
        DrawOrCut(front, w, &surface, texture);
    }
    texture = ShownTexture(HWR_StepTexture(side, false));
    if (worldbottom < worldlow && texture) {
        // The unpegged flag counts rows from worldtop, as if the texture hung from the ceiling
        // down past the opening. With sky on both sides worldtop is already the back ceiling here.
        int64_t offset = side->rowoffset;
        if (flags & LINE_LOWER_UNPEGGED)
            offset += int64_t(worldtop) - worldlow;
        PegWall(w, ends, texture, worldbottom, worldlow, offset);
        DrawOrCut(front, w, &surface, texture);
    }

    texture = ShownTexture(side->midtexture);
    if (texture) {
        fixed_t opentop, openbottom;
        const sector_t *lineback = hwr_linedef->backsector;
        if ((front->heightsec >= 0 || back->heightsec >= 0) && lineback) {
            opentop = lineback->ceilingheight;
            openbottom = lineback->floorheight;
        } else {
            opentop = front->ceilingheight < back->ceilingheight ? front->ceilingheight
                                                                 : back->ceilingheight;
            openbottom =
                front->floorheight > back->floorheight ? front->floorheight : back->floorheight;
        }
        int64_t height = textureheight[texture];
        int64_t texturetop, quadtop, quadbottom;
        // A middle texture is shown once and not repeated upwards. It stands on the bottom of the
        // opening when unpegged and hangs from the top otherwise. In an opening of 0 to 128, a
        // hanging texture 72 high covers 56 to 128. The 64-bit sums keep large offsets from
        // overflowing before the quad is clipped.
        if (flags & LINE_LOWER_UNPEGGED)
            texturetop = int64_t(openbottom) + side->rowoffset + height;
        else
            texturetop = int64_t(opentop) + side->rowoffset;
        quadtop = texturetop;
        quadbottom = texturetop - height;
        // Clipped only where the two ceilings differ; the floors are handled the same way. Between
        // equal heights the texture may reach past the plane.
        if (front->ceilingheight != back->ceilingheight && quadtop > opentop)
            quadtop = opentop;
        if (front->floorheight != back->floorheight && quadbottom < openbottom)
            quadbottom = openbottom;
        if (quadtop > quadbottom) {
            float sy = ScaleY(texture);
            // The rows clipped off the top are skipped in t, so clipping hides part of the texture
            // and does not squeeze it.
            MakeWall(w, QuadFor(ends, texture), fixed_t(quadbottom), fixed_t(quadtop),
                     float(texturetop - quadtop) * sy, float(texturetop - quadbottom) * sy);
            // Blended on a copy, as the unchanged surface is still needed for the 3D-floor sides
            // below.
            polysurface_t s = surface;
            uint32_t blend = MiddleBlend(hwr_linedef->special, s.rgba);
            if (blend == PF_MASKED && TextureHasHoles(texture))
                blend = PF_ENVIRONMENT;
            if (!HasLightList(front)) {
                if (blend == PF_MASKED) {
                    HWR_BindWallTexture(texture);
                    HWR_SubmitWall(w, &s, blend | PF_CLAMP_T);
                } else {
                    HWR_AddTransparentWall(w, &s, texture, blend | PF_CLAMP_T);
                }
            } else if (blend == PF_MASKED) {
                HWR_DrawWallCutByFofs(front, w, texture, &s, 0x40);
            } else {
                HWR_AddTransparentWall(w, &s, texture, blend);
            }
        }
    }

    // Between two sectors with the same tag no 3D-floor sides are drawn.
    if (front->tag != back->tag)
        DrawFofSides(front, back, ends, surface);
}

void HWR_DrawWallSplats(const polysurface_t *surface)
{
    const seg_t *seg = hwr_curline;
    if (!seg || !hwr_linedef)
        return;
    float x1, y1, x2, y2;
    SegEnds(seg, x1, y1, x2, y2);
    // Splats hang on the whole line, but a line may be split into several segs. A splat is drawn
    // with this seg if at least one of its ends lies in the box around the seg's ends.
    fixed_t box[4];
    M_BoxReset(box);
    M_BoxExtend(box, ToFixed(x1), ToFixed(y1));
    M_BoxExtend(box, ToFixed(x2), ToFixed(y2));
    auto inside = [&](fixed_t x, fixed_t y) { return M_BoxContainsPoint(box, x, y); };
    for (const wallsplat_t *s = hwr_linedef->splats; s; s = s->next) {
        if (!inside(s->v1x, s->v1y) && !inside(s->v2x, s->v2y))
            continue;
        hwrpatch_t *picture = HWR_LoadPicture(s->patch);
        if (!picture)
            continue;
        // The stored height is the middle of the picture, not its upper edge. With an anchor it is
        // relative to that height, read anew each time, so the splat moves with it.
        float middle = ToFloat(s->top) + (s->anchor ? ToFloat(*s->anchor) : 0.0f);
        float half = float(picture->height) / 2.0f;
        polyvertex_t v[4] = {{ToFloat(s->v1x), middle - half, ToFloat(s->v1y), 1.0f, 0.0f, 1.0f},
                             {ToFloat(s->v2x), middle - half, ToFloat(s->v2y), 1.0f, 1.0f, 1.0f},
                             {ToFloat(s->v2x), middle + half, ToFloat(s->v2y), 1.0f, 1.0f, 0.0f},
                             {ToFloat(s->v1x), middle + half, ToFloat(s->v1y), 1.0f, 0.0f, 0.0f}};
        polysurface_t splat = *surface;
        uint32_t blend;
        // The low two bits choose the blend. Mode 2 is translucent at about half alpha, 128 of
        // 255; mode 3 adds and keeps the alpha of the wall's own surface.
        switch (s->flags & 3) {
        case 0:
            splat.rgba[3] = 255;
            blend = PF_TRANSLUCENT;
            break;
        case 1:
            splat.rgba[3] = 255;
            blend = PF_SUBSTRACTIVE;
            break;
        case 2:
            splat.rgba[3] = 128;
            blend = PF_TRANSLUCENT;
            break;
        default:
            blend = PF_ADDITIVE;
            break;
        }
        if (render_driver.DrawPolygon)
            render_driver.DrawPolygon(&splat, v, 4, blend | 0x40001800);
    }
}

// The visible parts of columns first..last of the current seg, each handed
// to the wall builder; with gr_clipwalls Off only the first part is drawn.
struct segparts_t {
    // Used only with gr_clipwalls Off: once a part has been drawn, the later parts of the same seg
    // are dropped.
    bool drawn;
    float start[2], end[2];
};

static void DrawPart(segparts_t &parts, int first, int last)
{
    if (!cv_gr_clipwalls.value) {
        // One call is enough, as HWR_DrawSeg builds the full length of the seg; a further call
        // would submit the same quads again.
        if (!parts.drawn)
            HWR_DrawSeg(first, last);
        parts.drawn = true;
        return;
    }
    HWR_DrawSeg(int(HWR_ClipWallDistance(first, parts.start, parts.end)),
                int(HWR_ClipWallDistance(last, parts.start, parts.end)));
}

// Draws the columns of a solid wall that are still open, then marks them covered. The ranges stay
// sorted, and touching ones are merged. With 10..20 and 30..40 covered, a wall on 15..35 draws
// only 21..29 and leaves the single range 10..40.
static void ClipSolid(segparts_t &parts, int first, int last)
{
    hwrcliprange_t *start = hwr_clip_ranges;
    // Finds the first range that overlaps or touches the wall. The - 1 lets a range ending just
    // before the wall be extended instead of a new one being added. The list must hold at least
    // one range.
    while (start + 1 < hwr_clip_end && start->last < first - 1)
        start++;
    if (first < start->first) {
        // The wall lies wholly in the gap before this range, so it becomes a range of its own.
        if (last < start->first - 1) {
            DrawPart(parts, first, last);
            // A full list keeps its ranges: the wall is drawn, only not remembered.
            if (hwr_clip_end >= hwr_clip_ranges + 961)
                return;
            // Shifts this range and all after it up by one place, which is why the check for a
            // full list has to come first.
            std::memmove(start + 1, start, size_t(hwr_clip_end - start) * sizeof *start);
            hwr_clip_end++;
            *start = {first, last};
            return;
        }
        // Only the columns before the range are new; the range then grows to the left to include
        // them.
        DrawPart(parts, first, start->first - 1);
        start->first = first;
    }
    if (last <= start->last)
        return;
    hwrcliprange_t *next = start;
    // Each pass draws the gap before the following range, until the wall ends inside a range or no
    // further one is reached.
    while (next + 1 < hwr_clip_end && last >= (next + 1)->first - 1) {
        DrawPart(parts, next->last + 1, (next + 1)->first - 1);
        next++;
        if (last <= next->last) {
            start->last = next->last;
            goto crunch;
        }
    }
    DrawPart(parts, next->last + 1, last);
    start->last = last;
crunch:
    if (next == start)
        return;
    // Ranges start + 1 to next have been absorbed by start, so the ones behind them move down and
    // the list shrinks by that number.
    std::memmove(start + 1, next + 1, size_t(hwr_clip_end - (next + 1)) * sizeof *start);
    hwr_clip_end -= next - start;
}

// The same walk as ClipSolid but with the list left untouched: a wall that can be seen through
// hides nothing behind it.
static void ClipPass(segparts_t &parts, int first, int last)
{
    const hwrcliprange_t *start = hwr_clip_ranges;
    while (start + 1 < hwr_clip_end && start->last < first - 1)
        start++;
    if (first < start->first) {
        if (last < start->first - 1) {
            DrawPart(parts, first, last);
            return;
        }
        DrawPart(parts, first, start->first - 1);
    }
    if (last <= start->last)
        return;
    while (start + 1 < hwr_clip_end && last >= (start + 1)->first - 1) {
        DrawPart(parts, start->last + 1, (start + 1)->first - 1);
        start++;
        if (last <= start->last)
            return;
    }
    DrawPart(parts, start->last + 1, last);
}

// Decides whether a seg is visible and whether it hides what is behind it. Returns early for segs
// seen from behind, outside the field of view, or without anything to show.
static void AddLine(seg_t *seg)
{
    hwr_curline = seg;
    segparts_t parts{};
    SegEnds(seg, parts.start[0], parts.start[1], parts.end[0], parts.end[1]);
    // The angles are taken from the same float ends the quads use, so culling and drawing agree
    // about where the seg lies.
    angle_t a1 = R_ViewAngleTo(ToFixed(parts.start[0]), ToFixed(parts.start[1]));
    angle_t a2 = R_ViewAngleTo(ToFixed(parts.end[0]), ToFixed(parts.end[1]));
    // Measured before the view angle is subtracted, which would not change it, since both ends
    // turn by the same amount.
    angle_t span = a1 - a2;
    // Seen from behind.
    if (span >= ANG180)
        return;
    a1 -= hwr_view.angle;
    a2 -= hwr_view.angle;
    if (!ClipToView(a1, a2, span))
        return;
    int c1 = ColumnOf(a1), c2 = ColumnOf(a2);
    sector_t *front = hwr_frontsector;
    // Static because hwr_backsector may go on pointing to it after this call; the next two-sided
    // seg may overwrite it.
    static sector_t back_copy;
    hwr_backsector = seg->backsector;
    bool solid = !hwr_backsector;
    if (!solid) {
        hwr_backsector = R_ResolveControlSector(hwr_backsector, &back_copy, nullptr, nullptr, 1);
        sector_t *back = hwr_backsector;
        // A back sector whose ceiling is at or below the front floor, or whose floor is at or
        // above the front ceiling, leaves no opening, so the seg hides everything behind it like a
        // one-sided wall.
        if (back->ceilingheight <= front->floorheight ||
            back->floorheight >= front->ceilingheight) {
            solid = true;
        } else if (back->ceilingpic == front->ceilingpic && back->floorpic == front->floorpic &&
                   back->lightlevel == front->lightlevel &&
                   back->ceilingheight == front->ceilingheight &&
                   back->floorheight == front->floorheight && seg->sidedef &&
                   seg->sidedef->midtexture == 0 && !back->ffloors && !front->ffloors) {
            return; // an invisible window
        }
    }
    // The end column is exclusive, hence c2 - 1. Only a solid seg that covers at least one column
    // is remembered as hiding others.
    if (solid && c1 != c2) {
        ClipSolid(parts, c1, c2 - 1);
        HWR_DebugPrintList();
    } else if (solid) {
        // A solid seg too narrow for a column is still drawn, tested against a few columns around
        // it. ClipPass is used so that it does not cover columns it does not fill.
        ClipPass(parts, c1 - 2, c1);
    } else {
        ClipPass(parts, c1, c2 - 1);
    }
}

// Light level of the light-list entry covering height.
static int ListLight(const sector_t *s, fixed_t height, int frombelow)
{
    int i = R_LightListIndexAt(s, height, frombelow);
    // Falls back to the sector's own light when no entry applies or the entry has no light
    // pointer.
    if (i < 0 || i >= s->numlights || !s->lightlist[i].lightlevel)
        return s->lightlevel;
    return *s->lightlist[i].lightlevel;
}

// Per sector the validcount of the view that last handed over its objects.
static std::vector<int32_t> sector_visits;

static bool FirstVisit(const sector_t *sector)
{
    // The sector has to be the map's own entry; a resolved copy lies outside the array and would
    // not count as a visit.
    ptrdiff_t i = sector - map_sectors;
    if (!map_sectors || i < 0 || i >= num_sectors)
        return false;
    if (sector_visits.size() != size_t(num_sectors))
        sector_visits.assign(size_t(num_sectors), validcount - 1);
    if (sector_visits[size_t(i)] == validcount)
        return false;
    sector_visits[size_t(i)] = validcount;
    return true;
}

static int FlatLump(int32_t pic)
{
    // -1 stands for a flat number outside the level's list.
    return pic >= 0 && pic < num_level_flats ? level_flats[pic].lumpnum : -1;
}

// Draws one leaf of the node tree: planes first, then 3D-floor planes, objects, segs and old
// water. An invalid number falls back to subsector 0, whose planes are drawn but not its objects
// or segs.
void HWR_DrawSubsector(int number)
{
    if (num_subsectors <= 0 || !map_subsectors)
        return;
    bool real = number >= 0 && number < num_subsectors;
    if (!real)
        number = 0;
    subsector_t *sub = &map_subsectors[number];
    if (!sub->sector)
        return;
    hwr_subsectors_reached++;
    // Static because hwr_frontsector may point to it and is read by the seg code below.
    static sector_t front_copy;
    int floorlight, ceilinglight;
    sector_t *sector = sub->sector;
    sector_t *front = R_ResolveControlSector(sector, &front_copy, &floorlight, &ceilinglight, 0);
    hwr_frontsector = front;

    fixed_t floor, ceiling;
    // A stack override replaces both heights at once; otherwise each plane is overridden on its
    // own.
    if (sector->stack_override) {
        floor = sector->floor_override_height;
        ceiling = sector->ceiling_override_height;
    } else {
        floor = sector->floor_override ? sector->floor_override_height : front->floorheight;
        ceiling = sector->ceiling_override ? sector->ceiling_override_height : front->ceilingheight;
    }

    if (front->ffloors) {
        // The list is built on the resolved sector, which may be a copy, and then written back to
        // the map's sector, so the next resolve starts from the new list. Both moved marks are
        // cleared so that it is not rebuilt each time.
        if (front->moved) {
            front->numlights = sector->numlights = 0;
            R_BuildFofLightList(front);
            sector->lightlist = front->lightlist;
            sector->numlights = front->numlights;
            sector->moved = front->moved = 0;
        }
        if (front->lightlist && front->numlights > 0) {
            // With a light list, the plane takes the light at its own height rather than the
            // sector's general level.
            floorlight = ListLight(front, floor, 0);
            ceilinglight = ListLight(front, ceiling, 0);
        }
    }

    polygon_t *polygon = hwr_subsector_polys ? hwr_subsector_polys[number] : nullptr;
    // Planes are drawn once per validcount, which is stored in the subsector at the end. A second
    // visit in the same view goes over the segs again but not the floor, ceiling or 3D-floor
    // planes.
    bool planes = sub->render_words[0] != validcount;
    // A floor at or above the eye cannot be seen from above and is left out; the ceiling is
    // treated the same way. A sky plane draws no polygon and only reports that sky is in view.
    if (floor < viewz) {
        if (front->floorpic == sky_flat) {
            hwr_sky_seen = true;
        } else if (planes) {
            int lump = FlatLump(front->floorpic);
            HWR_BindFlat(lump);
            HWR_DrawPlanePolygon(polygon, floor, PF_OCCLUDE, floorlight, lump, nullptr);
        }
    }
    if (viewz < ceiling) {
        if (front->ceilingpic == sky_flat) {
            hwr_sky_seen = true;
        } else if (planes) {
            int lump = FlatLump(front->ceilingpic);
            HWR_BindFlat(lump);
            HWR_DrawPlanePolygon(polygon, ceiling, PF_OCCLUDE, ceilinglight, lump, nullptr);
        }
    }

    if (front->ffloors) {
        R_BuildFofLightList(front);
        for (fof_t *f = front->ffloors; f && planes; f = f->next) {
            if ((f->flags & (FOF_EXISTS | FOF_PLANES)) != (FOF_EXISTS | FOF_PLANES))
                continue;
            sector_t *control = f->master_line ? f->master_line->frontsector : nullptr;
            for (int top = 0; top < 2; top++) {
                fixed_t *hp = top ? f->top_height : f->bottom_height;
                int32_t *pic = top ? f->top_flat : f->bottom_flat;
                if (!hp || !pic)
                    continue;
                fixed_t h = *hp;
                // Planes outside the room between floor and ceiling are hidden by those and
                // skipped.
                if (h < floor || h > ceiling)
                    continue;
                // Near means seen from outside the 3D floor: its top from above, its bottom from
                // below. Far is the same plane seen from inside, drawn only with FOF_BOTHPLANES.
                // For a 3D floor from 64 to 80 and an eye at 41, the bottom is near and the top
                // far. At exactly the eye's height a plane is neither.
                bool near = top ? viewz > h : viewz < h;
                bool far = top ? viewz < h : viewz > h;
                if (!((near && !(f->flags & FOF_INVERTPLANES)) ||
                      (far && (f->flags & FOF_BOTHPLANES))))
                    continue;
                int light = front->lightlist && front->numlights > 0
                                ? ListLight(front, h, viewz < h)
                                : front->lightlevel;
                int lump = FlatLump(*pic);
                // Blended planes are queued rather than drawn here; solid ones are drawn at once.
                if (f->flags & (FOF_TRANSLUCENT | FOF_FOG)) {
                    HWR_Add3DWater(lump, polygon, h, light, f->alpha, control);
                } else {
                    HWR_BindFlat(lump);
                    HWR_DrawPlanePolygon(polygon, h, PF_OCCLUDE, light, lump, control);
                }
            }
        }
    }

    // A sector usually spans several subsectors, so its objects are handed over only at the first
    // one reached. The map's own sector is passed, not the resolved front, as FirstVisit needs it.
    if (real && FirstVisit(sector)) {
        if (hwr_sector_objects)
            hwr_sector_objects(sector, HWR_LightBrightness(sector->lightlevel & 0xFF));
    }

    if (real) {
        for (int i = 0; i < sub->numlines; i++) {
            int index = sub->firstline + i;
            // A subsector whose seg range runs past the end of the list is cut short.
            if (index >= num_segs)
                break;
            AddLine(&map_segs[index]);
        }
    }

    // Old water: a negative tag gives the water height in units, plus a half.
    if (front->tag < 0) {
        // A tag of -64 gives 64.5 units. The water shows only when strictly between floor and
        // ceiling.
        fixed_t h = fixed_t(-int32_t(front->tag) * 65536 + 0x8000);
        if (floor < h && h < ceiling) {
            HWR_BindFlat(hwr_water_flat);
            HWR_DrawPlanePolygon(polygon, h, PF_TRANSLUCENT, front->lightlevel, hwr_water_flat,
                                 nullptr);
        }
    }
    // Stored last, because the planes flag above was derived from the old value.
    sub->render_words[0] = validcount;
}
