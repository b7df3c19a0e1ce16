// Map specials end to end: small maps of an added archive run through the real
// start-up and real tics, with the executors, plane movers, area thinkers and
// level scripts joined as a level uses them.
#include "tests/support/capture.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_mapwriter.h"
#include "tools/ww_wadwriter.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "net/d_netcmd.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/r_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr fixed_t U = FRACUNIT;
constexpr int FLOOR_MAP = 34;  // a floor mover whose arrival runs a script
constexpr int CAMERA_MAP = 35; // a camera zone and a no-more-enemies watcher
constexpr int DOOR_MAP = 36;   // a door opened by stepping in front of it

const mapsector_t Room(int16_t floor, int16_t ceiling, int16_t special = 0, int16_t tag = 0)
{
    return {floor, ceiling, "METALF", "METALF", 192, special, tag};
}

// A square control sector of side 64 at (x, y); returns its sector number.
int Control(mapsource_t &m, int16_t x, int16_t y, int16_t floor, int16_t ceiling = 128)
{
    return MW_AddSector(
        m, {{x, y}, {x, int16_t(y + 64)}, {int16_t(x + 64), int16_t(y + 64)}, {int16_t(x + 64), y}},
        Room(floor, ceiling), "BRICK");
}

mapline_t &Line(mapsource_t &m, mapvertex_t a, mapvertex_t b)
{
    int n = MW_FindLine(m, a, b);
    EXPECT_GE(n, 0) << a.x << "," << a.y << " " << b.x << "," << b.y;
    return m.lines[size_t(n < 0 ? 0 : n)];
}

// West and north lines of the control sector at (x, y): a trigger of `tag`
// and an executor.
void Executor(mapsource_t &m, int16_t x, int16_t y, int16_t trigger, int16_t tag, int16_t action,
              int16_t action_tag = 0)
{
    mapline_t &west = Line(m, {x, y}, {x, int16_t(y + 64)});
    west.special = trigger;
    west.tag = tag;
    mapline_t &north = Line(m, {x, int16_t(y + 64)}, {int16_t(x + 64), int16_t(y + 64)});
    north.special = action;
    north.tag = action_tag;
}

// Map 34: a start room of special 974 tagged 5 (x 0..256); apart, a sector at
// floor 64 tagged 6; a control sector at floor 0 whose once-only trigger of
// tag 5 runs action 106 on tag 6 with flag 0x2 and front x offset 7 (the
// arrival runs tag 7), and a control sector at floor 77 whose trigger of tag
// 7 runs the level script SCR34077.
mapsource_t FloorMap()
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {256, 256}, {256, 0}}, Room(0, 128, 974, 5), "BRICK");
    MW_AddSector(m, {{0, 512}, {0, 640}, {128, 640}, {128, 512}}, Room(64, 256, 0, 6), "BRICK");
    Control(m, 512, 0, 0);
    Executor(m, 512, 0, 98, 5, 106, 6);
    mapline_t &mover = Line(m, {512, 64}, {576, 64});
    mover.flags |= 0x2;
    m.sides[size_t(mover.front)].xoffset = 7;
    Control(m, 512, 256, 77);
    Executor(m, 512, 256, 96, 7, 113);
    m.things.push_back({64, 128, 0, 1, 7});
    return m;
}

// Map 35: a start room (x 0..256) beside a camera zone tagged 8 (x 256..512),
// started by line special 63 of a control sector at floor 48 and ceiling 200;
// and a watched area tagged 9 without enemies, whose watcher (line special
// 15, length 64, so tag 64) runs the level script SCR35088.
mapsource_t CameraMap()
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {256, 256}, {256, 0}}, Room(0, 256), "BRICK");
    MW_AddSector(m, {{256, 0}, {256, 256}, {512, 256}, {512, 0}}, Room(0, 256, 0, 8), "BRICK");
    MW_AddSector(m, {{0, 512}, {0, 640}, {128, 640}, {128, 512}}, Room(0, 256, 0, 9), "BRICK");
    Control(m, 768, 0, 48, 200);
    Line(m, {768, 0}, {768, 64}).special = 63;
    Line(m, {768, 0}, {768, 64}).tag = 8;
    Control(m, 768, 256, 0, 128);
    Line(m, {768, 256}, {768, 320}).special = 15;
    Line(m, {768, 320}, {832, 320}).special = 58;
    Line(m, {768, 320}, {832, 320}).tag = 9;
    Control(m, 768, 512, 88);
    Executor(m, 768, 512, 96, 64, 113);
    m.things.push_back({64, 128, 0, 1, 7});
    return m;
}

// Map 36: a start room (x 0..256), a step of special 974 tagged 5 (x
// 256..384), and a closed door tagged 10 (x 384..512, ceiling 0) before a
// far room; the trigger 96 of tag 5 runs action 107 on tag 10, which lifts
// the door's ceiling to the control sector's 128.
mapsource_t DoorMap()
{
    mapsource_t m;
    MW_AddSector(m, {{0, 0}, {0, 256}, {256, 256}, {256, 0}}, Room(0, 128), "BRICK");
    MW_AddSector(m, {{256, 0}, {256, 256}, {384, 256}, {384, 0}}, Room(0, 128, 974, 5), "BRICK");
    MW_AddSector(m, {{384, 0}, {384, 256}, {512, 256}, {512, 0}}, Room(0, 0, 0, 10), "BRICK");
    MW_AddSector(m, {{512, 0}, {512, 256}, {768, 256}, {768, 0}}, Room(0, 128), "BRICK");
    Control(m, 1024, 0, 0, 128);
    Executor(m, 1024, 0, 96, 5, 107, 10);
    m.things.push_back({64, 128, 0, 1, 7});
    return m;
}

const std::string &SpecialsArchive()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = T_ScratchFolder() + "/mapspecials.wad";
    wadwriter_t wad = WW_Begin("PWAD");
    const struct {
        int map;
        mapsource_t source;
    } maps[] = {{FLOOR_MAP, FloorMap()}, {CAMERA_MAP, CameraMap()}, {DOOR_MAP, DoorMap()}};
    for (const auto &e : maps) {
        std::string n = std::to_string(e.map);
        WW_AddText(wad, "MAP" + n + "D", "LEVEL " + n + "\nNEXTLEVEL = " + n + "\nSKYNUM = 1\n\n");
        EXPECT_TRUE(MW_AddMap(wad, e.source, "MAP" + n));
    }
    WW_AddText(wad, "SCR34077", "echo MARK-FLOOR\n");
    WW_AddText(wad, "SCR35088", "echo MARK-NOENEMY\n");
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

player_t *StartMap(int map)
{
    CVAR_Set(&cv_runscripts, "Yes");
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5", "-file", SpecialsArchive()}));
    D_AskMapChange(map, GT_COOP, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, map);
    player_t *p = &player_slots[0];
    EXPECT_NE(p->mo, nullptr);
    return p;
}

// Tics as the main loop runs them, with the console's queue between.
void RunTics(int n, const ticcmd_t &cmd = ticcmd_t{})
{
    for (int i = 0; i < n; i++) {
        T_RunTic(cmd);
        CMD_RunQueue();
    }
}

void PutAt(player_t *p, int x, int y)
{
    mobj_t *mo = p->mo;
    P_DetachFromMap(mo);
    mo->x = x * U;
    mo->y = y * U;
    mo->z = 0;
    mo->momx = mo->momy = mo->momz = 0;
    P_AttachToMap(mo);
    mo->floorz = 0;
}

sector_t *TaggedSector(int16_t tag)
{
    for (int32_t i = 0; i < num_sectors; i++)
        if (map_sectors[i].tag == tag)
            return &map_sectors[i];
    return nullptr;
}

TEST(MapSpecials, AFloorMoverArrivingRunsItsExecutorTagOnce)
{
    T_StartCapture(T_DEBUGLOG);
    StartMap(FLOOR_MAP);
    sector_t *target = TaggedSector(6);
    ASSERT_NE(target, nullptr);
    // The mover's line is 64 long: 8 units a tic, so 64 units in 8 tics.
    RunTics(40);
    std::string log = T_StopCapture();
    EXPECT_EQ(target->floorheight, 0);
    EXPECT_EQ(target->floordata, nullptr);
    EXPECT_EQ(T_CountLines(log, "MARK-FLOOR"), 1) << log;
}

TEST(MapSpecials, ACameraZoneSetsTheCameraHeightOnlyWhileInside)
{
    player_t *p = StartMap(CAMERA_MAP);
    const struct {
        int x;
        const char *printed; // the start of what `cam_height` prints (a saved
                             // value is written back as "%f")
    } steps[] = {
        {128, "\"cam_height\" is \"64\""},        // the start room
        {384, "\"cam_height\" is \"48\""},        // in the zone: its control floor
        {128, "\"cam_height\" is \"64.000000\""}, // out again: the saved height
    };
    for (const auto &s : steps) {
        PutAt(p, s.x, 128);
        RunTics(2);
        T_StartCapture(T_DEBUGLOG);
        CMD_RunNow("cam_height");
        std::string log = T_StopCapture();
        EXPECT_EQ(T_CountLines(log, s.printed), 1) << s.x << "\n" << log;
    }
}

TEST(MapSpecials, AWatcherOverAnAreaWithoutEnemiesRunsItsTagOnce)
{
    T_StartCapture(T_DEBUGLOG);
    StartMap(CAMERA_MAP);
    RunTics(20);
    std::string log = T_StopCapture();
    EXPECT_EQ(T_CountLines(log, "MARK-NOENEMY"), 1) << log;
}

TEST(MapSpecials, ADoorOpensWhenThePlayerStepsInFrontOfIt)
{
    player_t *p = StartMap(DOOR_MAP);
    sector_t *door = TaggedSector(10);
    ASSERT_NE(door, nullptr);
    RunTics(10);
    EXPECT_EQ(door->ceilingheight, 0) << "nobody on the step yet";
    // He walks east (his start faces east) until he stands on the step.
    ticcmd_t forward{};
    forward.forwardmove = 25;
    for (int i = 0; i < 200 && p->mo->x < 300 * U; i++)
        RunTics(1, forward);
    ASSERT_GE(p->mo->x, 300 * U);
    RunTics(60);
    EXPECT_EQ(door->ceilingheight, 128 * U);
}

// The shipped maps, started as a server starts them.
player_t *StartBaseMap(int map, int gametype)
{
    EXPECT_TRUE(T_StartGame({"-server", "-warp", "5"}));
    D_AskMapChange(map, gametype, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    EXPECT_EQ(current_map, map);
    player_t *p = &player_slots[0];
    EXPECT_NE(p->mo, nullptr);
    return p;
}

sector_t *SectorAt(int x, int y)
{
    subsector_t *ss = R_LocateSubsector(x * U, y * U);
    return ss ? ss->sector : nullptr;
}

// Puts him down on the floor of the sector at (x, y).
void StandAt(player_t *p, int x, int y)
{
    PutAt(p, x, y);
    sector_t *s = SectorAt(x, y);
    ASSERT_NE(s, nullptr);
    p->mo->z = p->mo->floorz = s->floorheight;
}

// MAP05's hall: cells of 128 from x 1408, rows from y 0.
constexpr int HALL_X = 1408, CELL = 128;
int CellX(int column)
{
    return HALL_X + CELL * column + CELL / 2;
}
int CellY(int row)
{
    return CELL * row + CELL / 2;
}

TEST(BaseMaps, Map05HallDoorOpensFromItsTriggerCell)
{
    player_t *p = StartBaseMap(5, GT_COOP);
    sector_t *door = SectorAt(CellX(2), CellY(3));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->ceilingheight, door->floorheight) << "closed at the start";
    StandAt(p, CellX(1), CellY(3));
    RunTics(70);
    // Its control sector's ceiling.
    EXPECT_EQ(door->ceilingheight, 128 * U);
}

TEST(BaseMaps, Map05HallLiftLowersToTheHall)
{
    StartBaseMap(5, GT_COOP);
    sector_t *lift = SectorAt(CellX(6), CellY(2));
    ASSERT_NE(lift, nullptr);
    fixed_t lowest = lift->floorheight;
    for (int i = 0; i < 200; i++) {
        RunTics(1);
        lowest = std::min(lowest, lift->floorheight);
    }
    // From 64 down to the floor below it, the hall's 0; its ceiling goes along.
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(lift->ceilingheight - lift->floorheight, 192 * U);
}

TEST(BaseMaps, Map05HallCrusherCrushesAPlayerUnderIt)
{
    player_t *p = StartBaseMap(5, GT_COOP);
    sector_t *crusher = SectorAt(CellX(0), CellY(3));
    ASSERT_NE(crusher, nullptr);
    StandAt(p, CellX(0), CellY(3));
    mobj_t *body = p->mo;
    bool crushed = false;
    for (int i = 0; i < 400 && !crushed; i++) {
        RunTics(1);
        crushed = p->playerstate != PST_LIVE || p->mo != body || body->health <= 0;
    }
    EXPECT_TRUE(crushed);
    EXPECT_LT(crusher->ceilingheight, 192 * U);
}

TEST(BaseMaps, Map05HallExitCellFinishesTheLevel)
{
    player_t *p = StartBaseMap(5, GT_COOP);
    EXPECT_EQ(p->exitcountdown, 0);
    StandAt(p, CellX(6), CellY(3));
    RunTics(2);
    EXPECT_GT(p->exitcountdown, 0);
}

TEST(BaseMaps, Map04PadTeleportsToTheWestMiddle)
{
    player_t *p = StartBaseMap(4, GT_MATCH);
    StandAt(p, 1280, 64);
    RunTics(3);
    // The destination (type 226) stands at (704, 384), facing east.
    EXPECT_EQ(p->mo->x, 704 * U);
    EXPECT_EQ(p->mo->y, 384 * U);
    EXPECT_EQ(p->mo->angle, 0u);
    EXPECT_EQ(SectorAt(704, 384)->tag, 31);
    // A warp that drops the momentum holds his input for 17 tics.
    EXPECT_GT(p->mo->reactiontime, 0);
    EXPECT_EQ(p->mo->momx, 0);
}

TEST(BaseMaps, Map04TeamDoorOpensOnlyForItsTeam)
{
    struct {
        int team;
        bool red_open, blue_open;
    } rows[] = {{1, true, false}, {2, false, true}};
    for (const auto &r : rows) {
        player_t *p = StartBaseMap(4, GT_CTF);
        sector_t *red = SectorAt(448, 784), *blue = SectorAt(2112, 784);
        ASSERT_NE(red, nullptr);
        ASSERT_NE(blue, nullptr);
        p->ctfteam = r.team;
        // The corridors behind both doors, one after the other.
        StandAt(p, 600, 900);
        RunTics(40);
        StandAt(p, 1950, 900);
        RunTics(40);
        EXPECT_EQ(red->ceilingheight > red->floorheight, r.red_open) << r.team;
        EXPECT_EQ(blue->ceilingheight > blue->floorheight, r.blue_open) << r.team;
    }
}

} // namespace
