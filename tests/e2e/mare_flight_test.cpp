// Mare flight through the real player think: the test room of map 5 made a
// mare level, with the axis, transfer points and capsules placed by each test.
#include "tests/support/capture.h"
#include "tests/support/tic_harness.h"

#include "core/cmd_buffer.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "game/g_game.h"
#include "net/d_netcmd.h"
#include "play/p_camera.h"
#include "play/p_level.h"
#include "play/p_maputl.h"
#include "play/p_mare.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_main.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// The axis sits in the middle of the 384 x 512 room; its 128-unit circle
// keeps clear of the walls.
constexpr fixed_t AXIS_X = 192 * FRACUNIT, AXIS_Y = 256 * FRACUNIT, RADIUS = 128 * FRACUNIT;

bool StartMareRoom()
{
    if (!T_StartGame({"-server", "-warp", "5"}))
        return false;
    D_AskMapChange(5, GT_COOP, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    if (!T_RunUntilState(GS_LEVEL, 3) || !player_slots[0].mo)
        return false;
    // The body's start-up pause (its reaction time) runs out first.
    while (player_slots[0].mo->reactiontime)
        T_RunTic(ticcmd_t{});
    // The next level load reads the header's level type again.
    level_type |= LT_MAREFLIGHT;
    devmode = 0;
    return true;
}

mobj_t *Place(fixed_t x, fixed_t y, int type, int number, int mare = 0)
{
    mobj_t *mo = P_NewObject(x, y, ONFLOORZ, type);
    mo->health = number;
    mo->threshold = mare;
    return mo;
}

mobj_t *PlaceAxis()
{
    mobj_t *axis = Place(AXIS_X, AXIS_Y, MT_AXIS, 1);
    axis->radius = RADIUS;
    return axis;
}

// A goal that still wants rings keeps mare 0 live.
void PlaceGoal()
{
    Place(AXIS_X, AXIS_Y + 200 * FRACUNIT, MT_MAREGOAL, 5);
}

// Puts the player on the west side of the circle, in the air.
void PutPlayerOnCircle()
{
    mobj_t *mo = player_slots[0].mo;
    P_DetachFromMap(mo);
    mo->x = AXIS_X - RADIUS;
    mo->y = AXIS_Y;
    mo->z = 32 * FRACUNIT;
    mo->momx = mo->momy = mo->momz = 0;
    P_AttachToMap(mo);
}

ticcmd_t Sideways()
{
    ticcmd_t cmd{};
    cmd.sidemove = 50; // flight direction 0: level along the circle
    return cmd;
}

TEST(MareFlight, MissingTransferPointsEndTheFlightWithAMessage)
{
    ASSERT_TRUE(StartMareRoom());
    PlaceGoal();
    PlaceAxis();
    PutPlayerOnCircle();
    player_t *p = &player_slots[0];
    Place(p->mo->x, p->mo->y, MT_MARECAPSULE, 10);
    P_EnterFlightMode(p, 10);
    ASSERT_EQ(p->flightmode, 1);
    T_StartCapture(T_STDERR);
    T_RunTic(Sideways());
    std::string err = T_StopCapture();
    // Every machine ends this player's flight alike; the program goes on.
    EXPECT_NE(err.find("Mare does not form a complete circuit!\n"), std::string::npos) << err;
    EXPECT_EQ(p->flightmode, 0);
    EXPECT_EQ(p->mo->target, nullptr);
    EXPECT_EQ(p->ringdrain, 1);
}

TEST(MareFlight, DeveloperModeNamesTheMareOnEntry)
{
    ASSERT_TRUE(StartMareRoom());
    PlaceGoal();
    mobj_t *axis = PlaceAxis();
    Place(AXIS_X + RADIUS, AXIS_Y, MT_AXISTRANSFER, 1);
    PutPlayerOnCircle();
    player_t *p = &player_slots[0];
    devmode = 1;
    T_StartCapture(T_STDERR);
    P_EnterFlightMode(p, 10);
    std::string err = T_StopCapture();
    devmode = 0;
    EXPECT_NE(err.find("Lowest mare found: 0\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Mare is 0\n"), std::string::npos) << err;
    EXPECT_EQ(p->mo->target, axis);
    EXPECT_EQ(p->mare, 0);
}

TEST(MareFlight, NoAxisIsReportedEachTic)
{
    ASSERT_TRUE(StartMareRoom());
    PlaceGoal();
    PutPlayerOnCircle();
    player_t *p = &player_slots[0];
    P_EnterFlightMode(p, 10);
    T_StartCapture(T_STDERR);
    T_RunTic(Sideways());
    std::string err = T_StopCapture();
    EXPECT_NE(err.find("No axis points found!\n"), std::string::npos) << err;
    EXPECT_EQ(p->flightmode, 1);
}

TEST(MareFlight, FlightCirclesTheAxisUntilTheTimeRunsOut)
{
    ASSERT_TRUE(StartMareRoom());
    PlaceGoal();
    PlaceAxis();
    // A one-axis circuit: the point closes the circle on the far side.
    Place(AXIS_X + RADIUS, AXIS_Y, MT_AXISTRANSFER, 1);
    PutPlayerOnCircle();
    player_t *p = &player_slots[0];
    P_EnterFlightMode(p, 2);
    EXPECT_GE(p->drillmeter, 800);
    double turned = 0, last = std::atan2(double(p->mo->y - AXIS_Y), double(p->mo->x - AXIS_X));
    int flown = 0;
    for (int i = 0; i < 75 && p->flightmode; i++, flown++) {
        T_RunTic(Sideways());
        const mobj_t *mo = p->mo;
        if (!p->flightmode)
            break;
        double dx = double(mo->x - AXIS_X), dy = double(mo->y - AXIS_Y);
        // He stays on the circle, within a unit of its radius.
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy) / FRACUNIT, RADIUS / FRACUNIT, 1.5) << i;
        double now = std::atan2(dy, dx), step = now - last;
        if (step > M_PI)
            step -= 2 * M_PI;
        if (step < -M_PI)
            step += 2 * M_PI;
        turned += std::fabs(step);
        last = now;
    }
    // Two seconds: one is taken at each 35th level tic, so the flight lasts
    // more than 35 tics and at most 70.
    EXPECT_GT(flown, 35);
    EXPECT_LE(flown, 70);
    EXPECT_EQ(p->flightmode, 0);
    // He went a good way round (more than a quarter circle).
    EXPECT_GT(turned, M_PI / 2);
}

// The room with a one-axis circuit and the player in flight on it.
player_t *FlyInRoom(int drillmeter)
{
    if (!StartMareRoom())
        return nullptr;
    PlaceGoal();
    PlaceAxis();
    Place(AXIS_X + RADIUS, AXIS_Y, MT_AXISTRANSFER, 1);
    PutPlayerOnCircle();
    player_t *p = &player_slots[0];
    p->drillmeter = drillmeter;
    P_EnterFlightMode(p, 60);
    return p;
}

// A splash (type 70) at the water top every fifth tic while the top meets his body.
TEST(MareFlight, WaterRunSplashesEveryFifthTicWhileTheTopMeetsHisBody)
{
    player_t *p = FlyInRoom(800);
    ASSERT_NE(p, nullptr);
    mobj_t *mo = p->mo;
    struct {
        fixed_t top; // against his bottom
        int32_t tic;
        bool splash;
    } cases[] = {
        {0, 100, true},                      // at his bottom
        {mo->height, 100, true},             // at his top
        {mo->height / 2, 101, false},        // not a fifth tic
        {-FRACUNIT, 105, false},             // below him
        {mo->height + FRACUNIT, 105, false}, // over his head
    };
    int32_t kept = leveltime;
    for (const auto &c : cases) {
        auto splashes = [] {
            int n = 0;
            for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
                if (t->function == P_ObjectTic && reinterpret_cast<mobj_t *>(t)->type == 70)
                    n++;
            return n;
        };
        int before = splashes();
        mo->watertop = mo->z + c.top;
        leveltime = c.tic;
        P_WaterRunSplash(p);
        EXPECT_EQ(splashes() - before, c.splash ? 1 : 0) << c.top / FRACUNIT << " tic " << c.tic;
    }
    leveltime = kept;
}

TEST(MareFlight, EntryRaisesALowDrillMeterOnly)
{
    struct {
        int before, after;
    } const cases[] = {{0, 800}, {799, 800}, {1000, 1000}};
    for (const auto &c : cases) {
        player_t *p = FlyInRoom(c.before);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->drillmeter, c.after) << c.before;
    }
}

TEST(MareFlight, DrillMeterIsCappedAndEmptyingItBlocksTheDrill)
{
    player_t *p = FlyInRoom(0);
    ASSERT_NE(p, nullptr);
    ticcmd_t drill = Sideways();
    drill.buttons = BT_JUMP;
    // Above the cap it is cut to 1920, then a drilling tic takes one.
    p->drillmeter = 5000;
    T_RunTic(drill);
    EXPECT_EQ(p->drilling, 1);
    EXPECT_EQ(p->drillmeter, 1919);
    // The last unit starts the 70-tic cool-down, and the drill stops for it.
    p->drillmeter = 1;
    T_RunTic(drill);
    EXPECT_EQ(p->drillmeter, 0);
    EXPECT_EQ(p->drilldelay, 70);
    p->drillmeter = 100;
    for (int i = 0; i < 69; i++) {
        T_RunTic(drill);
        ASSERT_EQ(p->drilling, 0) << i;
    }
    T_RunTic(drill);
    EXPECT_EQ(p->drilling, 1);
}

TEST(MareFlight, BothCameraButtonsBrakeOncePerPress)
{
    // Without a move a positive speed first loses 25, then a speed above 2000
    // is cut to a tenth; holding on does not brake again.
    struct {
        int speed;
        int after_first, after_second;
    } const cases[] = {{5000, 497, 472}, {1500, 1475, 1450}};
    for (const auto &c : cases) {
        player_t *p = FlyInRoom(0);
        ASSERT_NE(p, nullptr);
        p->speed = c.speed;
        ticcmd_t brake{};
        brake.buttons = BT_CAMLEFT | BT_CAMRIGHT;
        T_RunTic(brake);
        EXPECT_EQ(p->speed, c.after_first) << c.speed;
        T_RunTic(brake);
        EXPECT_EQ(p->speed, c.after_second) << c.speed;
        ASSERT_EQ(p->flightmode, 1);
    }
    CVAR_SetInt(CVAR_Lookup("cam_rotate"), 0);
}

// A lone axis numbered 2 with its behind point (2) at 135 degrees round the
// circle and its ahead point (3) at 225, both of the kind given; the player
// flies from the west point of the circle in the direction given.
player_t *FlyBetweenPoints(int type, int direction)
{
    if (!StartMareRoom())
        return nullptr;
    PlaceGoal();
    PlaceAxis()->health = 2;
    Place(AXIS_X - 90 * FRACUNIT, AXIS_Y + 90 * FRACUNIT, type, 2);
    Place(AXIS_X - 90 * FRACUNIT, AXIS_Y - 90 * FRACUNIT, type, 3);
    PutPlayerOnCircle();
    player_t *p = &player_slots[0];
    P_EnterFlightMode(p, 60);
    p->flyangle = direction;
    return p;
}

// Flight direction 0 (side move right) or 180 (side move left) held.
ticcmd_t Along(int direction)
{
    ticcmd_t cmd{};
    cmd.sidemove = direction ? -50 : 50;
    return cmd;
}

TEST(MareFlight, LineTransferPointsCarryTheFlightAlongTheirLine)
{
    player_t *p = FlyBetweenPoints(MT_AXISTRANSFERLINE, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->transferline, 1);
    ASSERT_NE(p->transfer1, nullptr);
    ASSERT_NE(p->transfer2, nullptr);
    EXPECT_EQ(p->transfer1->health, 2);
    EXPECT_EQ(p->transfer2->health, 3);
    // The line runs south from point 2 to point 3: flying forward keeps x
    // and takes y down, a tenth of v = speed / 50 units a tic.
    const mobj_t *mo = p->mo;
    fixed_t x0 = mo->x;
    int moving = 0;
    for (int i = 0; i < 300 && p->flightmode; i++) {
        fixed_t y = mo->y;
        T_RunTic(Along(0));
        if (!p->flightmode)
            break;
        EXPECT_NEAR(double(mo->x - x0) / FRACUNIT, 0, 1) << i;
        double dy = double(mo->y - y) / FRACUNIT;
        EXPECT_NEAR(dy, -p->speed / 500.0, 0.01) << i;
        if (dy < 0)
            moving++;
        // On the line, not round the circle: he never leaves the west half.
        ASSERT_LT(mo->x, AXIS_X - 100 * FRACUNIT) << i;
    }
    EXPECT_GT(moving, 20);
    // Past point 3 he left the line for an axis that does not exist.
    EXPECT_EQ(p->flightmode, 0);
    EXPECT_LT(mo->y, AXIS_Y - 90 * FRACUNIT);
}

TEST(MareFlight, MissingNextAxisEndsTheFlightWithItsErrorCode)
{
    // No axis 1 or 3: crossing either point finds no axis to go on to.
    struct {
        int type, direction;
        const char *message;
    } const cases[] = {
        {MT_AXISTRANSFER, 0, "Unable to find an axis - error code #1\n"},
        {MT_AXISTRANSFER, 180, "Unable to find an axis - error code #2\n"},
        {MT_AXISTRANSFERLINE, 0, "Unable to find an axis - error code #3\n"},
        {MT_AXISTRANSFERLINE, 180, "Unable to find an axis - error code #4\n"},
    };
    for (const auto &c : cases) {
        player_t *p = FlyBetweenPoints(c.type, c.direction);
        ASSERT_NE(p, nullptr);
        T_StartCapture(T_STDERR);
        for (int i = 0; i < 300 && p->flightmode; i++)
            T_RunTic(Along(c.direction));
        std::string err = T_StopCapture();
        EXPECT_EQ(p->flightmode, 0) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.message << err;
        EXPECT_EQ(err.find("circuit"), std::string::npos) << err;
    }
}

TEST(MareFlight, TrailedMarkerLeavesADotEverySecondStepTowardItsTarget)
{
    ASSERT_TRUE(StartMareRoom());
    mobj_t *to = Place(AXIS_X, AXIS_Y, MT_AXIS, 1);
    mobj_t *from = player_slots[0].mo;
    auto objects_of = [](int type) {
        std::vector<mobj_t *> found;
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
            if (t->function == P_ObjectTic && reinterpret_cast<mobj_t *>(t)->type == type)
                found.push_back(reinterpret_cast<mobj_t *>(t));
        return found;
    };
    size_t dots_before = objects_of(33).size(), marks_before = objects_of(74).size();
    P_SpawnTrailedMissile(from, to, from->z);
    std::vector<mobj_t *> marks = objects_of(74), dots = objects_of(33);
    ASSERT_EQ(marks.size(), marks_before + 1);
    const mobj_t *mark = marks.back();
    EXPECT_EQ(mark->fuse, 3);
    EXPECT_TRUE(mark->flags & OF_PASSTHROUGH);
    EXPECT_TRUE(mark->flags & OF_WEIGHTLESS);
    // 32 steps, a dot at each second one, all on the line toward the target.
    ASSERT_EQ(dots.size(), dots_before + 16);
    double lx = double(to->x - from->x), ly = double(to->y - from->y);
    double len = std::sqrt(lx * lx + ly * ly);
    for (size_t k = dots_before; k < dots.size(); k++) {
        double dx = double(dots[k]->x - from->x), dy = double(dots[k]->y - from->y);
        EXPECT_NEAR((dx * ly - dy * lx) / len / FRACUNIT, 0, 1) << k;
        EXPECT_GT(dx * lx + dy * ly, 0) << k;
    }
}

// The shipped mare map, its player past his start-up pause.
bool StartMap06()
{
    if (!T_StartGame({"-server", "-warp", "6"}))
        return false;
    D_AskMapChange(6, GT_COOP, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    if (!T_RunUntilState(GS_LEVEL, 3) || current_map != 6 || !player_slots[0].mo)
        return false;
    while (player_slots[0].mo->reactiontime)
        T_RunTic(ticcmd_t{});
    return true;
}

// The mare objects of the shipped mare map, found by their numbers.
TEST(MareFlight, Map06FlightChangesAxisAtTheCrossing)
{
    ASSERT_TRUE(StartMap06());
    EXPECT_TRUE(level_type & LT_MAREFLIGHT);
    player_t *p = &player_slots[0];
    mobj_t *axis1 = P_FindAxisPoint(0, 1), *axis2 = P_FindAxisPoint(0, 2);
    ASSERT_NE(axis1, nullptr);
    ASSERT_NE(axis2, nullptr);
    EXPECT_EQ(axis1->radius, 384 * FRACUNIT);
    EXPECT_TRUE(axis2->flags & OF_MAPOPTION);
    ASSERT_NE(P_FindMareObject(0, 1, MT_AXISTRANSFER), nullptr);
    mobj_t *goal = P_FindMareObject(0, 20, MT_MAREGOAL);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(P_LowestLiveMare(), 0);

    // The capsule's 60 seconds, as touching it gives them.
    P_EnterFlightMode(p, 60);
    ASSERT_EQ(p->mo->target, axis1);
    T_StartCapture(T_STDERR);
    int first_on_2 = -1, back_on_1 = -1;
    for (int i = 0; i < 600 && back_on_1 < 0; i++) {
        T_RunTic(Sideways());
        ASSERT_EQ(p->flightmode, 1) << i;
        if (first_on_2 < 0 && p->mo->target == axis2)
            first_on_2 = i;
        if (first_on_2 >= 0 && p->mo->target == axis1)
            back_on_1 = i;
    }
    std::string err = T_StopCapture();
    EXPECT_GE(first_on_2, 0) << "never reached axis 2";
    EXPECT_GT(back_on_1, first_on_2) << "never came back to axis 1";
    EXPECT_EQ(err.find("circuit"), std::string::npos) << err;
    EXPECT_EQ(err.find("Unable to find"), std::string::npos) << err;
}

TEST(MareFlight, CameraWatchesTheAxisFrom320UnitsUp)
{
    ASSERT_TRUE(StartMap06());
    cvar_t *chase = CVAR_Lookup("chasecam");
    cvar_t *height = CVAR_Lookup("cam_height");
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(height, nullptr);
    CVAR_Set(chase, "On");
    player_t *p = &player_slots[0];
    P_EnterFlightMode(p, 60);
    // Without input he hangs on the floor at the west of circle 1, (256, 1024),
    // and the camera looks east at the axis from cam_dist behind him, 320
    // units over his eyes instead of cam_height's 64.
    for (int i = 0; i < 105; i++)
        T_RunTic(ticcmd_t{});
    ASSERT_EQ(p->flightmode, 1);
    const mobj_t *mo = p->mo;
    const camera_t &cam = chase_cameras[0];
    fixed_t dist = CVAR_Lookup("cam_dist")->value;
    fixed_t eyes = CVAR_Lookup("viewheight")->value * FRACUNIT;
    EXPECT_EQ(mo->x, 256 * FRACUNIT);
    EXPECT_LT(std::abs(cam.x - (mo->x - dist)), FRACUNIT);
    EXPECT_LT(std::abs(cam.y - mo->y), FRACUNIT);
    EXPECT_LT(std::abs(cam.z - (mo->z + eyes + 320 * FRACUNIT)), FRACUNIT);
    // The flight never writes the camera's variable.
    EXPECT_STREQ(height->text, height->defaultvalue);
}

TEST(MareFlight, PlacementModeAddsOneRingRecordPerPress)
{
    ASSERT_TRUE(StartMareRoom());
    PlaceGoal();
    PlaceAxis();
    Place(AXIS_X + RADIUS, AXIS_Y, MT_AXISTRANSFER, 1);
    PutPlayerOnCircle();
    player_t *p = &player_slots[0];
    P_EnterFlightMode(p, 10);
    ASSERT_EQ(p->flightmode, 1);
    // The placement mode belongs to single play.
    bool was_netgame = netgame, was_multiplayer = multiplayer;
    netgame = multiplayer = false;
    CMD_RunNow("objectplace on");
    ticcmd_t press = Sideways();
    press.buttons = BT_CAMRIGHT;
    struct {
        bool pressed;
        int32_t added; // records added by this tic
    } steps[] = {{true, 1}, {true, 0}, {false, 0}, {true, 1}};
    for (const auto &s : steps) {
        int32_t before = num_things;
        T_RunTic(s.pressed ? press : Sideways());
        ASSERT_EQ(num_things, before + s.added);
        if (!s.added)
            continue;
        const mapthing_t &t = map_things[num_things - 1];
        EXPECT_EQ(t.type, 2014);
        EXPECT_EQ(t.angle, 0);
        // The height above the floor in the upper bits, objflags (7) below.
        EXPECT_EQ(t.options & 15, 7);
        EXPECT_GT(t.options >> 4, 0); // he flies above the floor
        EXPECT_LT(t.options >> 4, 128);
        // The flight never runs out while placing.
        EXPECT_LE(p->flighttime, 3);
        EXPECT_GT(p->flighttime, 0);
    }
    CMD_RunNow("objectplace off");
    netgame = was_netgame;
    multiplayer = was_multiplayer;
}

} // namespace
