/*
 * Each build turns one local player's keys, mouse motion and joystick axes into a tic command.
 * Both players share the same steps; a table row holds pointers to each one's bindings, variables,
 * angles and counters. A build starts from the platform's base command, sums turning and moves in
 * a scratch sample, and cuts the sums to the command's range at the end. The facing and aiming
 * angles, the turn counter and the keyboard-look flag outlive a build. Aiming must be sampled
 * before the mouse's moves, because the latter step clears the pending motion that both read.
 */
#include "game/g_ticcmd.h"
#include "core/m_flags.h"

#include "core/cvar_vars.h"
#include "game/d_main.h"
#include "game/g_game.h"
#include "game/g_input.h"
#include "net/d_clisrv.h"
#include "platform/i_joystick.h"
#include "platform/i_system.h"
#include "platform/i_video.h"
#include "play/p_camera.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_user.h"

#include <algorithm>
#include <cstdint>

int32_t local_aiming, local_aiming2;

// StoreMoves shifts a step up by 16 into the 32-bit facing angle, so a step counts in units of the
// command's 16-bit angle: 320 is about 1.8 degrees a build, 1280 about 7.
const int32_t turn_steps[3] = {640, 1280, 320};

// The number picks an axis and its sign reverses it; 0 switches the role off. AxisValue relies on
// the numbers running in pairs, 1 and 2 being the first pair.
static const cvchoice_t joyaxis_choices[] = {
    {0, "None"},     {1, "X-Axis"},   {2, "Y-Axis"},     {3, "Z-Axis"},     {4, "X-Rudder"},
    {5, "Y-Rudder"}, {6, "Z-Rudder"}, {7, "U-Axis"},     {8, "V-Axis"},     {-1, "X-Axis-"},
    {-2, "Y-Axis-"}, {-3, "Z-Axis-"}, {-4, "X-Rudder-"}, {-5, "Y-Rudder-"}, {-6, "Z-Rudder-"},
    {-7, "U-Axis-"}, {-8, "V-Axis-"}, {0, nullptr}};

cvar_t cv_alwaysmlook = {"alwaysmlook", "Off", CVF_AUTOSAVE, cv_onoff};
cvar_t cv_alwaysmlook2 = {"alwaysmlook2", "Off", CVF_AUTOSAVE, cv_onoff};
cvar_t cv_invertmouse = {"invertmouse", "Off", CVF_AUTOSAVE, cv_onoff};
cvar_t cv_invertmouse2 = {"invertmouse2", "Off", CVF_AUTOSAVE, cv_onoff};
cvar_t cv_mousemove = {"mousemove", "On", CVF_AUTOSAVE, cv_onoff};
cvar_t cv_mousemove2 = {"mousemove2", "On", CVF_AUTOSAVE, cv_onoff};
cvar_t cv_joyaxis_turn = {"joyaxis_turn", "X-Axis", CVF_AUTOSAVE, joyaxis_choices};
cvar_t cv_joyaxis_move = {"joyaxis_move", "Y-Axis", CVF_AUTOSAVE, joyaxis_choices};
cvar_t cv_joyaxis_look = {"joyaxis_look", "None", CVF_AUTOSAVE, joyaxis_choices};
cvar_t cv_joyaxis_side = {"joyaxis_side", "Z-Axis", CVF_AUTOSAVE, joyaxis_choices};
cvar_t cv_joyaxis2_turn = {"joyaxis2_turn", "X-Axis", CVF_AUTOSAVE, joyaxis_choices};
cvar_t cv_joyaxis2_move = {"joyaxis2_move", "Y-Axis", CVF_AUTOSAVE, joyaxis_choices};
cvar_t cv_joyaxis2_look = {"joyaxis2_look", "None", CVF_AUTOSAVE, joyaxis_choices};
cvar_t cv_joyaxis2_side = {"joyaxis2_side", "Z-Axis", CVF_AUTOSAVE, joyaxis_choices};
// The builders read cv_analog and cv_analog2; the two user settings below act through their change
// callbacks alone and are not read here.
cvar_t cv_analog = {"analog", "Off", CVF_ACTION, cv_onoff, G_AnalogChanged};
cvar_t cv_analog2 = {"analog2", "Off", CVF_ACTION, cv_onoff, G_Analog2Changed};
cvar_t cv_useranalog = {"useranalog", "Off", CVF_AUTOSAVE | CVF_ACTION, cv_onoff,
                        G_UserAnalogChanged};
cvar_t cv_useranalog2 = {"useranalog2", "Off", CVF_AUTOSAVE | CVF_ACTION, cv_onoff,
                         G_UserAnalog2Changed};

void G_RegisterTiccmdVariables()
{
    // A name that is already registered is skipped, so a repeated call does no harm.
    for (cvar_t *v :
         {&cv_alwaysmlook, &cv_alwaysmlook2, &cv_invertmouse, &cv_invertmouse2, &cv_mousemove,
          &cv_mousemove2, &cv_joyaxis_turn, &cv_joyaxis_move, &cv_joyaxis_look, &cv_joyaxis_side,
          &cv_joyaxis2_turn, &cv_joyaxis2_move, &cv_joyaxis2_look, &cv_joyaxis2_side, &cv_analog,
          &cv_analog2, &cv_useranalog, &cv_useranalog2})
        if (!CVAR_Lookup(v->name))
            CVAR_Register(v);
}

// What differs between the two local players' builders.
struct localplayer_t {
    // Two keys for each control, indexed by the GC_ numbers; either one counts as held.
    int (*controls)[2];
    cvar_t *use_joystick;
    // Kept as a pointer, so that each build sees the present setting.
    const bool *digital;
    int (*axis_value)(int role);
    cvar_t *alwaysmlook, *invertmouse, *mousemove, *joyaxis_look, *analog;
    // Kept by name and looked up at each use; VarValue copes when no such variable is registered.
    const char *chasecam;
    camera_t *camera;
    int *player; // the player whose state step 6 reads
    // Points at the angle the player code also sets, so a build adds its turn to whatever stands
    // there and never starts from a copy of its own.
    uint32_t *angle;
    int32_t *aiming;
    mousemotion_t *mouse;
    int turnheld;
    // Set by the look keys. While it is set, the aiming angle stays where the keys left it instead
    // of falling back to level; mouse look clears it.
    bool keyboard_look;
};

// The rows follow the field order of localplayer_t. Row 0 also decides the camera reset:
// SampleButtons tells the players apart by the address of the first chase camera.
static localplayer_t local_players[2] = {
    {game_controls, &cv_use_joystick, &joy_digital, G_JoyAxisValue, &cv_alwaysmlook,
     &cv_invertmouse, &cv_mousemove, &cv_joyaxis_look, &cv_analog, "chasecam", &chase_cameras[0],
     &consoleplayer, &local_angle, &local_aiming, &mouse_move, 0, false},
    {game_controls2, &cv_use_joystick2, &joy2_digital, G_JoyAxisValue2, &cv_alwaysmlook2,
     &cv_invertmouse2, &cv_mousemove2, &cv_joyaxis2_look, &cv_analog2, "chasecam2",
     &chase_cameras[1], &secondarydisplayplayer, &local_angle2, &local_aiming2, &mouse2_move, 0,
     false},
};

// The facing and aiming angles are left alone; a caller who wants them level or turned must set
// them himself.
void G_ClearLocalInputState()
{
    for (localplayer_t &lp : local_players) {
        lp.turnheld = 0;
        lp.keyboard_look = false;
        *lp.mouse = mousemotion_t{};
    }
}

// The variable's number finds the pair and the side. For 3, (3 - 1) / 2 gives pair 1 and odd gives
// side 0; for -4 it is pair 1, side 1, with the sign turned round.
static int AxisValue(int32_t axes[JOY_AXIS_PAIRS][2], const cvar_t *var)
{
    int a = var->value;
    if (a == 0 || a > 8 || a < -8)
        return 0;
    int n = a < 0 ? -a : a;
    int32_t v = axes[(n - 1) / 2][(n & 1) ? 0 : 1];
    // The clamp comes before the sign change, so the negation cannot overflow whatever the
    // joystick reports.
    v = std::clamp<int32_t>(v, -1023, 1023);
    return a < 0 ? -v : v;
}

static const cvar_t *AxisVariable(int role, bool second)
{
    switch (role) {
    case 1:
        return second ? &cv_joyaxis2_turn : &cv_joyaxis_turn;
    case 2:
        return second ? &cv_joyaxis2_move : &cv_joyaxis_move;
    case 3:
        return second ? &cv_joyaxis2_look : &cv_joyaxis_look;
    case 4:
        return second ? &cv_joyaxis2_side : &cv_joyaxis_side;
    default:
        return nullptr;
    }
}

// An unknown role has no variable and reads as 0, the same as a centred axis.
int G_JoyAxisValue(int role)
{
    const cvar_t *var = AxisVariable(role, false);
    return var ? AxisValue(joy_axes, var) : 0;
}

int G_JoyAxisValue2(int role)
{
    const cvar_t *var = AxisVariable(role, true);
    return var ? AxisValue(joy2_axes, var) : 0;
}

static int VarValue(const char *name, int fallback)
{
    const cvar_t *var = CVAR_Lookup(name);
    return var ? var->value : fallback;
}

// Mouse motion and joystick values come from outside: sums are kept in 64
// bits and cut to the 32-bit range, so no input can overflow them.
static int32_t Saturate(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// One build's modes and joystick axes, and the changes summed so far; the sums
// are cut to the command's range only when they are stored.
struct sample_t {
    bool strafe;    // the turn keys strafe
    bool mouselook; // the mouse's look motion aims
    bool joystick;
    bool digital;   // the joystick's axes read as keys
    bool analogjoy; // the joystick's axes read as amounts
    bool analog;
    int turn_axis, side_axis, move_axis, look_axis; // 0 without the joystick
    // Positive turns left, negative right.
    int64_t turn;                                   // the angle field's change, in its own units
    // Positive side is to the right, positive forward is ahead.
    int64_t side, forward;
};

static bool Held(const localplayer_t &lp, int control)
{
    return key_down[lp.controls[control][0]] || key_down[lp.controls[control][1]];
}

static sample_t SampleModes(const localplayer_t &lp)
{
    sample_t s = {};
    s.strafe = Held(lp, GC_STRAFE);
    // The aiming key reverses the setting while it is held: with "alwaysmlook" on, holding it
    // turns mouse look off.
    s.mouselook = Held(lp, GC_MOUSEAIMING) != (lp.alwaysmlook->value != 0);
    s.joystick = lp.use_joystick->value != 0;
    s.digital = *lp.digital;
    s.analogjoy = s.joystick && !s.digital;
    s.analog = lp.analog->value != 0;
    return s;
}

static void SampleJoystickAxes(const localplayer_t &lp, sample_t &s)
{
    // Without a joystick the axes keep the zeros they were made with, so the later steps can read
    // them without asking.
    if (!s.joystick)
        return;
    s.turn_axis = lp.axis_value(1);
    s.move_axis = lp.axis_value(2);
    s.look_axis = lp.axis_value(3);
    s.side_axis = lp.axis_value(4);
}

// The turn keys (and a digital turn axis) turn, by the larger step once held
// more than five tics; while strafing, on a flat level or in a special motion
// they strafe instead, and in analog mode they do both.
static void SampleTurning(localplayer_t &lp, sample_t &s, int realtics)
{
    bool turnright = Held(lp, GC_TURNRIGHT);
    bool turnleft = Held(lp, GC_TURNLEFT);
    int t = s.turn_axis;
    if (s.joystick && s.digital) {
        turnright = turnright || t > 0;
        turnleft = turnleft || t < 0;
    }

    // Counted in real tics, not builds. At one tic a build, the first five builds take the small
    // step of 320 and the sixth, with the counter at 6, takes 1280. Releasing both directions
    // starts the count again.
    if (turnright || turnleft)
        lp.turnheld += realtics;
    else
        lp.turnheld = 0;
    int32_t step = lp.turnheld > 5 ? turn_steps[1] : turn_steps[2];

    // Analog mode turns here and then also falls into the strafing branch below, since that test
    // requires analog to be off.
    if (s.analog) {
        if (turnright)
            s.turn -= step;
        if (turnleft)
            s.turn += step;
    }

    const player_t *p = &player_slots[*lp.player];
    // The body is tested first because a player may have none at the moment; climbing and flight
    // mode count without one.
    bool special_motion = (p->mo && (p->mo->flags2 & 0x80)) || p->climbing || p->flightmode;
    if (!s.strafe && !s.analog && !flat_level_mode && !special_motion) {
        if (turnright)
            s.turn -= step;
        if (turnleft)
            s.turn += step;
        // Full deflection nearly equals the large key step: 1023 * 1280 >> 10 is 1278. The product
        // is taken in 64 bits.
        if (s.analogjoy)
            s.turn -= (int64_t(t) * 0x500) >> 10;
    } else {
        if (turnright)
            s.side += MAXMOVE;
        if (turnleft)
            s.side -= MAXMOVE;
        if (s.analogjoy)
            s.side += int64_t(t) * MAXMOVE / 1024;
    }
}

// The strafe axis, the move keys and axis, and the strafe keys (not in kart
// mode).
static void SampleMoves(const localplayer_t &lp, sample_t &s)
{
    int a = s.side_axis;
    if (s.joystick && s.digital) {
        if (a < 0)
            s.side += MAXMOVE;
        if (a > 0)
            s.side -= MAXMOVE;
    } else if (s.analogjoy) {
        s.side += int64_t(a) * MAXMOVE / 1024;
    }

    // A negative move axis means forward, for the digital reading and the analog one alike.
    int m = s.move_axis;
    if (Held(lp, GC_FORWARD) || (s.joystick && s.digital && m < 0))
        s.forward += MAXMOVE;
    if (Held(lp, GC_BACKWARD) || (s.joystick && s.digital && m > 0))
        s.forward -= MAXMOVE;
    if (s.analogjoy)
        s.forward -= int64_t(m) * MAXMOVE / 1024;

    if (!kart_mode) {
        if (Held(lp, GC_STRAFERIGHT))
            s.side += MAXMOVE;
        if (Held(lp, GC_STRAFELEFT))
            s.side -= MAXMOVE;
    }
}

// The button bits, and the camera reset, which acts at once.
static void SampleButtons(const localplayer_t &lp, ticcmd_t *cmd)
{
    static const struct {
        int control;
        uint8_t bit;
    } buttons[] = {{GC_FIRE, BT_FIRE},           {GC_FIRENORMAL, BT_FIRENORMAL},
                   {GC_LIGHTDASH, BT_LIGHTDASH}, {GC_USE, BT_USE},
                   {GC_TAUNT, BT_TAUNT},         {GC_CAMLEFT, BT_CAMLEFT},
                   {GC_CAMRIGHT, BT_CAMRIGHT},   {GC_JUMP, BT_JUMP}};
    for (const auto &b : buttons)
        if (Held(lp, b.control))
            cmd->buttons |= b.bit;
    // The reset needs the chase camera switched on. The first player's camera snaps to the player
    // being shown, who need not be the console player.
    if (Held(lp, GC_CAMRESET) && VarValue(lp.chasecam, 0)) {
        int who = lp.camera == &chase_cameras[0] ? shown_player : secondarydisplayplayer;
        P_SnapCameraToPlayer(&player_slots[who], lp.camera);
    }
}

// The aiming angle from mouse look, the look axis and the look keys; it falls
// back to level when nothing looks.
static void SampleAiming(localplayer_t &lp, const sample_t &s, ticcmd_t *cmd)
{
    int64_t aiming = *lp.aiming;
    if (s.mouselook) {
        lp.keyboard_look = false;
        // One unit of look motion is 8 in the command's aiming field, the high half of this angle:
        // a look of 2 adds 0x100000, which is 16 there.
        int64_t look = int64_t(lp.mouse->look) * 0x80000;
        aiming += lp.invertmouse->value ? -look : look;
    }
    int l = s.look_axis;
    if (s.analogjoy && lp.joyaxis_look->value)
        aiming += int64_t(l) * 0x10000;
    // This must come before the look keys: the angle is levelled first, then a key pressed in this
    // build adds its step from level and sets the flag that holds it.
    if (!lp.keyboard_look && !lp.joyaxis_look->value && !s.mouselook)
        aiming = 0;
    bool digital_look = s.joystick && s.digital;
    if (Held(lp, GC_LOOKUP) || (digital_look && l < 0)) {
        aiming += 0x2000000;
        lp.keyboard_look = true;
    } else if (Held(lp, GC_LOOKDOWN) || (digital_look && l > 0)) {
        aiming -= 0x2000000;
        lp.keyboard_look = true;
    } else if (Held(lp, GC_CENTERVIEW)) {
        aiming = 0;
    }
    // Applied last, so it overrides every source above. When the variable is not registered,
    // looking is allowed.
    if (!VarValue("allowmlook", 1))
        aiming = 0;
    *lp.aiming = Saturate(aiming);
    cmd->aiming = P_ClampAiming(lp.aiming);
}

// The mouse's motion moves (unless it looks) and turns, or strafes where the
// turn keys strafe; the pending motion is used up.
static void SampleMouseMotion(localplayer_t &lp, sample_t &s)
{
    // Forward motion uses the mouse's y, while aiming uses its separate look value; with mouse
    // look on, y does not move the player.
    if (!s.mouselook && lp.mousemove->value)
        s.forward += lp.mouse->y;
    if (!s.strafe && !s.analog)
        s.turn -= int64_t(lp.mouse->x) * 8;
    else
        s.side += int64_t(lp.mouse->x) * 2;
    *lp.mouse = mousemotion_t{};
}

static void StoreMoves(localplayer_t &lp, const sample_t &s, ticcmd_t *cmd)
{
    // The sums are cut to MAXMOVE either way before they join what the base command holds, so
    // keys, mouse and stick together give no more than one full move.
    cmd->forwardmove = int8_t(cmd->forwardmove + std::clamp<int64_t>(s.forward, -MAXMOVE, MAXMOVE));
    cmd->sidemove = int8_t(cmd->sidemove + std::clamp<int64_t>(s.side, -MAXMOVE, MAXMOVE));

    // The angle wraps as binary angles do.
    *lp.angle += uint32_t(uint64_t(s.turn) << 16);
    // The command carries the high half. From 0x40000000, a right turn of 320 leaves 0x3EC00000
    // and the command gets 0x3EC0.
    cmd->angle = int16_t(uint16_t(*lp.angle >> 16));
}

// The base command is copied first because the buttons and moves are added to it; angle and aiming
// are replaced.
static void SampleCommand(localplayer_t &lp, ticcmd_t *cmd, const ticcmd_t *base, int realtics)
{
    *cmd = *base;
    sample_t s = SampleModes(lp);
    SampleJoystickAxes(lp, s);
    SampleTurning(lp, s, realtics);
    SampleMoves(lp, s);
    SampleButtons(lp, cmd);
    SampleAiming(lp, s, cmd);
    SampleMouseMotion(lp, s);
    StoreMoves(lp, s, cmd);
}

void G_SampleLocalCommand(ticcmd_t *cmd, int realtics)
{
    SampleCommand(local_players[0], cmd, I_PlatformTiccmd1(), realtics);
}

void G_SampleLocalCommand2(ticcmd_t *cmd, int realtics)
{
    SampleCommand(local_players[1], cmd, I_PlatformTiccmd2(), realtics);
}
