// The chase camera through the real start-up: it is placed at the console
// player, settles behind him and steps its rotation with the turning buttons.
#include "tests/support/tic_harness.h"

#include "core/cvar_vars.h"
#include "core/m_random.h"
#include "game/g_game.h"
#include "net/d_netcmd.h"
#include "play/p_camera.h"
#include "play/p_level.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_main.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace
{

// Map 5, the test room, in single play with the chase camera on.
bool StartWithCamera()
{
    if (!T_StartGame({"-server", "-warp", "5"}))
        return false;
    cvar_t *chase = CVAR_Lookup("chasecam");
    if (!chase)
        return false;
    D_AskMapChange(5, GT_COOP, game_skill, 1, 0, 0, 0);
    T_RunTic(ticcmd_t{});
    if (!T_RunUntilState(GS_LEVEL, 3) || !player_slots[0].mo)
        return false;
    // The level start leaves the camera variable as the configuration has it.
    CVAR_Set(chase, "On");
    return true;
}

TEST(ChaseCamera, SnapPutsTheCameraAtTheEyes)
{
    ASSERT_TRUE(StartWithCamera());
    const mobj_t *mo = player_slots[0].mo;
    camera_t cam{};
    P_SnapCameraToPlayer(&player_slots[0], &cam);
    EXPECT_EQ(cam.chase, 1);
    EXPECT_EQ(cam.x, mo->x);
    EXPECT_EQ(cam.y, mo->y);
    EXPECT_EQ(cam.z, mo->z + CVAR_Lookup("viewheight")->value * FRACUNIT);
    EXPECT_EQ(cam.angle, mo->angle);
    EXPECT_EQ(cam.radius, 20 * FRACUNIT);
    EXPECT_EQ(cam.height, 16 * FRACUNIT);
}

// Runs three seconds of the player standing with this facing.
void StandFacing(angle_t facing)
{
    ticcmd_t cmd{};
    cmd.angle = int16_t(facing >> 16);
    for (int i = 0; i < 105; i++)
        T_RunTic(cmd);
}

TEST(ChaseCamera, SettlesBehindAStandingPlayer)
{
    ASSERT_TRUE(StartWithCamera());
    // Start 1 stands at (64, 64) in the room; facing south the point 128
    // units behind him lies inside the room.
    StandFacing(ANG270);
    const mobj_t *mo = player_slots[0].mo;
    const camera_t &cam = chase_cameras[0];
    ASSERT_EQ(cam.chase, 1);
    // A quarter of the gap closes each tic, so three seconds bring the camera
    // to within a unit of the point cam_dist behind him along his facing.
    fixed_t dist = CVAR_Lookup("cam_dist")->value;
    fixed_t tx = mo->x - FixedProduct(dist, fine_cosine[mo->angle >> ANGLETOFINESHIFT]);
    fixed_t ty = mo->y - FixedProduct(dist, fine_sine[mo->angle >> ANGLETOFINESHIFT]);
    EXPECT_LT(std::abs(cam.x - tx), FRACUNIT);
    EXPECT_LT(std::abs(cam.y - ty), FRACUNIT);
    // 128 units away the body is no longer near the camera.
    EXPECT_FALSE(mo->flags2 & OF2_NEARCAMERA);
}

TEST(ChaseCamera, WallStopsTheCamera)
{
    ASSERT_TRUE(StartWithCamera());
    // Facing north from (64, 64) the point behind him is 64 units beyond the
    // room's south wall at y = 0: the camera stops with its 20-unit box
    // against the wall, between the wall and the player.
    StandFacing(ANG90);
    const mobj_t *mo = player_slots[0].mo;
    const camera_t &cam = chase_cameras[0];
    ASSERT_EQ(cam.chase, 1);
    EXPECT_GE(cam.y, cam.radius);
    EXPECT_LT(cam.y, mo->y);
    EXPECT_LT(std::abs(cam.x - mo->x), FRACUNIT);
}

TEST(ChaseCamera, TurningButtonsStepTheRotationAndWrap)
{
    ASSERT_TRUE(StartWithCamera());
    cvar_t *rotate = CVAR_Lookup("cam_rotate");
    ASSERT_NE(rotate, nullptr);
    struct {
        int before;
        uint8_t button;
        int after;
    } const cases[] = {
        {0, BT_CAMLEFT, 358},
        {10, BT_CAMLEFT, 8},
        {356, BT_CAMRIGHT, 358},
        {358, BT_CAMRIGHT, 0},
        {10, BT_CAMLEFT | BT_CAMRIGHT, 8},
    };
    for (const auto &c : cases) {
        CVAR_SetInt(rotate, c.before);
        ticcmd_t cmd{};
        cmd.buttons = c.button;
        T_RunTic(cmd);
        EXPECT_EQ(rotate->value, c.after) << c.before << " " << int(c.button);
    }
    CVAR_SetInt(rotate, 0);
}

TEST(ChaseCamera, AnalogCameraKeepsItsPlaceAsThePlayerTurns)
{
    ASSERT_TRUE(StartWithCamera());
    cvar_t *analog = CVAR_Lookup("analog");
    cvar_t *rotate = CVAR_Lookup("cam_rotate");
    ASSERT_NE(analog, nullptr);
    ASSERT_NE(rotate, nullptr);
    // Settled behind him while he faces south.
    StandFacing(ANG270);
    const camera_t &cam = chase_cameras[0];
    const mobj_t *mo = player_slots[0].mo;
    // With analog controls the camera chases along its own line to him, so
    // his turning east leaves it north of him, cam_dist away (the switch to
    // analog controls sets a distance of its own). A standing analog player
    // keeps his facing whatever the command's facing, so he is turned here.
    // Analog controls are a single-play setting (a net game turns them off),
    // and an earlier test of the process may have left a server game running.
    bool was_netgame = netgame;
    netgame = false;
    CVAR_Set(analog, "On");
    player_slots[0].mo->angle = 0;
    StandFacing(0);
    fixed_t dist = CVAR_Lookup("cam_dist")->value;
    EXPECT_EQ(mo->angle, 0u);
    EXPECT_LT(std::abs(cam.x - mo->x), FRACUNIT);
    EXPECT_LT(std::abs(cam.y - (mo->y + dist)), FRACUNIT);
    // The turning buttons turn that line instead of stepping cam_rotate.
    ticcmd_t left{};
    left.buttons = BT_CAMLEFT;
    for (int i = 0; i < 10; i++)
        T_RunTic(left);
    EXPECT_EQ(rotate->value, 0);
    EXPECT_GT(std::abs(cam.x - mo->x), 8 * FRACUNIT);
    CVAR_Set(analog, "Off");
    netgame = was_netgame;
}

TEST(ChaseCamera, AnalogCameraInAZoneTakesTheZoneRotation)
{
    ASSERT_TRUE(StartWithCamera());
    cvar_t *analog = CVAR_Lookup("analog");
    cvar_t *rotate = CVAR_Lookup("cam_rotate");
    ASSERT_NE(analog, nullptr);
    ASSERT_NE(rotate, nullptr);
    StandFacing(ANG270);
    bool was_netgame = netgame;
    netgame = false;
    CVAR_Set(analog, "On");
    // A zone holds a save and has set cam_rotate to 180: the camera looks
    // west along it from cam_dist east of him, whatever his facing, and a
    // turning button only turns it for the tic it is held.
    camzone_saved_rotate[0] = 0;
    CVAR_SetInt(rotate, 180);
    StandFacing(0);
    ticcmd_t left{};
    left.buttons = BT_CAMLEFT;
    T_RunTic(left);
    StandFacing(0);
    const camera_t &cam = chase_cameras[0];
    const mobj_t *mo = player_slots[0].mo;
    fixed_t dist = CVAR_Lookup("cam_dist")->value;
    EXPECT_LT(std::abs(cam.x - (mo->x + dist)), FRACUNIT);
    EXPECT_LT(std::abs(cam.y - mo->y), FRACUNIT);
    EXPECT_LT(std::abs(int32_t(cam.angle - ANG180)), int32_t(ANG90 / 90));
    EXPECT_EQ(rotate->value, 180);
    camzone_saved_rotate[0] = CAMZONE_NOSAVE;
    CVAR_SetInt(rotate, 0);
    CVAR_Set(analog, "Off");
    netgame = was_netgame;
}

TEST(ChaseCamera, AimStaysWithinTheRenderersLimit)
{
    ASSERT_TRUE(StartWithCamera());
    StandFacing(ANG90);
    const mobj_t *mo = player_slots[0].mo;
    camera_t &cam = chase_cameras[0];
    // Over the point 64 units ahead of him the look point lies straight
    // down; an aim already at the software limit stays there, while the
    // other renderers' limit of 0x3FFFFFFF lets it move an eighth of the
    // way on: -0x30000000 - (0x3FFFFFFF - 0x30000000) / 8.
    struct {
        int renderer;
        int32_t want;
    } const cases[] = {{RENDER_SOFTWARE, -0x30000000}, {RENDER_OPENGL, -0x31FFFFFF}};
    int was_renderer = render_system;
    for (const auto &c : cases) {
        render_system = c.renderer;
        cam.x = mo->x;
        cam.y = mo->y + 64 * FRACUNIT;
        cam.z = mo->z + 100 * FRACUNIT;
        cam.momx = cam.momy = cam.momz = 0;
        cam.aiming = angle_t(-0x30000000);
        ticcmd_t cmd{};
        cmd.angle = int16_t(ANG90 >> 16);
        T_RunTic(cmd);
        EXPECT_EQ(int32_t(cam.aiming), c.want) << c.renderer;
    }
    render_system = was_renderer;
}

TEST(ChaseCamera, SolidBlockBetweenCameraAndPlayerSendsItBack)
{
    ASSERT_TRUE(StartWithCamera());
    // A solid block from 0 to 32 units in the first pool (1024..1280 x
    // 0..256, floor -32): the player stands on it, the camera sits under it.
    sector_t *pool = R_LocateSubsector(1152 * FRACUNIT, 128 * FRACUNIT)->sector;
    ASSERT_EQ(pool->floorheight, -32 * FRACUNIT);
    fixed_t top = 32 * FRACUNIT, bottom = 0;
    fof_t block{};
    block.top_height = &top;
    block.bottom_height = &bottom;
    block.flags = FOF_EXISTS | FOF_SOLID | FOF_SIDES | FOF_PLANES;
    fof_t *before = pool->ffloors;
    block.next = before;
    pool->ffloors = &block;
    mobj_t *mo = player_slots[0].mo;
    P_DetachFromMap(mo);
    mo->x = 1152 * FRACUNIT;
    mo->y = 160 * FRACUNIT;
    mo->z = 32 * FRACUNIT;
    mo->momx = mo->momy = mo->momz = 0;
    P_AttachToMap(mo);
    camera_t *cam = &chase_cameras[0];
    cam->chase = 1;
    cam->x = mo->x;
    cam->y = 96 * FRACUNIT;
    cam->z = -30 * FRACUNIT;
    cam->momx = cam->momy = cam->momz = 0;
    cam->subsector = R_LocateSubsector(cam->x, cam->y);
    P_UpdateChaseCamera(&player_slots[0], cam, 0);
    pool->ffloors = before;
    EXPECT_EQ(cam->x, mo->x);
    EXPECT_EQ(cam->y, mo->y);
    EXPECT_EQ(cam->z, mo->z + CVAR_Lookup("viewheight")->value * FRACUNIT);
}

// The player's position and momentum after each tic of the same commands.
std::vector<std::array<int64_t, 7>> TraceWithChaseCamera(const char *chasecam)
{
    T_StartGame({"-server", "-warp", "5"});
    M_SetRandomIndex(0);
    total_play_time = 0;
    paused = true;
    T_StartGame({"-server", "-warp", "5"});
    CVAR_Set(CVAR_Lookup("chasecam"), chasecam);
    std::vector<std::array<int64_t, 7>> trace;
    for (int i = 0; i < 350; i++) {
        ticcmd_t cmd{};
        cmd.forwardmove = int8_t((i / 35) % 3 == 0 ? 50 : 25);
        cmd.angle = int16_t(i * 96);
        cmd.buttons = uint8_t((i % 50 == 10 ? BT_JUMP : 0) | (i % 70 < 20 ? BT_CAMLEFT : 0));
        T_RunTic(cmd);
        const mobj_t *mo = player_slots[0].mo;
        trace.push_back({mo->x, mo->y, mo->z, mo->momx, mo->momy, mo->momz, int64_t(mo->angle)});
    }
    return trace;
}

TEST(ChaseCamera, OnAndOffGiveTheSamePlayerTrace)
{
    ASSERT_TRUE(T_StartGame({"-server", "-warp", "5"}));
    auto off = TraceWithChaseCamera("Off");
    auto on = TraceWithChaseCamera("On");
    ASSERT_EQ(off.size(), on.size());
    for (size_t i = 0; i < off.size(); i++) {
        ASSERT_EQ(off[i], on[i]) << "tic " << i;
    }
    EXPECT_NE(off.front(), off.back());
    CVAR_SetInt(CVAR_Lookup("cam_rotate"), 0);
}

} // namespace
