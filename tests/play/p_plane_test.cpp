#include "core/con_console.h"
#include "play/p_fof.h"
#include "play/p_info.h"
#include "play/p_map.h"
#include "play/p_mobj.h"
#include "play/p_plane.h"
#include "play/p_sectorutil.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "tests/play/map_fixture.h"
#include "tests/support/capture.h"

#include <cstdlib>
#include <string>

namespace
{

constexpr fixed_t U = FRACUNIT;
constexpr int T_TYPE = 300; // a free script slot
constexpr int T_STATE = 1500;
// The fixture's shared line (x = 128): front side sector 0, back side sector 1.
constexpr int SHARED_LINE = 2;

class PlaneMove : public testing::Test
{
  protected:
    void SetUp() override
    {
        T_LoadLumps(T_FixtureLumps());
        P_ClearThinkerList();
        P_BackupObjectTables();
        mobjtype_table[T_TYPE] = {};
        mobjtype_table[T_TYPE].doomednum = -1;
        mobjtype_table[T_TYPE].spawnstate = T_STATE;
        mobjtype_table[T_TYPE].radius = 16 * U;
        mobjtype_table[T_TYPE].height = 32 * U;
        // Only a damageable object keeps a plane from closing on it.
        mobjtype_table[T_TYPE].flags = int32_t(OF_DAMAGEABLE);
        state_table[T_STATE] = {SPR_DISS, 0, -1, nullptr, 0, 0, T_STATE};
    }
    void TearDown() override { P_RestoreObjectTables(7); }
};

// Sector 0: floor 0, ceiling 128; an object 32 tall stands on its floor.
TEST_F(PlaneMove, OneStepMovesBlocksArrivesOrCrushes)
{
    struct Case {
        const char *what;
        int plane, direction, crush;
        fixed_t speed, destination;
        bool object;
        int result;
        fixed_t height; // the moved plane afterwards
    };
    const Case cases[] = {
        {"floor down, plain sector", PLANE_FLOOR, -1, 0, 4 * U, -64 * U, true, PLANE_MOVED, -4 * U},
        {"floor up, arrives", PLANE_FLOOR, 1, 0, 16 * U, 8 * U, false, PLANE_ARRIVED, 8 * U},
        {"floor up past the ceiling stops there", PLANE_FLOOR, 1, 0, 200 * U, 300 * U, false,
         PLANE_ARRIVED, 128 * U},
        {"ceiling down into the object, undone", PLANE_CEILING, -1, 0, 100 * U, 0, true,
         PLANE_BLOCKED, 128 * U},
        {"ceiling down into the object, crushing stays", PLANE_CEILING, -1, 1, 100 * U, 0, true,
         PLANE_BLOCKED, 28 * U},
        {"ceiling up, moved", PLANE_CEILING, 1, 0, 8 * U, 256 * U, false, PLANE_MOVED, 136 * U},
        {"floor down past the destination arrives", PLANE_FLOOR, -1, 0, 8 * U, -4 * U, true,
         PLANE_ARRIVED, -4 * U},
        {"no such plane", 2, 1, 0, 8 * U, 64 * U, false, PLANE_MOVED, 0},
        {"no such direction", PLANE_FLOOR, 0, 0, 8 * U, 64 * U, false, PLANE_MOVED, 0},
    };
    for (const Case &c : cases) {
        T_LoadLumps(T_FixtureLumps());
        sector_t *s = &map_sectors[0];
        if (c.object) {
            ASSERT_NE(P_NewObject(64 * U, 64 * U, ONFLOORZ, T_TYPE), nullptr);
        }
        EXPECT_EQ(P_MoveSectorPlane(s, c.speed, c.destination, c.crush, c.plane, c.direction),
                  c.result)
            << c.what;
        EXPECT_EQ(c.plane == PLANE_CEILING ? s->ceilingheight : s->floorheight, c.height) << c.what;
    }
}

// Special 26 lowers the tagged floor at once to its lowest neighbour, and an
// object standing on it goes down with it.
TEST_F(PlaneMove, InstantLowerCarriesTheObjectDown)
{
    sector_t *raised = &map_sectors[1];
    raised->floorheight = 64 * U;
    raised->tag = 1;
    linedef_t *line = &map_linedefs[SHARED_LINE];
    line->special = 26;
    line->tag = 1;
    mobj_t *mo = P_NewObject(192 * U, 64 * U, ONFLOORZ, T_TYPE);
    ASSERT_EQ(mo->z, 64 * U);
    P_StartMapSpecials();
    ASSERT_NE(raised->floordata, nullptr);
    for (int i = 0; i < 10; i++)
        P_RunThinkers();
    EXPECT_EQ(raised->floorheight, 0);
    EXPECT_EQ(mo->z, 0);
    EXPECT_EQ(raised->floordata, nullptr); // the mover ended on arrival
}

// A destination beyond the fixed range is reported and that mover is not
// started; the program goes on.
TEST_F(PlaneMove, UnreachableDestinationIsReportedAndSkipped)
{
    struct Case {
        int kind;
        fixed_t floor;
        const char *message;
    };
    const Case cases[] = {{5, -U, "Can't lower sector 1\n"}, {6, U, "Can't raise sector 1\n"}};
    for (const Case &c : cases) {
        T_LoadLumps(T_FixtureLumps());
        P_InitTagLists();
        map_sectors[1].floorheight = c.floor;
        map_sectors[1].tag = 1;
        P_InitTagLists();
        linedef_t line = map_linedefs[SHARED_LINE];
        line.tag = 1;
        line.dx = 8 * U;
        line.dy = INT32_MIN; // its size is 2^31, past any floor in the other direction
        T_Capture out(T_DEBUGLOG);
        EXPECT_EQ(P_StartFloorMove(&line, c.kind), 0);
        EXPECT_NE(out.Log().find(c.message), std::string::npos) << out.Log();
        EXPECT_EQ(map_sectors[1].floordata, nullptr);
        EXPECT_EQ(map_sectors[1].floorheight, c.floor);
    }
}

// A speed taken from a line's dx must be positive; otherwise no mover starts.
TEST_F(PlaneMove, NonPositiveSpeedFromTheLineIsRefused)
{
    map_sectors[1].tag = 1;
    P_InitTagLists();
    for (fixed_t dx : {0, -8 * U}) {
        linedef_t line = map_linedefs[SHARED_LINE];
        line.tag = 1;
        line.dx = dx;
        T_Capture out(T_DEBUGLOG);
        EXPECT_EQ(P_StartCeilingMove(&line, 5), 0) << dx;
        EXPECT_EQ(map_sectors[1].ceilingdata, nullptr) << dx;
    }
    EXPECT_EQ(P_SaturatingDiv(INT32_MAX, FRACUNIT / 4), INT32_MAX);
    EXPECT_EQ(P_SaturatingDiv(-8 * U, 0), INT32_MIN);
    EXPECT_EQ(P_SaturatingDiv(3 * U, 2 * U), 3 * U / 2);
}

// The fixture and a separate room (sector 2: floor 0, ceiling 128, tag 1) for
// movers that read the shared line's two sides while moving another sector.
const std::vector<wadlump_t> &ThreeRoomLumps()
{
    static std::vector<wadlump_t> lumps = [] {
        mapsource_t m = T_FixtureSource();
        MW_AddSector(m, {{300, 0}, {300, 128}, {428, 128}, {428, 0}},
                     {0, 128, "FLOOR", "CEIL", 160, 0, 1}, "WALL");
        return T_BuildLumps(m);
    }();
    return lumps;
}

// Kind 8 swings between the line's two floors (front 0, back 16): a quarter of
// |dy| per tic toward the back floor, a quarter of |dx| toward the front.
TEST_F(PlaneMove, SwingingFloorAlternatesItsSpeeds)
{
    T_LoadLumps(ThreeRoomLumps());
    P_InitTagLists();
    linedef_t *line = &map_linedefs[SHARED_LINE];
    line->tag = 1;
    line->dx = 32 * U; // 8 a tic toward the front floor
    line->dy = 64 * U; // 16 a tic toward the back floor
    ASSERT_EQ(P_StartFloorMove(line, 8), 1);
    // A step that lands exactly on the goal is a move; the next tic arrives and turns.
    const fixed_t heights[] = {0, 16 * U, 16 * U, 8 * U, 0, 0, 16 * U, 16 * U, 8 * U};
    for (int tic = 0; tic < 9; tic++) {
        P_RunThinkers();
        EXPECT_EQ(map_sectors[2].floorheight, heights[tic]) << tic;
    }
    EXPECT_NE(map_sectors[2].floordata, nullptr); // it never ends
}

TEST_F(PlaneMove, FloorKindsReachTheirNeighbourHeights)
{
    struct Case {
        const char *what;
        int kind;
        int sector;
        int tics;
        fixed_t floor;
        bool ended;
    };
    const Case cases[] = {
        {"kind 1 jumps up to the neighbour floor above", 1, 0, 1, 16 * U, true},
        {"kind 2 lowers at once to the lowest neighbour", 2, 1, 1, 0, true},
        {"kind 2 without neighbours stays on its own floor", 2, 2, 1, 0, true},
        {"kind 0 lowers two units a tic", 0, 1, 3, 10 * U, false},
    };
    for (const Case &c : cases) {
        T_LoadLumps(ThreeRoomLumps());
        map_sectors[2].tag = 0;
        map_sectors[c.sector].tag = 5;
        P_InitTagLists();
        linedef_t line = map_linedefs[SHARED_LINE];
        line.tag = 5;
        ASSERT_EQ(P_StartFloorMove(&line, c.kind), 1) << c.what;
        for (int i = 0; i < c.tics; i++)
            P_RunThinkers();
        EXPECT_EQ(map_sectors[c.sector].floorheight, c.floor) << c.what;
        EXPECT_EQ(map_sectors[c.sector].floordata == nullptr, c.ended) << c.what;
    }
}

// A crushing ceiling that meets an object keeps pressing at an eighth of a unit a tic.
TEST_F(PlaneMove, CrushingCeilingSlowsOnAnObject)
{
    T_LoadLumps(ThreeRoomLumps());
    P_InitTagLists();
    ASSERT_NE(P_NewObject(364 * U, 64 * U, ONFLOORZ, T_TYPE), nullptr);
    linedef_t *line = &map_linedefs[SHARED_LINE];
    line->tag = 1;
    line->dx = 50 * U;
    ASSERT_EQ(P_StartCeilingMove(line, 6), 1);
    auto *m = reinterpret_cast<ceilingmove_t *>(map_sectors[2].ceilingdata);
    P_RunThinkers();
    EXPECT_EQ(map_sectors[2].ceilingheight, 78 * U);
    EXPECT_EQ(m->speed, 50 * U);
    P_RunThinkers(); // 28 leaves no room for the 32-unit object
    EXPECT_EQ(map_sectors[2].ceilingheight, 28 * U);
    EXPECT_EQ(m->speed, FRACUNIT / 8);
    EXPECT_EQ(m->direction, -1);
}

// Sector 1 (floor 16, ceiling 128) beside sector 0 (ceiling raised to 192);
// the line gives dx 16 and dy 8.
TEST_F(PlaneMove, CeilingKindsMoveToTheirGoals)
{
    struct Case {
        const char *what;
        int kind;
        int tics;
        fixed_t ceiling;
        bool ended;
    };
    const Case cases[] = {
        {"kind 0 rises a unit a tic toward the highest neighbour", 0, 3, 131 * U, false},
        {"kind 4 jumps to the highest neighbour and stays", 4, 1, 192 * U, false},
        {"kind 7 crushes down two a tic", 7, 3, 122 * U, false},
        {"kind 10 lowers by dy at dx / 8 and ends", 10, 5, 120 * U, true},
        {"kind 11 raises by dy at dx / 8 and ends", 11, 5, 136 * U, true},
    };
    for (const Case &c : cases) {
        T_LoadLumps(T_FixtureLumps());
        map_sectors[0].ceilingheight = 192 * U;
        map_sectors[1].tag = 5;
        P_InitTagLists();
        linedef_t line = map_linedefs[SHARED_LINE];
        line.tag = 5;
        line.dx = 16 * U;
        line.dy = 8 * U;
        ASSERT_EQ(P_StartCeilingMove(&line, c.kind), 1) << c.what;
        for (int i = 0; i < c.tics; i++)
            P_RunThinkers();
        EXPECT_EQ(map_sectors[1].ceilingheight, c.ceiling) << c.what;
        EXPECT_EQ(map_sectors[1].ceilingdata == nullptr, c.ended) << c.what;
    }
}

// A 256-unit line gives a cycle speed of 16: down at 32 to a unit above the
// floor, up at 8 to where it began, then down again.
TEST_F(PlaneMove, CrushCycleGoesDownFastAndUpSlowly)
{
    T_LoadLumps(ThreeRoomLumps());
    P_InitTagLists();
    linedef_t *line = &map_linedefs[SHARED_LINE];
    line->tag = 1;
    ASSERT_EQ(P_StartCeilingCrushCycle(line, 6), 1);
    sector_t *s = &map_sectors[2];
    auto *m = reinterpret_cast<ceilingmove_t *>(s->ceilingdata);
    for (int i = 0; i < 4; i++)
        P_RunThinkers();
    EXPECT_EQ(s->ceilingheight, U);
    EXPECT_EQ(m->direction, 1);
    EXPECT_EQ(s->fof_motion[SECTOR_CEILINGSPEED], 8 * U);
    for (int i = 0; i < 15; i++)
        P_RunThinkers();
    EXPECT_EQ(s->ceilingheight, 121 * U);
    P_RunThinkers();
    EXPECT_EQ(s->ceilingheight, 128 * U);
    EXPECT_EQ(s->fof_motion[SECTOR_CEILINGSPEED], -32 * U);
    EXPECT_EQ(s->ceilingdata, &m->thinker); // the cycle never ends
}

// A block (control sector 2, 64..96) stands in sector 1 over an object whose
// top is at 48: lowering the block's bottom into it is held back, raising its
// top is not.
TEST_F(PlaneMove, ControlSectorIsHeldBackByAnObjectUnderItsBlock)
{
    T_LoadLumps(ThreeRoomLumps());
    sector_t *control = &map_sectors[2];
    control->floorheight = 64 * U;
    control->ceilingheight = 96 * U;
    ASSERT_NE(
        P_AddFof(&map_sectors[1], control, &map_linedefs[SHARED_LINE], FOF_EXISTS | FOF_SOLID),
        nullptr);
    mobj_t *mo = P_NewObject(192 * U, 64 * U, ONFLOORZ, T_TYPE);
    ASSERT_EQ(mo->z, 16 * U);
    EXPECT_EQ(P_MoveSectorPlane(control, 20 * U, 0, 0, PLANE_FLOOR, -1), PLANE_BLOCKED);
    EXPECT_EQ(control->floorheight, 64 * U);
    EXPECT_EQ(P_MoveSectorPlane(control, 8 * U, 200 * U, 0, PLANE_CEILING, 1), PLANE_MOVED);
    EXPECT_EQ(control->ceilingheight, 104 * U);
    std::free(control->attached_targets);
    control->attached_targets = nullptr;
    control->num_attached = 0;
}

} // namespace
