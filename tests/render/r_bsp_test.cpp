// The BSP walk's solid ranges and the clip chosen for a two-sided seg, on a
// one-seg level built in memory; the wall code is replaced by a recorder.
#include "core/w_wad.h"
#include "core/z_zone.h"
#include "platform/i_video.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_setup.h"
#include "render/r_data.h"
#include "render/r_draw.h"
#include "render/r_local.h"
#include "render/r_sky.h"
#include "render/v_video.h"

#include "tests/render/render_fixture.h"
#include "tools/ww_wadwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <utility>
#include <vector>

namespace
{

// One map unit in fixed point, so 64 * U is 64 units and plain integers can be used for positions
// and heights.
constexpr fixed_t U = FRACUNIT;

// Shared by the recorder and the tests. It keeps growing until it is cleared, so a check that
// covers one step or one case has to start from an empty list.
std::vector<std::pair<int, int>> drawn;
// Has the signature of r_wallrange, so the clipping code calls it with the first and last visible
// column of a piece of wall. Nothing is painted, so tests that use it need no column drawers or
// textures.
void Record(int first, int last)
{
    drawn.push_back({first, last});
}

// The view columns the solid ranges cover (the sentinels outside the view
// take in ranges that reach its edges).
std::vector<std::pair<int, int>> Ranges()
{
    std::vector<std::pair<int, int>> r;
    // newend points one past the last range in use, so the sentinels are walked as well.
    for (const solidrange_t *s = solidsegs; s < newend; s++) {
        // Clamping and the test below drop a sentinel that holds no view column: one ending at -1
        // becomes 0..-1, and one starting at viewwidth ends at viewwidth - 1. A sentinel that has
        // merged with a wall at the edge keeps its visible part.
        int first = s->first < 0 ? 0 : s->first;
        int last = s->last >= viewwidth ? viewwidth - 1 : s->last;
        if (first <= last)
            r.push_back({first, last});
    }
    return r;
}

// Swaps the wall drawer for its own lifetime and starts with an empty list. The destructor
// installs R_RenderWallRange itself, not whatever was set before, so recorders are not meant to be
// nested.
struct recorder_t {
    recorder_t()
    {
        drawn.clear();
        r_wallrange = Record;
    }
    ~recorder_t() { r_wallrange = R_RenderWallRange; }
};

TEST(SolidRanges, AdjacentWallsMergeAndAGapFillsBetweenTwo)
{
    recorder_t rec;
    viewwidth = 100;
    R_ResetSolidRanges();
    using P = std::pair<int, int>;
    // The rows are cumulative: each one starts from the solid ranges the rows above have left, so
    // inserting or reordering a row changes what the later ones must expect. For 25..45 against
    // 10..29 and 40..49, only columns 30..39 are still open; they are drawn, and all of it joins
    // into 10..49.
    struct {
        bool solid;
        int first, last;
        std::vector<P> draws, ranges;
    } steps[] = {
        {true, 10, 19, {{10, 19}}, {{10, 19}}},
        {true, 20, 29, {{20, 29}}, {{10, 29}}},           // adjacent: one range
        {true, 40, 49, {{40, 49}}, {{10, 29}, {40, 49}}}, // apart: two
        {true, 25, 45, {{30, 39}}, {{10, 49}}},           // the gap only, all merged
        {false, 0, 70, {{0, 9}, {50, 70}}, {{10, 49}}},   // a pass clip draws, keeps
        {true, 0, 60, {{0, 9}, {50, 60}}, {{0, 60}}},
        {true, 5, 55, {}, {{0, 60}}}, // hidden: nothing
        {true, 90, 99, {{90, 99}}, {{0, 60}, {90, 99}}},
        {true, 61, 89, {{61, 89}}, {{0, 99}}}, // fills the last gap
    };
    for (auto &s : steps) {
        // Only the recorded pieces are cleared between steps; the solid ranges carry over.
        drawn.clear();
        if (s.solid)
            R_ClipSolidWallSegment(s.first, s.last);
        else
            R_ClipPassWallSegment(s.first, s.last);
        // The vectors are compared in order, so pieces on both sides of an occluder must also
        // arrive from left to right.
        EXPECT_EQ(drawn, s.draws) << s.first << ".." << s.last;
        EXPECT_EQ(Ranges(), s.ranges) << s.first << ".." << s.last;
    }
}

// One seg across the view, 64 units ahead, between a front and a back sector.
struct oneseg_t {
    vertex_t v[2];
    sector_t sectors[2];
    sidedef_t side;
    linedef_t line;
    seg_t seg;
    subsector_t sub;
    // Both start as zeros: the frame is one byte per pixel, the maps 34 light rows of 256 entries.
    // The global screen and colormap pointers refer to these buffers while the object lives.
    std::vector<uint8_t> frame, maps;
    vidstate_t saved_state;
    uint8_t *saved_screen, *saved_maps;
    subsector_t *saved_subs;
    seg_t *saved_segs;
    sector_t *saved_sectors;
    int32_t saved_nsectors;
    int32_t saved_nsubs, saved_nsegs, saved_sky, saved_viewsize, saved_split;
    int saved_render;

    // Saves the globals first, then points them at this object's members. It must therefore stay
    // where it was built; a copy would leave the globals aimed at the first object.
    oneseg_t() : frame(320 * 200), maps(34 * 256)
    {
        saved_state = vidstate;
        saved_screen = screen_buffers[0];
        saved_maps = colormaps;
        saved_subs = map_subsectors;
        saved_segs = map_segs;
        saved_sectors = map_sectors;
        saved_nsectors = num_sectors;
        saved_nsubs = num_subsectors;
        saved_nsegs = num_segs;
        saved_sky = sky_flat;
        saved_render = render_system;
        saved_viewsize = cv_viewsize.value;
        saved_split = cv_splitscreen.value;
        render_system = RENDER_SOFTWARE;
        // The full screen, one view: other tests change the view size.
        cv_viewsize.value = 11;
        cv_splitscreen.value = 0;
        vidstate.width = 320;
        vidstate.height = 200;
        vidstate.bpp = 1;
        screen_buffers[0] = frame.data();
        colormaps = maps.data();
        // Comes after the screen size, view size and split setting, which the view is to be worked
        // out from.
        R_RecomputeView();
        // The viewer stands at the origin looking along +x, so +y is on the left. The seg runs
        // from left to right down the y axis, which is the angle ANG270, and has its front side
        // towards the viewer.
        v[0] = {64 * U, 32 * U, 0};
        v[1] = {64 * U, -32 * U, 0};
        // Both sectors start out the same: floor 0, ceiling 128, light 160. A case then shows the
        // effect of just the fields it changes.
        for (sector_t &s : sectors) {
            s = sector_t{};
            s.ceilingheight = 128 * U;
            s.lightlevel = 160;
            // -1 stands for no linked sector. The 0 left by the value initialisation would be a
            // valid index.
            s.heightsec = s.floorlight_sector = s.ceilinglight_sector = -1;
            s.ceilingpic = 1;
        }
        side = sidedef_t{};
        side.sector = &sectors[0];
        line = linedef_t{};
        line.v1 = &v[0];
        line.v2 = &v[1];
        seg = seg_t{};
        seg.v1 = &v[0];
        seg.v2 = &v[1];
        seg.angle = ANG270;
        seg.sidedef = &side;
        seg.linedef = &line;
        seg.frontsector = &sectors[0];
        seg.backsector = &sectors[1];
        // One seg, starting at index 0 of map_segs, which is the single seg of this object.
        sub = subsector_t{&sectors[0], 1, 0, {0, 0}};
        map_subsectors = &sub;
        num_subsectors = 1;
        map_segs = &seg;
        num_segs = 1;
        // The two sectors are the level's, so what walks the level's sectors
        // (the sprite pass) finds them and nothing left by another test.
        map_sectors = sectors;
        num_sectors = 2;
        // The ceilings use flat 1 and the floors flat 0, so nothing counts as sky until a case
        // sets a picture to 9.
        sky_flat = 9;
        viewx = viewy = 0;
        viewz = 41 * U;
        viewangle = 0;
        // Every new object starts with nothing occluded, so cases do not hide each other's walls.
        R_ResetSolidRanges();
        R_ResetPlanes();
    }
    // The body runs before the member vectors are freed, so the global pointers are moved off them
    // in time.
    ~oneseg_t()
    {
        vidstate = saved_state;
        screen_buffers[0] = saved_screen;
        colormaps = saved_maps;
        map_subsectors = saved_subs;
        map_segs = saved_segs;
        map_sectors = saved_sectors;
        num_sectors = saved_nsectors;
        num_subsectors = saved_nsubs;
        num_segs = saved_nsegs;
        sky_flat = saved_sky;
        render_system = saved_render;
        cv_viewsize.value = saved_viewsize;
        cv_splitscreen.value = saved_split;
        // The saved settings are back, but what was computed for 320x200 is not undone here; the
        // flag asks for the view size to be worked out again.
        setsizeneeded = 1;
    }
};

TEST(SegClip, TwoSidedLinesAreSkippedPassedOrSolidByWhatTheyShow)
{
    enum { SKIPPED, PASSED, SOLID };
    struct {
        const char *what;
        void (*setup)(oneseg_t &);
        int want;
    } cases[] = {
        {"identical sectors without a middle texture draw nothing", [](oneseg_t &) {}, SKIPPED},
        {"a middle texture is drawn but does not occlude",
         [](oneseg_t &o) { o.side.midtexture = 1; }, PASSED},
        {"another light level shows", [](oneseg_t &o) { o.sectors[1].lightlevel = 100; }, PASSED},
        {"a step shows", [](oneseg_t &o) { o.sectors[1].floorheight = 24 * U; }, PASSED},
        {"a closed door with upper and lower textures occludes",
         [](oneseg_t &o) {
             o.sectors[1].ceilingheight = 0;
             o.side.toptexture = o.side.bottomtexture = 1;
         },
         SOLID},
        {"a closed door between two sky ceilings lets the sky through",
         [](oneseg_t &o) {
             // At 24 the closed back sector lies above the front floor at 0, so this is not also
             // the case of a back ceiling down at the front floor.
             o.sectors[1].ceilingheight = o.sectors[1].floorheight = 24 * U;
             o.side.toptexture = o.side.bottomtexture = 1;
             o.sectors[0].ceilingpic = o.sectors[1].ceilingpic = 9;
         },
         PASSED},
        {"a back ceiling at the front floor occludes",
         [](oneseg_t &o) { o.sectors[1].ceilingheight = 0; }, SOLID},
        {"a one-sided line occludes", [](oneseg_t &o) { o.seg.backsector = nullptr; }, SOLID},
    };
    for (auto &c : cases) {
        // A fresh level for each case. The recorder is made after it and so goes away first.
        oneseg_t o;
        c.setup(o);
        recorder_t rec;
        R_DrawSubsector(0);
        // Two observations tell the three outcomes apart: no recorded piece means the seg was
        // skipped, a piece without a solid range means it was drawn but hides nothing, and a piece
        // with a range means it occludes.
        int got = drawn.empty() ? SKIPPED : Ranges().empty() ? PASSED : SOLID;
        EXPECT_EQ(got, c.want) << c.what;
        // The seg reaches 32 units to either side at a distance of 64. At 160 / 64 = 2.5 pixels a
        // unit that is 80 columns each way, about 80..239, and the two ends add up to 319.
        if (!drawn.empty()) {
            // The seg spans the middle of the view, symmetric around it but
            // for the rounding of the angle-to-column table.
            EXPECT_NEAR(drawn[0].first + drawn[0].second, viewwidth - 1, 2) << c.what;
        }
    }
}

TEST(SegClip, AnEdgeOnSegDrawsNothing)
{
    oneseg_t o;
    // (64, 32) and (128, 64) both have a slope of 1/2, so the seg covers no width in the view. It
    // is made one-sided so that being edge-on is the reason left for drawing nothing.
    o.v[1] = {128 * U, 64 * U, 0}; // v1 and v2 in one direction from the viewer
    o.seg.backsector = nullptr;
    recorder_t rec;
    R_DrawSubsector(0);
    EXPECT_TRUE(drawn.empty());
}

TEST(LightLists, ThreeDFloorsCutTheSectorIntoLightEntries)
{
    sector_t sec{};
    sec.ceilingheight = 256 * U;
    sec.lightlevel = 200;
    // The 3D floors hold pointers to their heights and lights, so these arrays must outlive every
    // use of the list. They are ordered from the highest floor to the lowest, as the links below
    // are.
    fixed_t tops[3] = {128 * U, 64 * U, 16 * U}, bottoms[3] = {96 * U, 32 * U, 8 * U};
    int16_t lights[3] = {100, 150, 50};
    fof_t fofs[3] = {};
    // The expected entries show what the flags do. The second floor, with 0x20, starts an entry at
    // 64 that keeps the 100 from above instead of its own 150. The third, with 0x10000, gets a
    // second entry at its bottom, 8, where 100 returns.
    uint32_t flags[3] = {FOF_EXISTS | 0x40, FOF_EXISTS | 0x20 | 0x40, FOF_EXISTS | 0x40 | 0x10000};
    for (int i = 0; i < 3; i++) {
        fofs[i].top_height = &tops[i];
        fofs[i].bottom_height = &bottoms[i];
        fofs[i].top_light = &lights[i];
        fofs[i].flags = flags[i];
        fofs[i].control_number = -1;
        fofs[i].next = i < 2 ? &fofs[i + 1] : nullptr;
    }
    // One that casts no light at all takes no entry.
    fof_t dark{};
    // At 200 it would come second in the list if it took an entry, so a mistake here would shift
    // all the later ones as well as the count.
    fixed_t darktop = 200 * U;
    dark.top_height = dark.bottom_height = &darktop;
    dark.flags = FOF_EXISTS | 0x20;
    fofs[2].next = &dark;
    sec.ffloors = &fofs[0];
    // An earlier test in the same process may already have made the heap.
    if (!zone_heap)
        Z_CreateHeap(32);
    R_BuildFofLightList(&sec);
    ASSERT_EQ(sec.numlights, 5);
    struct {
        fixed_t height;
        int light;
    } want[5] = {{256 * U + 1, 200}, {128 * U, 100}, {64 * U, 100}, {16 * U, 50}, {8 * U, 100}};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(sec.lightlist[i].height, want[i].height) << i;
        EXPECT_EQ(*sec.lightlist[i].lightlevel, want[i].light)
            << i
            << ": a no-shade floor keeps the light above; below a floor that also ends a "
               "light, the light above it returns";
    }
    // Entries run downwards, and an index holds from its height to the next. Height 100 lies
    // between 128 and 64, so it gives 1. Exactly on 128 the frombelow argument decides: 0 picks
    // the entry above, 1 the one starting there. Heights beyond either end give the first or last
    // entry.
    struct {
        fixed_t height;
        int frombelow, index;
    } at[] = {{100 * U, 0, 1}, {128 * U, 0, 0}, {128 * U, 1, 1}, {0, 0, 4}, {300 * U, 0, 0}};
    for (auto &c : at) {
        EXPECT_EQ(R_LightListIndexAt(&sec, c.height, c.frombelow), c.index) << c.height / U;
    }
}

// The ceiling seen above a one-sided wall 512 units ahead, with or without a
// 3D floor from 60 to 70 units up whose bottom, above the eyes, covers it.
// Light rows are made to paint a constant, so each pixel tells the light of
// the plane that drew it.
int TopPixelAboveTheWall(bool with_fof)
{
    T_LoadRenderArchive();
    oneseg_t o;
    o.seg.backsector = nullptr;
    // At 512 units the wall is only about 20 columns wide (32 * 160 / 512 = 10 each way) and its
    // top is about 27 rows above the middle, which leaves the top of the screen to the ceiling.
    o.v[0] = {512 * U, 32 * U, 0};
    o.v[1] = {512 * U, -32 * U, 0};
    for (int r = 0; r < 34; r++)
        std::fill(o.maps.begin() + r * 256, o.maps.begin() + r * 256 + 256, uint8_t(100 + r));
    // The table is changed to point into o.maps, which is freed on return, so the old pointers
    // have to be put back before that.
    const uint8_t *saved_zlight[LIGHTLEVELS][MAXLIGHTZ];
    std::memcpy(saved_zlight, zlight, sizeof zlight);
    // Distance is taken out of the lighting: each light level uses its own row at any depth. A
    // sector light of 160 is level 10 and paints 110, whatever the flat holds.
    for (int i = 0; i < LIGHTLEVELS; i++)
        for (int j = 0; j < MAXLIGHTZ; j++)
            zlight[i][j] = o.maps.data() + i * 256;
    levelflat_t flats[2] = {};
    flats[0].lumpnum = W_GetNumForName("FLAT64");
    flats[1].lumpnum = W_GetNumForName("FLAT32");
    levelflat_t *saved_flats = level_flats;
    int32_t saved_nflats = num_level_flats;
    level_flats = flats;
    num_level_flats = 2;
    // An identity table for the two numbers in use, 0 and 1, so no animation changes them.
    int32_t trans[2] = {0, 1};
    int32_t *saved_trans = texturetranslation;
    texturetranslation = trans;
    // No recorder is used here: real walls and planes are painted, so the 8-bit drawers must be in
    // place.
    colfunc = basecolfunc = R_Column8;
    wallcolfunc = basewallcolfunc = R_WallColumn8;
    spanfunc = basespanfunc = R_Span8;

    o.sectors[0].floorpic = 1;
    fixed_t top = 70 * U, bottom = 60 * U, offs = 0;
    int32_t flat = 0;
    int16_t light = 32; // light level 2
    fof_t f{};
    f.top_height = &top;
    f.bottom_height = &bottom;
    f.top_flat = f.bottom_flat = &flat;
    f.top_light = &light;
    f.top_xoffset = f.top_yoffset = f.bottom_xoffset = f.bottom_yoffset = &offs;
    f.flags = FOF_EXISTS | FOF_SOLID | FOF_PLANES | 0x40;
    f.control_number = -1;
    if (with_fof) {
        o.sectors[0].ffloors = &f;
        o.sectors[0].moved = 1;
    }
    // The walk gathers the planes that the next two calls paint. The 3D floor's planes come last
    // so that they can cover the ceiling.
    R_DrawSubsector(0);
    R_DrawPlanes();
    R_DrawFofPlanes();
    // Row 0, column 160: the top of the screen in the middle, within the few columns the wall
    // spans.
    int pixel = o.frame[160];

    o.sectors[0].ffloors = nullptr;
    std::memcpy(zlight, saved_zlight, sizeof zlight);
    level_flats = saved_flats;
    num_level_flats = saved_nflats;
    texturetranslation = saved_trans;
    return pixel;
}

TEST(FofPlanes, BottomOfAThreeDFloorAboveTheEyesCoversTheCeiling)
{
    // With the constant rows, 110 means the sector's light of 160 drew the pixel and 102 means the
    // 3D floor's light of 32 did.
    EXPECT_EQ(TopPixelAboveTheWall(false), 100 + 160 / 16) << "the ceiling in the sector's light";
    // Under the 3D floor its own light applies (the entry its top starts).
    EXPECT_EQ(TopPixelAboveTheWall(true), 100 + 32 / 16) << "the 3D floor's bottom";
}

TEST(FofSides, BackSectorThreeDFloorShowsItsSideUnlessTheFrontHidesIt)
{
    // Front and back 3D floors share these heights, so they are always the same size and the cases
    // differ by flags alone.
    fixed_t top = 64 * U, bottom = 32 * U;
    auto fof = [&](uint32_t flags) {
        fof_t f{};
        f.top_height = &top;
        f.bottom_height = &bottom;
        f.flags = flags;
        f.control_number = -1;
        return f;
    };
    // The last two rows differ only in the front floor's flag: with 0x40 it hides the back side,
    // with 0x80 it does not.
    struct {
        const char *what;
        uint32_t back, front; // 0: none
        int sides;
    } cases[] = {
        {"a back side", FOF_EXISTS | FOF_SIDES, 0, 1},
        {"no side bit", FOF_EXISTS, 0, 0},
        {"not from a back sector", FOF_EXISTS | FOF_SIDES | FOF_NOBACKSIDES, 0, 0},
        {"hidden by a front solid of the same size", FOF_EXISTS | FOF_SIDES,
         FOF_EXISTS | FOF_SIDES | 0x40, 0},
        {"not hidden by a front one of another kind", FOF_EXISTS | FOF_SIDES,
         FOF_EXISTS | FOF_SIDES | 0x80, 1},
    };
    int32_t trans[2] = {0, 1};
    int32_t *saved_trans = texturetranslation;
    texturetranslation = trans;
    for (auto &c : cases) {
        oneseg_t o;
        fof_t back = fof(c.back), front = fof(c.front);
        o.sectors[1].tag = 1;
        if (c.back)
            o.sectors[1].ffloors = &back;
        if (c.front)
            o.sectors[0].ffloors = &front;
        o.sectors[1].floorheight = 8 * U; // a step, so the line is drawn
        colfunc = basecolfunc = R_Column8;
        wallcolfunc = basewallcolfunc = R_WallColumn8;
        // Makes drawnwalls[0] the wall of this case and not one left from the case before.
        R_ResetDrawnWalls();
        R_DrawSubsector(0);
        // Stops the test here, since the next check reads the first element.
        ASSERT_GE(numdrawnwalls, 1) << c.what;
        EXPECT_EQ(drawnwalls[0].numthicksides, c.sides) << c.what;
        // The 3D floors are locals of this pass of the loop, so the sectors let go of them before
        // they go out of scope.
        o.sectors[0].ffloors = o.sectors[1].ffloors = nullptr;
    }
    texturetranslation = saved_trans;
}

// An 8x8 picture of colour 5 for the splats.
void LoadSplatPicture()
{
    // Opened again when a test closed the archives.
    if (W_FindLumpByName("SPLAT8") >= 0)
        return;
    // The picture header in little-endian 16-bit values: width 8, height 8 and both offsets 0.
    std::vector<uint8_t> p = {8, 0, 8, 0, 0, 0, 0, 0};
    for (int x = 0; x < 8; x++) {
        // The column data follows the 8 header bytes and eight 4-byte offsets. A column takes 13
        // bytes: 3 of post header, 8 pixels, a pad byte and the end mark 255. Column 0 is thus at
        // 40 and column 7 at 131.
        uint32_t at = uint32_t(8 + 32 + 13 * x);
        for (int i = 0; i < 4; i++)
            p.push_back(uint8_t(at >> (8 * i)));
    }
    for (int x = 0; x < 8; x++) {
        p.insert(p.end(), {0, 8, 0});
        p.insert(p.end(), 8, 5);
        p.insert(p.end(), {0, 255});
    }
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddLump(wad, "SPLAT8", p);
    std::string path = T_ScratchFolder() + "/splat.wad";
    ASSERT_TRUE(WW_WriteFile(wad, path));
    ASSERT_GE(W_OpenArchive(path.c_str()), 0);
}

TEST(WallSplatDrawing, ASplatIsDrawnOverItsWallAtItsHeight)
{
    T_LoadRenderArchive();
    LoadSplatPicture();
    oneseg_t o;
    o.seg.backsector = nullptr;
    // Every light row maps a colour to itself, so the picture's colour 5 reaches the frame as 5 at
    // any light level.
    for (int r = 0; r < 34; r++)
        for (int i = 0; i < 256; i++)
            o.maps[size_t(r * 256 + i)] = uint8_t(i);
    // The vertices are set by hand, so the line's direction has to be filled in too: here 0 across
    // and -64 along y.
    o.line.dx = o.v[1].x - o.v[0].x;
    o.line.dy = o.v[1].y - o.v[0].y;
    o.line.sidenum[0] = o.line.sidenum[1] = -1;
    int32_t trans[2] = {0, 1};
    int32_t *saved_trans = texturetranslation;
    texturetranslation = trans;
    colfunc = basecolfunc = R_Column8;
    wallcolfunc = basewallcolfunc = R_WallColumn8;
    int saved_splats = cv_splats.value;
    cv_splats.value = 1;
    R_ResetWallSplats();
    // Centred on the line (straight ahead, 64 units off) and, as its picture
    // starts half its height above the splat's height, on the eyes' height:
    // 8 units wide and high at a scale of 2.5 (160 / 64).
    ASSERT_EQ(R_AddWallSplat(&o.line, 0, "SPLAT8", viewz, FRACUNIT / 2, 0), 0);
    R_ResetDrawnWalls();
    R_DrawSubsector(0);
    // The limits start inside out, so finding nothing also fails the block check: (-1 - 320 + 1) *
    // (-1 - 200 + 1) is 64000, not 0.
    int found = 0, left = 320, right = -1, top = 200, bottom = -1;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            if (o.frame[size_t(y * 320 + x)] == 5) {
                found++;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The count equals the area of the bounding box only if it has no holes and no pixel of colour
    // 5 lies apart from it; a full splat gives 20 * 20 = 400.
    EXPECT_EQ(found, (right - left + 1) * (bottom - top + 1)) << "one solid block";
    // 20 pixels across and down, centred on the middle of the view.
    EXPECT_NEAR(left, 150, 1);
    EXPECT_NEAR(right, 169, 1);
    EXPECT_NEAR(top, 90, 1);
    EXPECT_NEAR(bottom, 109, 1);
    // The line belongs to this test's level, so its link to the splat is cut before the splats are
    // reset.
    o.line.splats = nullptr;
    R_ResetWallSplats();
    cv_splats.value = saved_splats;
    texturetranslation = saved_trans;
}

} // namespace
