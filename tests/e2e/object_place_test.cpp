// The object-placement mode and waypoint tracks through the real start-up:
// selecting, placing, deleting and writing map things, the map-thing links
// across the array's growth, and a ride along a track of waypoints.
#include "tests/support/capture.h"
#include "tests/support/run_program.h"
#include "tests/support/tic_harness.h"
#include "tools/ww_mapwriter.h"
#include "tools/ww_wadwriter.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/w_wad.h"
#include "net/d_netcmd.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_map.h"
#include "play/p_mobj.h"
#include "play/p_objplace.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/p_waypoint.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int TRACK_MAP = 13; // a hall with a track-entry sector
constexpr int TRACK = 5;      // the track number line 18 gives (|dy|)

ticcmd_t Buttons(uint8_t buttons)
{
    ticcmd_t c{};
    c.buttons = buttons;
    return c;
}

void Console(const char *text)
{
    CMD_RunNow(text);
}

// The placement mode is for single play; an earlier start-up of this
// process may have left a net game's flags.
bool saved_netgame, saved_multiplayer;

player_t *StartPlacing()
{
    EXPECT_TRUE(T_StartGame({"-warp", "5"}));
    saved_netgame = netgame;
    saved_multiplayer = multiplayer;
    netgame = multiplayer = false;
    D_AskMapChange(5, GT_COOP, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    EXPECT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    Console("objectplace on");
    Console("snapto Off");
    Console("grid 0");
    Console("speed 1");
    Console("mapthingnum 0");
    player_t *p = &player_slots[0];
    EXPECT_NE(p->mo, nullptr);
    p->mo->reactiontime = 0; // the start wait skips the movement steps
    T_RunTic(ticcmd_t{});
    p->placetype = 0;
    return p;
}

void StopPlacing()
{
    Console("objectplace off");
    netgame = saved_netgame;
    multiplayer = saved_multiplayer;
}

int TypeOfThingNumber(int number)
{
    for (int t = 0; t < NUMMOBJTYPES; t++)
        if (mobjtype_table[t].doomednum == number)
            return t;
    return -1;
}

// Every object's spawn thing lies in the array and names the object back,
// and every record's object names the record.
void ExpectLinksInArray()
{
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        const mobj_t *m = reinterpret_cast<const mobj_t *>(t);
        if (!m->spawnpoint)
            continue;
        ASSERT_GE(m->spawnpoint, map_things);
        ASSERT_LT(m->spawnpoint, map_things + num_things);
    }
    for (int32_t i = 0; i < num_things; i++) {
        const mobj_t *m = map_things[i].mobj;
        if (m && P_ObjectPresent(m) && m->state != &state_table[S_VANISH]) {
            EXPECT_EQ(m->spawnpoint, &map_things[i]) << i;
        }
    }
    for (const mapthing_t *s : player_starts) {
        if (!s)
            continue;
        EXPECT_GE(s, map_things);
        EXPECT_LT(s, map_things + num_things);
    }
}

long FileSize(const char *path)
{
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return -1;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fclose(f);
    return n;
}

TEST(ObjectPlace, CameraRightSelectsAndFirePlacesOneMoreThing)
{
    player_t *p = StartPlacing();
    int32_t before = num_things;
    T_StartCapture(T_STDERR);
    T_RunTic(Buttons(BT_CAMRIGHT));
    T_RunTic(ticcmd_t{});
    T_RunTic(Buttons(BT_FIRE));
    std::string err = T_StopCapture();
    int type = p->placetype;
    ASSERT_TRUE(P_PlaceTypeSelectable(type));
    int number = mobjtype_table[type].doomednum;
    EXPECT_NE(err.find("Current mapthing is " + std::to_string(number) + "\n"), std::string::npos)
        << err;
    ASSERT_EQ(num_things, before + 1);
    const mapthing_t &t = map_things[num_things - 1];
    EXPECT_EQ(t.type, number);
    const mobj_t *mo = p->mo;
    EXPECT_EQ(t.x, mo->x >> FRACBITS);
    EXPECT_EQ(t.y, mo->y >> FRACBITS);
    // Resting on the floor: height 0, and the option bits of objflags (7).
    int32_t h = int32_t((int64_t(mo->z) - mo->subsector->sector->floorheight) / FRACUNIT);
    EXPECT_EQ(t.options, (h << 4) + 7);
    ASSERT_NE(t.mobj, nullptr);
    EXPECT_EQ(t.mobj->type, type);
    EXPECT_EQ(t.mobj->spawnpoint, &t);
    char line[128];
    std::snprintf(line, sizeof line, "Placed object type %d at %d, %d, %d, %d\n", number, t.x, t.y,
                  int(t.mobj->z >> FRACBITS), t.angle);
    EXPECT_NE(err.find(line), std::string::npos) << err;
    ExpectLinksInArray();

    // A held fire places once; the written lump is one record longer.
    T_RunTic(Buttons(BT_FIRE));
    EXPECT_EQ(num_things, before + 1);
    std::remove("newthings.lmp");
    Console("writethings");
    long things_lump = long(W_LumpSize(maplumpnum + ML_THINGS));
    EXPECT_EQ(FileSize("newthings.lmp"), things_lump + 10);
    StopPlacing();
}

TEST(ObjectPlace, HeightsOutsideTheOptionsAreRefused)
{
    struct {
        const char *speed;
        uint8_t button;
        bool placed;
        const char *message;
    } cases[] = {
        {"4096", BT_JUMP, false,
         "Sorry, you're too high to place this object (max: 4095 above bottom floor).\n"},
        {"4095", BT_JUMP, true, "Placed object type"},
        {"1", BT_USE, false,
         "Sorry, you're too low to place this object (min: 0 above bottom floor).\n"},
    };
    for (const auto &c : cases) {
        player_t *p = StartPlacing();
        T_RunTic(Buttons(BT_CAMRIGHT));
        T_RunTic(ticcmd_t{});
        ASSERT_TRUE(P_ObjectPresent(p->mo->target));
        ASSERT_FALSE(p->mo->target->flags & (OF_BOSSTYPE | OF_SPAWNCEILING));
        // Start on the floor, then one tic that moves and fires.
        P_RelocateObject(p->mo, p->mo->x, p->mo->y, p->mo->subsector->sector->floorheight);
        Console((std::string("speed ") + c.speed).c_str());
        int32_t before = num_things;
        T_StartCapture(T_STDERR);
        T_RunTic(Buttons(uint8_t(c.button | BT_FIRE)));
        std::string err = T_StopCapture();
        EXPECT_EQ(num_things, before + (c.placed ? 1 : 0)) << c.speed;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        if (c.placed) {
            EXPECT_EQ(map_things[num_things - 1].options, int16_t((4095 << 4) + 7));
        }
        StopPlacing();
    }
}

// A real tic with the taunt button held: the tic runner keeps the button for
// the placement cursor, which deletes with it.
void TauntTic(player_t *p)
{
    T_RunTic(Buttons(BT_TAUNT));
    EXPECT_TRUE(p->cmd.buttons & BT_TAUNT) << "the placement cursor sees the taunt button";
}

TEST(ObjectPlace, TauntDeletesOnlyObjectsThatCameFromAThing)
{
    player_t *p = StartPlacing();
    T_RunTic(Buttons(BT_CAMRIGHT));
    T_RunTic(ticcmd_t{});
    T_RunTic(Buttons(BT_FIRE));
    int32_t with_placed = num_things;
    mobj_t *placed = map_things[num_things - 1].mobj;
    ASSERT_NE(placed, nullptr);
    int ring = TypeOfThingNumber(2014);
    ASSERT_GE(ring, 0);
    // Away from what was placed, over a ring that no thing placed.
    P_RelocateObject(p->mo, p->mo->x + 64 * FRACUNIT, p->mo->y, p->mo->z);
    mobj_t *loose = P_NewObject(p->mo->x, p->mo->y, p->mo->z, ring);
    T_StartCapture(T_STDERR);
    TauntTic(p);
    std::string err = T_StopCapture();
    EXPECT_NE(err.find("You cannot delete this item because it doesn't have a mapthing!\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("Deleting...\n"), std::string::npos) << err;
    EXPECT_EQ(num_things, with_placed);
    EXPECT_TRUE(P_ObjectPresent(loose));
    EXPECT_NE(loose->state, &state_table[S_VANISH]);
    P_RemoveWithoutRespawn(loose);

    // Back over the placed object: it vanishes and its record leaves the array.
    P_RelocateObject(p->mo, placed->x, placed->y, placed->z);
    T_StartCapture(T_STDERR);
    TauntTic(p);
    err = T_StopCapture();
    EXPECT_NE(err.find("Deleting...\nDeleted.\n"), std::string::npos) << err;
    EXPECT_EQ(num_things, with_placed - 1);
    // Vanishing within the same tic retires it; the record stays readable
    // until the next world tic frees it.
    EXPECT_TRUE(!P_ObjectPresent(placed) || placed->state == &state_table[S_VANISH]);
    EXPECT_EQ(placed->spawnpoint, nullptr);
    ExpectLinksInArray();
    StopPlacing();
}

// Outside the placement mode the tic runner still takes the taunt button away.
TEST(ObjectPlace, TauntButtonReachesOnlyThePlacementCursor)
{
    player_t *p = StartPlacing();
    T_RunTic(Buttons(BT_TAUNT | BT_FIRE));
    EXPECT_EQ(p->cmd.buttons, BT_TAUNT | BT_FIRE);
    StopPlacing();
    T_RunTic(Buttons(BT_TAUNT | BT_FIRE));
    EXPECT_EQ(p->cmd.buttons, BT_FIRE);
}

// The cursor flies through the level as an editor: touching a ring collects
// nothing and no damage lands on it or on anything else until it is off again.
TEST(ObjectPlace, NoPickupsOrDamageWhilePlacing)
{
    player_t *p = StartPlacing();
    int ring_type = TypeOfThingNumber(2014);
    ASSERT_GE(ring_type, 0);
    mobj_t *ring = P_NewObject(p->mo->x, p->mo->y, p->mo->z, ring_type);
    mobj_t *other = P_NewObject(p->mo->x + 128 * FRACUNIT, p->mo->y, p->mo->z, ring_type);
    other->flags |= OF_DAMAGEABLE;
    const int rings = p->rings, health = p->mo->health, other_health = other->health;
    p->powers[PW_FLASHING] = 0;
    p->powers[PW_INVULNERABILITY] = 0;

    P_HandleTouch(ring, p->mo, 0);
    EXPECT_EQ(p->rings, rings);
    EXPECT_NE(ring->state, &state_table[S_VANISH]);
    EXPECT_EQ(P_InflictDamage(p->mo, other, other, 1), 0);
    EXPECT_EQ(p->mo->health, health);
    EXPECT_EQ(P_InflictDamage(other, p->mo, p->mo, 1), 0);
    EXPECT_EQ(other->health, other_health);
    T_RunTics(std::vector<ticcmd_t>(3, ticcmd_t{}));
    EXPECT_EQ(p->rings, rings);
    EXPECT_EQ(p->mo->health, health);

    // The same touch with the mode off collects the ring.
    StopPlacing();
    P_HandleTouch(ring, p->mo, 0);
    EXPECT_EQ(p->rings, rings + 1);
    EXPECT_EQ(ring->state, &state_table[S_VANISH]);
    P_RemoveWithoutRespawn(other);
}

TEST(ObjectPlace, LinksFollowTheArrayAsItGrowsAndShrinks)
{
    StartPlacing();
    StopPlacing();
    ASSERT_GE(num_things, 3);
    int32_t count = num_things;
    mapthing_t saved_last = map_things[count - 1];
    mapthing_t *fresh = P_AppendMapThing();
    EXPECT_EQ(num_things, count + 1);
    EXPECT_EQ(fresh, &map_things[count]);
    EXPECT_EQ(fresh->mobj, nullptr);
    ExpectLinksInArray();
    // Removing the first record moves the rest down by one.
    mobj_t *last_object = map_things[count - 1].mobj;
    P_RemoveMapThing(0);
    EXPECT_EQ(num_things, count);
    EXPECT_EQ(map_things[count - 2].x, saved_last.x);
    EXPECT_EQ(map_things[count - 2].type, saved_last.type);
    if (last_object) {
        EXPECT_EQ(last_object->spawnpoint, &map_things[count - 2]);
    }
    ExpectLinksInArray();
    // Out of range does nothing.
    P_RemoveMapThing(-1);
    P_RemoveMapThing(num_things);
    EXPECT_EQ(num_things, count);

    // A record whose object has left play names no object after the next
    // rebuild of the array.
    int32_t k = -1;
    for (int32_t i = 0; i < num_things && k < 0; i++)
        if (map_things[i].mobj && !map_things[i].mobj->player)
            k = i;
    ASSERT_GE(k, 0);
    P_RemoveWithoutRespawn(map_things[k].mobj);
    T_RunTic(ticcmd_t{});
    P_AppendMapThing();
    EXPECT_EQ(map_things[k].mobj, nullptr);
    ExpectLinksInArray();
}

TEST(ObjectPlace, SelectionSkipsTypesThatCannotBePlaced)
{
    struct {
        int type;
        bool selectable;
    } cases[] = {{20, false},  {23, false},  {24, false},  {58, false},  {65, false},
                 {98, false},  {154, false}, {167, false}, {176, false}, {181, false},
                 {192, false}, {226, false}, {242, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(P_PlaceTypeSelectable(c.type), c.selectable) << c.type;
    }
    for (int t = 0; t < NUMMOBJTYPES; t++)
        if (mobjtype_table[t].doomednum == -1) {
            EXPECT_FALSE(P_PlaceTypeSelectable(t)) << t;
        }

    // Down from type 1 the selection wraps to the top.
    player_t *p = StartPlacing();
    p->placetype = 1;
    T_RunTic(Buttons(BT_CAMLEFT));
    int want = PLACE_LASTTYPE;
    while (!P_PlaceTypeSelectable(want))
        want--;
    EXPECT_EQ(p->placetype, want);
    StopPlacing();
}

TEST(ObjectPlace, GridRoundsToTheNearestStep)
{
    StartPlacing();
    Console("grid 32");
    struct {
        int units;
        int want;
    } cases[] = {{47, 32}, {48, 64}, {0, 0}, {-16, 0}, {-17, -32}, {100, 96}};
    for (const auto &c : cases) {
        EXPECT_EQ(P_SnapToPlaceGrid(c.units * FRACUNIT), c.want * FRACUNIT) << c.units;
    }
    EXPECT_EQ(P_SnapToPlaceGrid(47 * FRACUNIT + 1), 32 * FRACUNIT);
    Console("grid 0");
    EXPECT_EQ(P_SnapToPlaceGrid(47 * FRACUNIT + 1), 47 * FRACUNIT + 1);
    StopPlacing();
}

// A hall 1024 long; the west end is the track entry (sector 998 or 999,
// tag 1) and a closed control sector holds line 18 tagged 1, whose |dy| is
// the track number and |dx| / 8 the speed (64 / 8 = 8 units a tic).
const std::string &TrackArchive()
{
    static std::string path;
    if (!path.empty())
        return path;
    path = T_ScratchFolder() + "/track.wad";
    wadwriter_t wad = WW_Begin("PWAD");
    WW_AddText(wad, "MAP13D", "LEVEL 13\nNEXTLEVEL = 13\nSKYNUM = 1\n\n");
    WW_AddText(wad, "MAP14D", "LEVEL 14\nNEXTLEVEL = 14\nSKYNUM = 1\n\n");
    for (int special : {998, 999}) {
        mapsource_t m;
        MW_AddSector(m, {{0, 0}, {0, 128}, {128, 128}, {128, 0}},
                     {0, 256, "METALF", "METALF", 192, int16_t(special), 1}, "BRICK");
        MW_AddSector(m, {{128, 0}, {128, 128}, {1024, 128}, {1024, 0}},
                     {0, 256, "METALF", "METALF", 192, 0, 0}, "BRICK");
        // A triangle, listed clockwise, whose long side is the line.
        MW_AddSector(m, {{2000, 2000}, {2064, 2000 + TRACK}, {2064, 2000}},
                     {0, 128, "METALF", "METALF", 160, 0, 0}, "BRICK");
        int line = MW_FindLine(m, {2000, 2000}, {2064, 2000 + TRACK});
        EXPECT_GE(line, 0);
        m.lines[size_t(line)].special = 18;
        m.lines[size_t(line)].tag = 1;
        m.things.push_back({64, 64, 0, 1, 7});
        EXPECT_TRUE(MW_AddMap(wad, m, special == 998 ? "MAP13" : "MAP14"));
    }
    EXPECT_TRUE(WW_WriteFile(wad, path));
    return path;
}

mobj_t *Waypoint(int x, int number)
{
    mobj_t *w = P_NewObject(x * FRACUNIT, 64 * FRACUNIT, 0, MT_TRACKWAYPOINT);
    w->threshold = TRACK;
    w->health = number;
    return w;
}

TEST(WaypointTrack, RideFindsEachWaypointAndReleasesAtTheEnd)
{
    struct {
        int map;
        int want_first, want_second; // the numbers found in turn
    } cases[] = {
        {TRACK_MAP, 1, 2},     // entered at number 0, walking up
        {TRACK_MAP + 1, 1, 0}, // entered at the highest, walking down
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(T_StartGame({"-warp", "5", "-file", TrackArchive()}));
        D_AskMapChange(c.map, GT_COOP, game_skill, 1, 0, 0, 0);
        T_RunTic(ticcmd_t{});
        ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
        ASSERT_EQ(current_map, c.map);
        // Numbers 0, 1 and 2 eastward along the hall, ahead of the player.
        Waypoint(256, 0);
        Waypoint(512, 1);
        Waypoint(768, 2);
        player_t *p = &player_slots[0];
        devmode = 1;
        T_StartCapture(T_STDERR);
        bool released = false;
        bool rode = false;
        for (int tic = 0; tic < 400 && !released; tic++) {
            T_RunTic(ticcmd_t{});
            rode = rode || (p->mo->target && p->mo->target->type == MT_TRACKWAYPOINT);
            released = rode && !p->mo->target;
        }
        std::string err = T_StopCapture();
        devmode = 0;
        EXPECT_TRUE(rode) << err;
        EXPECT_TRUE(released) << err;
        for (int n : {c.want_first, c.want_second}) {
            std::string found = "Found waypoint (sequence " + std::to_string(TRACK) + ", number " +
                                std::to_string(n) + ").\n";
            EXPECT_NE(err.find(found), std::string::npos) << err;
        }
        EXPECT_LT(err.find("Found waypoint (sequence " + std::to_string(TRACK) + ", number " +
                           std::to_string(c.want_first) + ")"),
                  err.find("Found waypoint (sequence " + std::to_string(TRACK) + ", number " +
                           std::to_string(c.want_second) + ")"));
        EXPECT_NE(err.find("Next waypoint not found, releasing from track...\n"), std::string::npos)
            << err;
    }
}

TEST(WaypointTrack, RouteFollowingAimsAtTheNextWaypointOfTheRoute)
{
    ASSERT_TRUE(T_StartGame({"-warp", "5", "-file", TrackArchive()}));
    D_AskMapChange(TRACK_MAP, GT_COOP, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    ASSERT_TRUE(T_RunUntilState(GS_LEVEL, 3));
    player_t *p = &player_slots[0];
    auto circuit = [](int x, int route, int number) {
        mobj_t *w = P_NewObject(x * FRACUNIT, 64 * FRACUNIT, 0, MT_WAYPOINT);
        w->threshold = route;
        w->health = number;
        return w;
    };
    mobj_t *near0 = circuit(int(p->mo->x >> FRACBITS) + 100, 0, 0); // within 142
    mobj_t *far1 = circuit(900, 0, 1);
    circuit(600, 1, 1); // another route's
    p->boardclass = 0;
    p->powers[PW_NEXTWAYPOINT] = 0;
    P_FollowWaypointObjects(p);
    // Close to number 0: the route moves on to number 1.
    EXPECT_EQ(p->powers[PW_NEXTWAYPOINT], 1);
    ASSERT_NE(p->mo->target, nullptr);
    EXPECT_EQ(p->mo->target->threshold, 0);
    (void)near0;
    P_FollowWaypointObjects(p);
    EXPECT_EQ(p->mo->target, far1);
    EXPECT_EQ(p->mo->tracer, far1);
    EXPECT_EQ(p->powers[PW_NEXTWAYPOINT], 1); // far1 is far away
    // Facing east, toward it.
    EXPECT_EQ(p->mo->angle, 0u);
    p->mo->target = p->mo->tracer = nullptr;
}

} // namespace
