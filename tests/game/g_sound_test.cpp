/*
 * Checks where sound is heard from for the player on screen. A rig puts a body and a chase camera
 * at different places and angles and binds the sound hooks, and the test asks the listener hook
 * twice, with the camera switched on and then off. The camera's own chase flag stays set
 * throughout, so the console variable alone makes the difference.
 */
#include "game/g_sound.h"

#include "core/m_flags.h"

#include "play/p_camera.h"
#include "play/p_game.h"
#include "play/p_mobj.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "sound/s_sound.h"

#include <gtest/gtest.h>

namespace
{

struct ListenerRig {
    mobj_t body{};
    // The member initializers run before the constructor body, so these hold the values from
    // before the rig changes them.
    gamestate_t state = gamestate;
    int chase = cv_chasecam.value, split = cv_splitscreen.value;
    mobj_t *was = player_slots[0].mo;
    angle_t aim = player_slots[0].aiming;
    camera_t cam = chase_cameras[0];

    ListenerRig()
    {
        G_BindSoundHooks();
        gamestate = GS_LEVEL;
        cv_splitscreen.value = 0;
        shown_player = 0;
        body.x = 100 * FRACUNIT;
        body.y = 200 * FRACUNIT;
        body.z = 8 * FRACUNIT;
        body.angle = ANG90;
        player_slots[0].mo = &body;
        chase_cameras[0] = camera_t{};
        chase_cameras[0].chase = 1;
        chase_cameras[0].x = -50 * FRACUNIT;
        chase_cameras[0].y = 60 * FRACUNIT;
        chase_cameras[0].z = 70 * FRACUNIT;
        chase_cameras[0].angle = ANG180;
        chase_cameras[0].aiming = 0x01000000;
        player_slots[0].aiming = 0x02000000;
    }
    ~ListenerRig()
    {
        gamestate = state;
        cv_chasecam.value = chase;
        cv_splitscreen.value = split;
        // The slot points into this rig, so the old pointer has to go back before the body is
        // destroyed.
        player_slots[0].mo = was;
        player_slots[0].aiming = aim;
        chase_cameras[0] = cam;
    }
};

} // namespace

TEST(GameSound, ShownPlayerHearsFromTheChaseCameraOnlyWhileItIsOn)
{
    ListenerRig rig;
    soundlistener_t out[2]{};

    cv_chasecam.value = 1;
    ASSERT_EQ(sound_hooks.listeners(out), 1);
    EXPECT_EQ(out[0].mo, &rig.body);
    EXPECT_EQ(out[0].x, -50 * FRACUNIT);
    EXPECT_EQ(out[0].y, 60 * FRACUNIT);
    EXPECT_EQ(out[0].z, 70 * FRACUNIT);
    EXPECT_EQ(out[0].angle, ANG180);
    EXPECT_EQ(out[0].aiming, angle_t(0x01000000));

    cv_chasecam.value = 0;
    ASSERT_EQ(sound_hooks.listeners(out), 1);
    EXPECT_EQ(out[0].x, 100 * FRACUNIT);
    EXPECT_EQ(out[0].y, 200 * FRACUNIT);
    EXPECT_EQ(out[0].z, 8 * FRACUNIT);
    EXPECT_EQ(out[0].angle, ANG90);
    EXPECT_EQ(out[0].aiming, angle_t(0x02000000));
}
