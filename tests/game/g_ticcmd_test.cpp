/*
 * Sets keys, axes and mouse motion by hand, builds tic commands from them and compares the
 * resulting fields. ResetInput puts the shared input globals into a known state, a case changes a
 * few of them, and G_SampleLocalCommand turns them into a command. View angles and held-key counts
 * carry over from one build to the next, so a case of several steps expects running totals. The
 * later tests cover the second player's controls and the console variables for axes and analog
 * mode.
 */
#include "core/m_flags.h"
#include "game/g_ticcmd.h"

#include "core/cvar_vars.h"
#include "game/d_main.h"
#include "game/g_input.h"
#include "net/d_clisrv.h"
#include "platform/i_joystick.h"
#include "platform/i_video.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace
{

// Every control this test reads gets one key of its own.
void BindTestKeys()
{
    std::memset(game_controls, 0, sizeof game_controls);
    game_controls[GC_FORWARD][0] = KEY_UPARROW;
    game_controls[GC_BACKWARD][0] = KEY_DOWNARROW;
    game_controls[GC_TURNLEFT][0] = KEY_LEFTARROW;
    game_controls[GC_TURNRIGHT][0] = KEY_RIGHTARROW;
    game_controls[GC_STRAFE][0] = KEY_ALT;
    game_controls[GC_STRAFELEFT][0] = ',';
    game_controls[GC_STRAFERIGHT][1] = '.'; // the second key of a control counts as well
    game_controls[GC_LOOKUP][0] = KEY_PGUP;
    game_controls[GC_LOOKDOWN][0] = KEY_PGDN;
    game_controls[GC_JUMP][0] = KEY_SPACE;
}

void ResetInput()
{
    BindTestKeys();
    std::memset(key_down, 0, sizeof key_down);
    std::memset(joy_axes, 0, sizeof joy_axes);
    // The turning cases count held tics from zero, so what earlier builds left behind has to go
    // before each case.
    G_ClearLocalInputState();
    local_angle = 0;
    local_aiming = 0;
    joy_digital = false;
    cv_use_joystick.value = 0;
    cv_analog.value = 0;
    cv_alwaysmlook.value = 0;
    cv_mousemove.value = 0;
    cv_joyaxis_turn.value = 1; // X-Axis: pair 0, x
    cv_joyaxis_move.value = 2; // Y-Axis: pair 0, y
    cv_joyaxis_look.value = 0;
    cv_joyaxis_side.value = 3; // Z-Axis: pair 1, x
    kart_mode = 0;
    flat_level_mode = 0;
    render_system = 1;
    player_slots[0] = player_t{};
}

// Key changes stay in force for later steps, since key_down is reset only between cases. The angle
// is the total so far, not the turn of this build alone.
struct step_t {
    std::vector<int> press, release; // key changes before this build
    int realtics;
    int forward, side, angle, aiming; // the built command's fields
};

struct ticcmdcase_t {
    const char *what;
    std::function<void()> setup;
    std::vector<step_t> steps;
};

// n builds of one tic each, holding what setup pressed; the angle field
// after build k is the sum of the first k turn steps.
std::vector<step_t> Turning(int n, int sign, int realtics)
{
    std::vector<step_t> steps;
    int angle = 0, held = 0;
    // With one tic a build, five builds add up to 1600 and the sixth adds 1280, giving 2880. With
    // two tics a build, held runs 2, 4, 6 and the angle 320, 640, 1920. The size of a step does
    // not grow with realtics; only the count does.
    for (int k = 0; k < n; k++) {
        held += realtics;
        angle += sign * (held > 5 ? 1280 : 320);
        steps.push_back({{}, {}, realtics, 0, 0, int16_t(angle), 0});
    }
    return steps;
}

std::vector<step_t> Looking(int key, int builds, int last_aiming)
{
    // Makes as many steps as builds says (for two or more), with the key pressed in the first and
    // held to the end. Each build adds 0x200 to the aiming field, so 0x3000 is reached at the
    // 24th, and 40 builds would run to 0x5000 if no limit stopped them. Only the last value is
    // checked.
    std::vector<step_t> steps;
    steps.push_back({{key}, {}, 1, 0, 0, 0, -1}); // -1: not checked
    for (int k = 2; k < builds; k++)
        steps.push_back({{}, {}, 1, 0, 0, 0, -1});
    steps.push_back({{}, {}, 1, 0, 0, 0, last_aiming});
    return steps;
}

// Setup runs once after the reset, and each step then gives one build. In the release case the
// first build covers six tics and goes straight to 1280, the released build leaves the angle
// alone, and the new press adds a slow 320, giving 1600. The command carries the high 16 bits of
// the aiming: a look step of 0x2000000 shows as 0x200, and -0x3FFFFFFF becomes -0x4000 because the
// shift rounds down.
const ticcmdcase_t ticcmd_cases[] = {
    {"forward held, then released",
     [] {},
     {{{KEY_UPARROW}, {}, 1, 50, 0, 0, 0}, {{}, {KEY_UPARROW}, 1, 0, 0, 0, 0}}},
    {"backward held", [] { key_down[KEY_DOWNARROW] = 1; }, {{{}, {}, 1, -50, 0, 0, 0}}},
    {"forward and backward together",
     [] { key_down[KEY_UPARROW] = key_down[KEY_DOWNARROW] = 1; },
     {{{}, {}, 1, 0, 0, 0, 0}}},
    {"turn left: 320 for five tics, then 1280", [] { key_down[KEY_LEFTARROW] = 1; },
     Turning(8, 1, 1)},
    {"turn right turns the other way", [] { key_down[KEY_RIGHTARROW] = 1; }, Turning(7, -1, 1)},
    {"two tics a build: the third build turns by 1280", [] { key_down[KEY_LEFTARROW] = 1; },
     Turning(3, 1, 2)},
    {"releasing the turn starts the count again",
     [] {},
     {{{KEY_LEFTARROW}, {}, 6, 0, 0, 1280, 0},
      {{}, {KEY_LEFTARROW}, 1, 0, 0, 1280, 0},
      {{KEY_LEFTARROW}, {}, 1, 0, 0, 1600, 0}}},
    {"strafe held makes the turn keys strafe",
     [] { key_down[KEY_ALT] = key_down[KEY_RIGHTARROW] = 1; },
     {{{}, {}, 1, 0, 50, 0, 0}}},
    {"side clamped at 50",
     [] { key_down[KEY_ALT] = key_down[KEY_RIGHTARROW] = key_down['.'] = 1; },
     {{{}, {}, 1, 0, 50, 0, 0}}},
    {"side clamped at -50",
     [] { key_down[KEY_ALT] = key_down[KEY_LEFTARROW] = key_down[','] = 1; },
     {{{}, {}, 1, 0, -50, 0, 0}}},
    {"forward plus a full analog axis clamped at 50",
     [] {
         // Negative values on this axis mean forward. The key gives 50 and the axis 49, so a sum
         // of 99 has to be cut to 50.
         cv_use_joystick.value = 1;
         key_down[KEY_UPARROW] = 1;
         joy_axes[0][1] = -1023; // 1023 * 50 / 1024 = 49 more forward
     },
     {{{}, {}, 1, 50, 0, 0, 0}}},
    {"backward plus a full analog axis clamped at -50",
     [] {
         cv_use_joystick.value = 1;
         key_down[KEY_DOWNARROW] = 1;
         joy_axes[0][1] = 1023;
     },
     {{{}, {}, 1, -50, 0, 0, 0}}},
    {"analog axis alone",
     [] { cv_use_joystick.value = 1, joy_axes[0][1] = -512; },
     {{{}, {}, 1, 25, 0, 0, 0}}},
    {"kart mode: strafe keys do nothing, turn keys still turn",
     [] { kart_mode = 1, key_down['.'] = key_down[KEY_LEFTARROW] = 1; },
     {{{}, {}, 1, 0, 0, 320, 0}}},
    {"software renderer: aiming up stops at 0x3000", [] {}, Looking(KEY_PGUP, 40, 0x3000)},
    {"software renderer: aiming down stops at -0x3000", [] {}, Looking(KEY_PGDN, 40, -0x3000)},
    {"OpenGL: aiming up reaches 0x3FFF", [] { render_system = 4; }, Looking(KEY_PGUP, 40, 0x3FFF)},
    {"OpenGL: aiming down reaches the high half of -0x3FFFFFFF", [] { render_system = 4; },
     Looking(KEY_PGDN, 40, -0x4000)},
    {"one look step is 0x2000000", [] { key_down[KEY_PGUP] = 1; }, {{{}, {}, 1, 0, 0, 0, 0x200}}},
    {"digital joystick: axes read as keys",
     [] {
         cv_use_joystick.value = 1;
         // In digital mode the size of the deflection does not count: a 1 acts as a whole key
         // press, so these axes give a turn of 320 and full moves of 50.
         joy_digital = true;
         joy_axes[0][0] = 1;  // turn axis right
         joy_axes[0][1] = -1; // move axis forward
         joy_axes[1][0] = 1;  // strafe axis: subtracts 50
     },
     {{{}, {}, 1, 50, -50, -320, 0}}},
    {"digital joystick: held turn axis speeds up like the keys",
     [] { cv_use_joystick.value = 1, joy_digital = true, joy_axes[0][0] = -1; }, Turning(7, 1, 1)},
    {"analog joystick: the same axis values are small moves",
     [] {
         cv_use_joystick.value = 1;
         joy_axes[0][0] = 1;  // turn by 1 * 0x500 >> 10 = 1
         joy_axes[0][1] = -1; // 1 * 50 / 1024 = 0
     },
     {{{}, {}, 1, 0, 0, -1, 0}}},
    {"joystick ignored while use_joystick is off",
     [] { joy_digital = true, joy_axes[0][0] = 1, joy_axes[0][1] = -1; },
     {{{}, {}, 1, 0, 0, 0, 0}}},
    {"inverted turn axis turns the opposite way",
     [] {
         cv_use_joystick.value = 1;
         joy_digital = true;
         cv_joyaxis_turn.value = -1;
         joy_axes[0][0] = 1;
     },
     {{{}, {}, 1, 0, 0, 320, 0}}},
};

TEST(TicCommand, TableOfControlCases)
{
    for (const ticcmdcase_t &c : ticcmd_cases) {
        // Reset per case and not per step, so that angles and held keys build up across the steps.
        ResetInput();
        c.setup();
        for (size_t k = 0; k < c.steps.size(); k++) {
            const step_t &s = c.steps[k];
            for (int key : s.press)
                key_down[key] = 1;
            for (int key : s.release)
                key_down[key] = 0;
            ticcmd_t cmd;
            // A field the builder fails to write keeps its 0x55 bytes and misses the expected
            // value, where a zeroed command would hide it.
            std::memset(&cmd, 0x55, sizeof cmd);
            G_SampleLocalCommand(&cmd, s.realtics);
            EXPECT_EQ(cmd.forwardmove, s.forward) << c.what << ", build " << k + 1;
            EXPECT_EQ(cmd.sidemove, s.side) << c.what << ", build " << k + 1;
            EXPECT_EQ(cmd.angle, s.angle) << c.what << ", build " << k + 1;
            if (s.aiming != -1) {
                EXPECT_EQ(cmd.aiming, s.aiming) << c.what << ", build " << k + 1;
            }
        }
    }
}

TEST(TicCommand, ButtonsFollowTheirControls)
{
    ResetInput();
    game_controls[GC_FIRE][0] = 'f';
    game_controls[GC_USE][0] = 'u';
    game_controls[GC_TAUNT][1] = 't';
    const struct {
        int key;
        uint8_t bit;
    } cases[] = {{'f', BT_FIRE}, {'u', BT_USE}, {'t', BT_TAUNT}, {KEY_SPACE, BT_JUMP}};
    for (const auto &c : cases) {
        key_down[c.key] = 1;
        ticcmd_t cmd{};
        G_SampleLocalCommand(&cmd, 1);
        // Compared whole and not masked, so an extra button set by the same key fails too.
        EXPECT_EQ(cmd.buttons, c.bit) << "key " << c.key;
        EXPECT_EQ(cmd.pad, 0);
        key_down[c.key] = 0;
    }
}

TEST(TicCommand, AxisNumbersSelectPairAndHalf)
{
    ResetInput();
    joy_axes[0][0] = 11, joy_axes[0][1] = 12;
    joy_axes[1][0] = 21, joy_axes[1][1] = 22;
    joy_axes[3][1] = 5000; // V-Axis, clamped
    // Numbers 1 to 8 walk through four pairs, x before y: 4 is pair 1, y, which holds 22. A
    // negative number flips the sign, so -8 gives -1023, and 9 lies past the last pair and reads
    // 0.
    const struct {
        int axis;
        int want;
    } cases[] = {{0, 0},    {1, 11},   {2, 12},     {3, 21}, {4, 22},
                 {-4, -22}, {8, 1023}, {-8, -1023}, {9, 0},  {-9, 0}};
    for (const auto &c : cases) {
        cv_joyaxis_move.value = c.axis;
        EXPECT_EQ(G_JoyAxisValue(2), c.want) << "axis " << c.axis;
    }
    // Selectors 0 and 5 give 0 instead of a neighbouring setting's value; the turn and side
    // settings would read 11 and 21 here.
    EXPECT_EQ(G_JoyAxisValue(5), 0);
    EXPECT_EQ(G_JoyAxisValue(0), 0);
}

TEST(TicCommand, HugeMouseMotionDoesNotOverflowAiming)
{
    ResetInput();
    cv_alwaysmlook.value = 1;
    // The largest int: added to the view without a range check it could wrap round to a negative
    // angle. The result has to stop at the software renderer's limit instead.
    mouse_move.look = 0x7FFFFFFF;
    ticcmd_t cmd{};
    G_SampleLocalCommand(&cmd, 1);
    EXPECT_EQ(cmd.aiming, 0x3000);
    EXPECT_EQ(mouse_move.look, 0) << "the pending motion is used up";
}

TEST(TicCommand, MouseMotionMovesTurnsOrStrafes)
{
    // Right is negative for the angle and positive for side: 10 counts turn by -80, or strafe by
    // 20 when the strafe key or analog mode is on. A y of -90 is cut to -50.
    const struct {
        const char *what;
        bool mousemove, mouselook, strafe, analog;
        int x, y;
        int forward, side, angle;
    } cases[] = {
        {"y moves forward", true, false, false, false, 0, 20, 20, 0, 0},
        {"y moves nothing without mousemove", false, false, false, false, 0, 20, 0, 0, 0},
        {"y moves nothing while the mouse looks", true, true, false, false, 0, 20, 0, 0, 0},
        {"y is cut to the move range", true, false, false, false, 0, -90, -50, 0, 0},
        {"x turns right by 8 a count", false, false, false, false, 10, 0, 0, 0, -80},
        {"x strafes by 2 a count while strafing", false, false, true, false, 10, 0, 0, 20, 0},
        {"x strafes in analog mode", false, false, false, true, -10, 0, 0, -20, 0},
    };
    for (const auto &c : cases) {
        ResetInput();
        cv_mousemove.value = c.mousemove;
        cv_alwaysmlook.value = c.mouselook;
        cv_analog.value = c.analog;
        key_down[KEY_ALT] = c.strafe;
        mouse_move = {c.x, c.y, 0};
        ticcmd_t cmd{};
        G_SampleLocalCommand(&cmd, 1);
        EXPECT_EQ(cmd.forwardmove, c.forward) << c.what;
        EXPECT_EQ(cmd.sidemove, c.side) << c.what;
        EXPECT_EQ(cmd.angle, c.angle) << c.what;
        EXPECT_EQ(mouse_move.x, 0) << c.what << ": the pending motion is used up";
        EXPECT_EQ(mouse_move.y, 0) << c.what;
    }
    cv_analog.value = 0;
}

TEST(TicCommand, SecondPlayerHasItsOwnControlsAndAngle)
{
    ResetInput();
    std::memset(game_controls2, 0, sizeof game_controls2);
    game_controls2[GC_TURNLEFT][0] = 'j';
    local_angle2 = 0;
    // Left arrow is bound for the first player only, so this build has to leave the second angle
    // at 0; then j gives one slow step of 320 without touching local_angle.
    key_down[KEY_LEFTARROW] = 1;
    ticcmd_t cmd{};
    G_SampleLocalCommand2(&cmd, 1);
    EXPECT_EQ(cmd.angle, 0) << "the first player's key";
    key_down['j'] = 1;
    G_SampleLocalCommand2(&cmd, 1);
    EXPECT_EQ(cmd.angle, 320);
    EXPECT_EQ(local_angle, 0u);
}

} // namespace

namespace
{

TEST(TicCommand, AxisVariablesTakeNamesAndInvertedNames)
{
    G_RegisterTiccmdVariables();
    const struct {
        const char *text;
        int value;
    } cases[] = {{"None", 0}, {"V-Axis", 8}, {"X-Axis-", -1}, {"Y-Rudder-", -5}, {"Z-Axis", 3}};
    for (const auto &c : cases) {
        CVAR_Set(&cv_joyaxis_look, c.text);
        EXPECT_EQ(cv_joyaxis_look.value, c.value) << c.text;
    }
    CVAR_Set(&cv_joyaxis_look, "None");
}

} // namespace

namespace
{

TEST(TicCommand, AnalogSetsTheCameraDistanceOutsideNetGames)
{
    G_RegisterTiccmdVariables();
    static cvar_t cam_dist = {"cam_dist", "128", CVF_FLOAT};
    if (!CVAR_Lookup("cam_dist"))
        CVAR_Register(&cam_dist);
    cvar_t *dist = CVAR_Lookup("cam_dist");
    const struct {
        bool net;
        int32_t time;
        const char *analog;
        int want_analog;
        int32_t want_dist; // whole units
    } cases[] = {
        {false, 5, "On", 1, 192},  {false, 5, "Off", 0, 128}, {false, 0, "On", 1, 192},
        {false, 0, "Off", 0, 300}, // the level's first tic keeps the distance
        {true, 5, "On", 0, 128},   // a net game forces analog off
    };
    for (const auto &c : cases) {
        // Silently sets the opposite of what comes next (the second letter tells On from Off), so
        // that the CVAR_Set below is a real change in each row. The 300 is neither 192 nor 128,
        // which makes an untouched distance visible.
        CVAR_SetIntSilently(&cv_analog, c.analog[1] == 'n' ? 0 : 1);
        CVAR_Set(dist, "300");
        netgame = c.net;
        leveltime = c.time;
        CVAR_Set(&cv_analog, c.analog);
        EXPECT_EQ(cv_analog.value, c.want_analog) << c.analog << " net " << c.net;
        EXPECT_EQ(dist->value, c.want_dist * 65536) << c.analog << " net " << c.net;
    }
    netgame = false;
    leveltime = 0;
    CVAR_SetIntSilently(&cv_analog, 0);
}

} // namespace
