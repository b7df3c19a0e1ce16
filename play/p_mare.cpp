#include "play/p_mare.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/m_random.h"
#include "play/p_finish.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_inter.h"
#include "play/p_maputl.h"
#include "play/p_missile.h"
#include "play/p_mobj.h"
#include "play/p_objplace.h"
#include "play/p_powers.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "sound/s_sound.h"

#include <cstdio>
#include <cstdlib>

// States the flight enters.
enum {
    S_FLIGHTBODY = 963,     // the drawn body's first flight state
    S_FLIGHTBODYLAST = 980, // the last of the nine bands' body states
    S_PLAYERSTAND = 2120,
    S_PLAYERHOVER = 2238, // still in the air
};

// Sounds of the flight.
enum {
    SFX_TRANSFER = 9,
    SFX_RINGDRAIN = 22,
    SFX_DRILLSTART = 96,
    SFX_DRILL = 97,
    SFX_BRAKE = 105,
    SFX_TIMEUP = 106,
    SFX_CAPSULEOPEN = 108,
};

constexpr int MT_RINGSPARK = 94; // a ring flying into the capsule
constexpr int MT_CAPSULEBURST = 26;
constexpr int MT_TRAILMARKER = 74; // the developer-mode marker missile
constexpr int MT_TRAILDOT = 33;    // a dot it leaves every second step

constexpr int DRILL_COOLDOWN = 70;
constexpr int DRILLMETER_START = 800, DRILLMETER_START_RACE = 960;

static bool IsType(const thinker_t *t, int type)
{
    return t->function == P_ObjectTic && reinterpret_cast<const mobj_t *>(t)->type == type;
}

// Distance from a point to an axis, less the axis radius: how far the point is
// from the axis's flight circle, outward.
static int64_t FromCircle(const mobj_t *axis, fixed_t x, fixed_t y)
{
    return int64_t(P_RoughDistance(axis->x - x, axis->y - y)) - axis->radius;
}

static angle_t Degrees(fixed_t degrees)
{
    return M_DegreesToAngle(degrees);
}

// Whole degrees 0..359 of a binary angle.
static int WholeDegrees(angle_t angle)
{
    return int((uint64_t(angle) * 360) >> 32);
}

// The flight angle := the angle from his axis to him.
static void TakeFlightAngle(player_t *player)
{
    const mobj_t *mo = player->mo, *axis = mo->target;
    player->flightpos = M_AngleToDegrees(R_AngleBetween(axis->x, axis->y, mo->x, mo->y));
    player->oldflightpos = player->flightpos;
}

mobj_t *P_FindMareObject(int mare, int number, int type)
{
    // Retired objects stay in the ring until the world tic frees them; the
    // scan goes past them.
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (!IsType(t, type))
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->health == number && mo->threshold == mare)
            return mo;
    }
    return nullptr;
}

mobj_t *P_FindAxisPoint(int mare, int number)
{
    return P_FindMareObject(mare, number, MT_AXIS);
}

// A transfer point of either kind.
static mobj_t *FindTransfer(int mare, int number)
{
    mobj_t *found = P_FindMareObject(mare, number, MT_AXISTRANSFER);
    return found ? found : P_FindMareObject(mare, number, MT_AXISTRANSFERLINE);
}

// The highest number among the mare's objects of the types, 0 when none.
static int HighestNumber(int mare, int type, int type2)
{
    int best = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (!IsType(t, type) && !IsType(t, type2))
            continue;
        const mobj_t *mo = reinterpret_cast<const mobj_t *>(t);
        if (mo->threshold == mare && mo->health > best)
            best = mo->health;
    }
    return best;
}

// The two transfer points of an axis: behind has its own number, ahead the
// next. The circuit closes: the highest axis looks ahead to point 1, axis 1
// back to the highest point.
static void PointsOf(int mare, int num, mobj_t **ahead, mobj_t **behind)
{
    *ahead = FindTransfer(mare, num + 1);
    *behind = FindTransfer(mare, num);
    if (!*ahead)
        *ahead = FindTransfer(mare, 1);
    if (!*behind)
        *behind = FindTransfer(mare, HighestNumber(mare, MT_AXISTRANSFER, MT_AXISTRANSFERLINE));
}

// An axis between two line-transfer points is flown as the straight line
// from its behind point to its ahead point instead of around its circle.
static void TakeAxisMode(player_t *player)
{
    const mobj_t *axis = player->mo->target;
    mobj_t *ahead = nullptr, *behind = nullptr;
    if (axis)
        PointsOf(player->mare, axis->health, &ahead, &behind);
    bool line = ahead && behind && ahead != behind && ahead->type == MT_AXISTRANSFERLINE &&
                behind->type == MT_AXISTRANSFERLINE;
    player->transferline = line;
    player->transfer1 = line ? behind : nullptr;
    player->transfer2 = line ? ahead : nullptr;
}

// The axis of the mare whose circle passes nearest the point; with a number
// of 0 or more, only axes of that number count.
static mobj_t *NearestAxis(int mare, fixed_t x, fixed_t y, int number = -1)
{
    mobj_t *best = nullptr;
    int64_t best_d = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (!IsType(t, MT_AXIS))
            continue;
        mobj_t *axis = reinterpret_cast<mobj_t *>(t);
        if (axis->threshold != mare || (number >= 0 && axis->health != number))
            continue;
        int64_t d = FromCircle(axis, x, y);
        if (!best || d < best_d) {
            best = axis;
            best_d = d;
        }
    }
    return best;
}

int P_LowestLiveMare()
{
    if (current_gametype == GT_RACE)
        return 0;
    int lowest = 255;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (!IsType(t, MT_MAREGOAL))
            continue;
        const mobj_t *goal = reinterpret_cast<const mobj_t *>(t);
        if (goal->health > 0 && goal->threshold < lowest)
            lowest = goal->threshold;
    }
    if (devmode)
        CON_Output("Lowest mare found: %d\n", lowest);
    return lowest;
}

int P_FindFirstAxisOfMare(player_t *player)
{
    int mare = P_LowestLiveMare();
    if (mare == 255)
        return 0;
    player->mare = uint8_t(mare);
    if (devmode)
        CON_Output("Mare is %d\n", mare);
    mobj_t *mo = player->mo, *first = nullptr;
    int64_t first_d = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (!IsType(t, MT_AXIS))
            continue;
        mobj_t *axis = reinterpret_cast<mobj_t *>(t);
        if (axis->threshold != mare)
            continue;
        int64_t d = FromCircle(axis, mo->x, mo->y);
        if (!first || (axis->health < first->health && d < first_d)) {
            first = axis;
            first_d = d;
        }
    }
    if (!first)
        return 0;
    mo->target = first;
    return 1;
}

void P_TransferToAxis(player_t *player, int axis_number)
{
    mobj_t *mo = player->mo;
    if (devmode)
        CON_Output("Transferring to axis %d\nLeveltime: %d...\n", axis_number, leveltime);
    mobj_t *best = axis_number < 0 ? nullptr : NearestAxis(player->mare, mo->x, mo->y, axis_number);
    mo->target = best;
    if (!best) {
        CON_Output("ERROR: Specified axis point to transfer to not found!\n%d\n", axis_number);
        return;
    }
    if (devmode)
        CON_Output("Transferred to axis %d, mare %d\n", axis_number, player->mare);
}

static void FinishLevel(player_t *player)
{
    P_PlayerFinishLevel(player);
}

void P_EnterFlightMode(player_t *player, int flight_time)
{
    mobj_t *mo = player->mo;
    if (!mo)
        return;
    int old_mare = player->mare;
    player->walking = player->running = player->spinanim = 0;
    mo->fuse = 0;
    player->powers[PW_RINGSHIELD] = 0;
    player->speed = 0;
    player->dashing = player->jumped = player->abilitystate = player->spinning = 0;
    player->bklumpcount = 0;
    for (int power : {3, int(PW_FIRESHIELD), int(PW_WATERSHIELD), 10})
        player->powers[power] = 0;
    player->usedown = player->jumpdown = player->attackdown = 0;
    player->homing = player->trick = player->drilling = 0;
    mo->flags |= OF_WEIGHTLESS;
    // The chase camera rises to 320 units on its own while he flies; the
    // flight never writes the camera's variables.
    player->flightstuck = 0;
    player->flightseconds = flight_time;
    if (P_ObjectPresent(mo->tracer))
        P_EnterState(mo->tracer, S_FLIGHTBODY);
    int least = current_gametype == GT_RACE ? DRILLMETER_START_RACE : DRILLMETER_START;
    if (player->drillmeter < least)
        player->drillmeter = least;
    if (P_FindFirstAxisOfMare(player)) {
        TakeFlightAngle(player);
        TakeAxisMode(player);
    } else {
        mo->target = nullptr;
        for (int i = 0; i < MAXPLAYERS; i++)
            FinishLevel(&player_slots[i]);
    }
    if (player->mare != old_mare) {
        player->rings = 1;
        mo->health = 1;
    }
    player->flightmode = 1;
}

void P_LeaveFlightMode(player_t *player)
{
    mobj_t *mo = player->mo;
    player->powers[PW_UNDERWATER] = 0;
    player->walking = player->running = player->spinanim = 0;
    mo->target = nullptr;
    player->jumpheld = 0;
    mo->fuse = 0;
    player->speed = 0;
    player->dashing = player->jumped = player->abilitystate = player->spinning = 0;
    player->bklumpcount = 0;
    player->transfer2 = nullptr;
    player->flightmode = 0;
    player->usedown = player->jumpdown = player->attackdown = 0;
    player->homing = player->trick = player->drilling = 0;
    player->transferline = 0;
    mo->flags &= ~uint32_t(OF_WEIGHTLESS);
    mo->flags2 &= ~uint32_t(OF2_HIDDEN);
    if (P_ObjectPresent(mo->tracer))
        P_EnterState(mo->tracer, S_VANISH);
    P_EnterPlayerState(mo, S_PLAYERSTAND);
    if (P_IsRetired(&mo->thinker))
        return;
    if (!plorns_mode)
        player->ringdrain = 1;
    bool mapped_capsule = false;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
        if (IsType(t, MT_MARECAPSULE) && (reinterpret_cast<mobj_t *>(t)->flags & OF_MAPOPTION))
            mapped_capsule = true;
    if (mapped_capsule)
        P_InflictDamage(mo, nullptr, nullptr, 10000);
}

// The capsule pulls him to its centre and takes one ring a tic.
static void DrainIntoCapsule(player_t *player)
{
    mobj_t *mo = player->mo, *cap = player->capsule;
    fixed_t cz = cap->z + cap->height / 3;
    auto pull = [](fixed_t &v, fixed_t to) {
        if (std::abs(int64_t(v) - to) <= 2 * FRACUNIT)
            v = to;
        else
            v += v < to ? 2 * FRACUNIT : -2 * FRACUNIT;
    };
    bool there = mo->x == cap->x && mo->y == cap->y && mo->z == cz;
    if (!there) {
        P_DetachFromMap(mo);
        pull(mo->x, cap->x);
        pull(mo->y, cap->y);
        pull(mo->z, cz);
        P_AttachToMap(mo);
        mo->momx = mo->momy = mo->momz = 0;
        return;
    }
    if (player->rings >= 2 && cap->health > 0) {
        player->rings--;
        mo->health--;
        cap->health--;
        fixed_t midz = cap->z + cap->height / 2;
        auto offset = [] { return fixed_t(((M_GameRandom() & 255) - 127) * FRACUNIT / 3); };
        fixed_t ox = offset(), oy = offset(), oz = offset();
        mobj_t *spark = P_NewObject(cap->x + ox, cap->y + oy, midz + oz, MT_RINGSPARK);
        S_PlaySfx(spark, SFX_RINGDRAIN);
    }
    if (cap->health > 0)
        return;
    cap->momz = 5 * FRACUNIT;
    cap->flags &= ~uint32_t(OF_WEIGHTLESS);
    for (int i = 0; i < MAXPLAYERS; i++) {
        player_t *other = &player_slots[i];
        if (player_in_game[i] && other->mare == player->mare) {
            other->exitcountdown = 105;
            other->flashcount = 10;
        }
    }
    fixed_t midz = cap->z + cap->height / 2;
    for (int k = 0; k < 16; k++) {
        mobj_t *burst = P_NewObject(cap->x, cap->y, midz, MT_CAPSULEBURST);
        burst->angle = angle_t(k) * (ANG90 / 4);
    }
    S_PlaySfx(mo, SFX_CAPSULEOPEN);
    cap->reactiontime = 0;
    player->capsule = nullptr;
}

// The body and player states of the nine pitch bands.
struct pitchband_t {
    int from, to, from2, to2; // degrees, two ranges
    int body, drill, state;
};
static constexpr pitchband_t pitch_bands[] = {
    {349, 359, 0, 11, 963, 1013, 2240},    {12, 33, 147, 168, 965, 1017, 2242},
    {34, 56, 124, 146, 967, 1021, 2244},   {57, 79, 102, 123, 969, 1025, 2246},
    {80, 101, -1, -1, 971, 1029, 2248},    {192, 213, 327, 348, 973, 1033, 2250},
    {214, 236, 305, 326, 975, 1037, 2252}, {237, 258, 282, 304, 977, 1041, 2254},
    {259, 281, -1, -1, 979, 1045, 2256},
};

static const pitchband_t &BandOf(int pitch)
{
    if (pitch >= 169 && pitch <= 191)
        return pitch_bands[0];
    for (const pitchband_t &b : pitch_bands)
        if ((pitch >= b.from && pitch <= b.to) || (pitch >= b.from2 && pitch <= b.to2))
            return b;
    return pitch_bands[0];
}

static int StateNumber(const mobj_t *mo)
{
    return mo->state ? int(mo->state - state_table) : -1;
}

static void ShowPitch(player_t *player)
{
    mobj_t *mo = player->mo, *body = mo->tracer;
    const pitchband_t &band = BandOf(player->flightpitch);
    if (P_ObjectPresent(body)) {
        int s = StateNumber(body);
        if (!player->drilling) {
            P_JumpToState(body, band.body + ((leveltime & 1) ? 0 : 1));
        } else if (s < band.drill || s > band.drill + 3) {
            int frame = s >= 0 ? (state_table[s].frame & 3) : 0;
            // The drill goes on from another band's drill frame.
            if ((s < S_FLIGHTBODY || s > S_FLIGHTBODYLAST) && frame != 3)
                P_JumpToState(body, band.drill + 1 + frame);
            else
                P_JumpToState(body, band.drill);
        }
    }
    if (StateNumber(mo) != band.state)
        P_EnterPlayerState(mo, band.state);
}

// The nearest axis of the mare from a point, the first met winning ties.

// Side of a point against the line from the axis through a transfer point.
static int SideOf(const mobj_t *axis, const mobj_t *point, int64_t x, int64_t y)
{
    int64_t lx = int64_t(point->x) - axis->x, ly = int64_t(point->y) - axis->y;
    int64_t px = x - axis->x, py = y - axis->y;
    return (lx >> 8) * (py >> 8) - (ly >> 8) * (px >> 8) > 0;
}

static fixed_t Wrap360(fixed_t degrees)
{
    int64_t d = int64_t(degrees) % (360LL * FRACUNIT);
    return fixed_t(d < 0 ? d + 360LL * FRACUNIT : d);
}

// Bad flight data ends this player's flight with a message, on every machine
// alike, rather than stopping the program.
static void BadFlightData(player_t *player, const char *message)
{
    CON_Output("%s", message);
    P_LeaveFlightMode(player);
}

void P_SpawnTrailedMissile(mobj_t *from, mobj_t *to, fixed_t z)
{
    mobj_t *mark = P_SpawnXYZMissile(from, to, MT_TRAILMARKER, from->x, from->y, z);
    if (!P_ObjectPresent(mark))
        return;
    P_DetachFromMap(mark);
    mark->flags |= OF_PASSTHROUGH | OF_WEIGHTLESS | OF_NOBLOCKLINK;
    mark->flags &= ~uint32_t(OF_BLOCKING | OF_TOUCHABLE | OF_DAMAGEABLE);
    P_AttachToMap(mark);
    mark->fuse = 3;
    for (int step = 1; step <= 32; step++) {
        P_DetachFromMap(mark);
        mark->x += mark->momx;
        mark->y += mark->momy;
        mark->z += mark->momz;
        P_AttachToMap(mark);
        if (!(step & 1))
            P_NewObject(mark->x, mark->y, mark->z, MT_TRAILDOT);
    }
}

// Which transfer line he crosses this tic: +1 the ahead one, -1 the one
// behind, 0 none.
static int CircleCrossing(const player_t *player, mobj_t *ahead, mobj_t *behind)
{
    const mobj_t *mo = player->mo, *axis = mo->target;
    bool ahead_nearer = P_RoughDistance(ahead->x - mo->x, ahead->y - mo->y) <=
                        P_RoughDistance(behind->x - mo->x, behind->y - mo->y);
    mobj_t *point = ahead_nearer ? ahead : behind;
    int64_t nx = int64_t(mo->x) + mo->momx, ny = int64_t(mo->y) + mo->momy;
    // Only the half of the line on the point's side of the axis counts.
    int64_t lx = int64_t(point->x) - axis->x, ly = int64_t(point->y) - axis->y;
    bool facing = (lx >> 8) * ((int64_t(mo->x) - axis->x) >> 8) +
                      (ly >> 8) * ((int64_t(mo->y) - axis->y) >> 8) >
                  0;
    if (!facing || SideOf(axis, point, mo->x, mo->y) == SideOf(axis, point, nx, ny))
        return 0;
    return ahead_nearer ? 1 : -1;
}

// On a line he leaves it past either end while moving outward; the crossing
// line of an end runs square to the flight line through its point.
static int LineCrossing(const player_t *player)
{
    const mobj_t *mo = player->mo, *from = player->transfer1, *to = player->transfer2;
    int64_t dx = (int64_t(to->x) - from->x) >> 8, dy = (int64_t(to->y) - from->y) >> 8;
    auto along = [dx, dy](const mobj_t *end, int64_t x, int64_t y) {
        return ((x - end->x) >> 8) * dx + ((y - end->y) >> 8) * dy;
    };
    int64_t nx = int64_t(mo->x) + mo->momx, ny = int64_t(mo->y) + mo->momy;
    int64_t past_to = along(to, nx, ny), past_from = along(from, nx, ny);
    if (past_to > 0 && past_to > along(to, mo->x, mo->y))
        return 1;
    if (past_from < 0 && past_from < along(from, mo->x, mo->y))
        return -1;
    return 0;
}

// The transfer points of the current axis and the crossing of the nearer
// one's line; 0 when the flight ended for bad data.
static int CheckTransfers(player_t *player)
{
    mobj_t *mo = player->mo, *axis = mo->target;
    int mare = player->mare, num = axis->health;
    mobj_t *ahead, *behind;
    PointsOf(mare, num, &ahead, &behind);
    if (!ahead || !behind) {
        BadFlightData(player, "Mare does not form a complete circuit!\n");
        return 0;
    }
    if (devmode && leveltime % 35 == 0) {
        CON_Output("Transfer1 : %d\n", ahead->health);
        CON_Output("Transfer2 : %d\n", behind->health);
        P_SpawnTrailedMissile(mo, ahead, mo->z);
        P_SpawnTrailedMissile(mo, behind, mo->z);
    }
    bool line = player->transferline && player->transfer1 && player->transfer2;
    int way = line ? LineCrossing(player) : CircleCrossing(player, ahead, behind);
    if (!way)
        return 1;
    // Only the highest axis goes on to axis 1 and only axis 1 back to the
    // highest; a gap in the numbers is bad data.
    int highest = HighestNumber(mare, MT_AXIS, MT_AXIS);
    int next = way > 0 ? (num >= highest ? 1 : num + 1) : (num <= 1 ? highest : num - 1);
    if (!P_FindAxisPoint(mare, next)) {
        // #1 and #2 ahead and behind on a circle, #3 and #4 off a line.
        char text[64];
        std::snprintf(text, sizeof text, "Unable to find an axis - error code #%d\n",
                      (line ? 3 : 1) + (way < 0));
        BadFlightData(player, text);
        return 0;
    }
    P_TransferToAxis(player, next);
    if (!mo->target) {
        P_LeaveFlightMode(player);
        return 0;
    }
    TakeFlightAngle(player);
    TakeAxisMode(player);
    if (devmode) {
        CMD_QueueText("cechoduration 1\n");
        CMD_QueueText("cecho transfer!\n");
        CMD_QueueText("cechoduration 5\n");
        S_PlaySfx(nullptr, SFX_TRANSFER);
    }
    return 1;
}

static void SpeedAndDrill(player_t *player)
{
    const ticcmd_t *cmd = &player->cmd;
    bool jump = (cmd->buttons & BT_JUMP) != 0;
    if (!player->flightstuck && jump && player->drillmeter > 0 && !player->drilldelay) {
        player->drilling = 1;
        player->jumpheld = 1;
        if (--player->drillmeter == 0)
            player->drilldelay = DRILL_COOLDOWN;
    } else {
        player->drilling = 0;
        player->jumpheld = 0;
        if (player->drillmeter & 1)
            player->drillmeter++;
    }
    int64_t push = 0;
    if (cmd->forwardmove || cmd->sidemove) {
        int64_t sq =
            int64_t(cmd->forwardmove) * cmd->forwardmove + int64_t(cmd->sidemove) * cmd->sidemove;
        int64_t root = 0;
        while ((root + 1) * (root + 1) <= sq)
            root++;
        push = player->drilling ? 50 : (root < 50 ? root : 50) * 5 / 4;
        int64_t s = player->speed;
        if (!player->drilling) {
            s += push;
            if (s > 14000)
                s -= push + 100;
            else if (s > 6000)
                s -= push * 19 / 16;
        } else {
            s += 75;
            if (s > 14000)
                s -= push + 100;
        }
        player->speed = int32_t(s);
    } else if (player->drilling) {
        player->speed += 75;
        if (player->speed > 14000)
            player->speed -= 100;
    } else if (player->speed > 0) {
        player->speed -= 25;
    }
    if (player->speed < 0)
        player->speed = 0;
}

static void TurnDirection(player_t *player)
{
    const ticcmd_t *cmd = &player->cmd;
    int want;
    if (cmd->forwardmove && !cmd->sidemove)
        want = cmd->forwardmove > 0 ? 90 : 269;
    else if (!cmd->forwardmove && !cmd->sidemove)
        return;
    else
        want = WholeDegrees(
            R_AngleBetween(0, 0, cmd->sidemove * FRACUNIT, cmd->forwardmove * FRACUNIT));
    int steps = player->drilling ? 1 : 6;
    for (int i = 0; i < steps && player->flyangle != want; i++) {
        int diff = ((want - player->flyangle) % 360 + 360) % 360;
        player->flyangle = (player->flyangle + (diff <= 180 ? 1 : 359)) % 360;
    }
}

static void Brake(player_t *player)
{
    uint8_t both = BT_CAMLEFT | BT_CAMRIGHT;
    if ((player->cmd.buttons & both) != both) {
        player->flightbrake = 0;
        return;
    }
    if (player->flightbrake)
        return;
    player->flightbrake = 1;
    if (player->speed > 2000) {
        player->speed /= 10;
        S_PlaySfx(player->mo, SFX_BRAKE);
    }
}

// Flight along the circle of the axis: the new angle around it, the momentum
// that takes him there and the pitch that shows it.
static void FlyAroundAxis(player_t *player)
{
    mobj_t *mo = player->mo, *axis = mo->target;
    const ticcmd_t *cmd = &player->cmd;
    fixed_t v = fixed_t(int64_t(player->speed) * FRACUNIT / 50);
    angle_t dir = Degrees(player->flyangle * FRACUNIT);
    fixed_t h = FixedProduct(v, fine_cosine[dir >> ANGLETOFINESHIFT]);
    bool reversed = (axis->flags & OF_MAPOPTION) != 0;
    player->oldflightpos = player->flightpos;
    bool line = player->transferline && player->transfer1 && player->transfer2;
    if (line) {
        angle_t along = R_AngleBetween(player->transfer1->x, player->transfer1->y,
                                       player->transfer2->x, player->transfer2->y);
        fixed_t hv = h / 10;
        mo->momx = FixedProduct(hv, fine_cosine[along >> ANGLETOFINESHIFT]);
        mo->momy = FixedProduct(hv, fine_sine[along >> ANGLETOFINESHIFT]);
    } else {
        // 40 degrees a tic for each unit of momentum per unit of radius.
        int64_t radius = axis->radius > 0 ? axis->radius : FRACUNIT;
        int64_t step = int64_t(h) * 40 * FRACUNIT / radius;
        if (reversed)
            step = -step;
        player->flightpos = Wrap360(fixed_t(int64_t(player->flightpos) + step));
        angle_t at = Degrees(player->flightpos);
        fixed_t tx = axis->x + FixedProduct(axis->radius, fine_cosine[at >> ANGLETOFINESHIFT]);
        fixed_t ty = axis->y + FixedProduct(axis->radius, fine_sine[at >> ANGLETOFINESHIFT]);
        mo->momx = tx - mo->x;
        mo->momy = ty - mo->y;
    }
    int64_t mz = FixedProduct(v, fine_sine[dir >> ANGLETOFINESHIFT]) / 11;
    if (!player->speed && !cmd->forwardmove)
        mz = -FRACUNIT;
    if (mz > 20 * FRACUNIT)
        mz = 20 * FRACUNIT;
    if (mz < -20 * FRACUNIT)
        mz = -20 * FRACUNIT;
    mo->momz = fixed_t(mz);

    if (mo->momx || mo->momy)
        mo->angle = R_AngleBetween(0, 0, mo->momx, mo->momy);
    bool still = !player->speed && !cmd->forwardmove;
    if (still) {
        player->flightpitch = 0;
    } else {
        // Backward around the axis counts the horizontal speed negative.
        int64_t moved = int64_t(player->flightpos) - player->oldflightpos;
        const int64_t near_wrap = 10LL * FRACUNIT, full = 360LL * FRACUNIT;
        if (moved > full - near_wrap)
            moved -= full;
        else if (moved < near_wrap - full)
            moved += full;
        // On a line the flight angle stands still: the way along it tells.
        bool backward = line ? h < 0 : reversed ? moved > 0 : moved < 0;
        fixed_t hs = P_RoughDistance(mo->momx, mo->momy);
        player->flightpitch = WholeDegrees(R_AngleBetween(0, 0, backward ? -hs : hs, mo->momz));
    }
    ShowPitch(player);
    if (still && !P_IsRetired(&mo->thinker)) {
        P_EnterPlayerState(mo, S_PLAYERHOVER);
        if (P_ObjectPresent(mo->tracer))
            mo->tracer->angle = mo->angle;
    }
}

// The paraloop: two dots on odd tics, 16 units to both sides at half height.
static void LeaveParaloop(player_t *player)
{
    mobj_t *mo = player->mo;
    if (player->powers[PW_FLASHING] >= 71 ||
        (player->exitcountdown >= 1 && player->exitcountdown <= 69) || !(leveltime & 1))
        return;
    angle_t side = (mo->angle + ANG90) >> ANGLETOFINESHIFT;
    fixed_t ox = FixedProduct(16 * FRACUNIT, fine_cosine[side]);
    fixed_t oy = FixedProduct(16 * FRACUNIT, fine_sine[side]);
    for (int s : {1, -1}) {
        mobj_t *dot =
            P_NewObject(mo->x + s * ox, mo->y + s * oy, mo->z + mo->height / 2, MT_PARALOOP);
        dot->fuse = leveltime;
        dot->target = mo;
    }
    mo->fuse = leveltime;
}

static void DrillSounds(player_t *player)
{
    if (!player->drilling) {
        player->drillsound = 0;
        return;
    }
    if (!player->drillsound) {
        S_PlaySfx(player->mo, SFX_DRILLSTART);
        player->drillsound = 32;
    } else if (--player->drillsound == 0) {
        S_PlaySfx(player->mo, SFX_DRILL);
        player->drillsound = 10;
    }
}

// One tic of flight; the flight may end in it.
static void FlightTic(player_t *player)
{
    mobj_t *mo = player->mo;
    if (player->drillmeter > DRILLMETER_MAX)
        player->drillmeter = DRILLMETER_MAX;
    // Like every count a snapshot carries, it may arrive negative.
    if (player->drilldelay > 0)
        player->drilldelay--;
    if (!(player->cmd.buttons & BT_JUMP) && player->drillmeter <= 0)
        player->drillmeter = 3;
    // An axis that went away ends the flight; none yet is looked for below.
    if (mo->target && !P_ObjectPresent(mo->target)) {
        P_LeaveFlightMode(player);
        return;
    }
    if (current_gametype != GT_RACE && leveltime % 35 == 0 && player->flightseconds > 0) {
        if (--player->flightseconds == 0) {
            P_LeaveFlightMode(player);
            S_PlaySfx(mo, SFX_TIMEUP);
            return;
        }
    }
    if (mo->z < mo->floorz)
        mo->z = mo->floorz;
    if (int64_t(mo->z) > int64_t(mo->ceilingz) - mo->height)
        mo->z = mo->ceilingz - mo->height;
    if (!mo->target) {
        angle_t a = mo->angle >> ANGLETOFINESHIFT;
        fixed_t ax = mo->x + FixedProduct(3 * FRACUNIT, fine_cosine[a]);
        fixed_t ay = mo->y + FixedProduct(3 * FRACUNIT, fine_sine[a]);
        mo->target = NearestAxis(player->mare, ax, ay);
        if (!mo->target) {
            CON_Output("No axis points found!\n");
            return;
        }
        TakeFlightAngle(player);
        TakeAxisMode(player);
    }
    mo->flags |= OF_WEIGHTLESS;
    LeaveParaloop(player);
    SpeedAndDrill(player);
    TurnDirection(player);
    Brake(player);
    FlyAroundAxis(player);
    if (P_IsRetired(&mo->thinker) || !CheckTransfers(player))
        return;
    if (player->speed > 9000)
        P_WaterRunSplash(player);
    if (mo->statusflags & OS_UNDERWATER)
        P_UnderwaterBubbles(player);
    DrillSounds(player);
    mobj_t *body = mo->tracer;
    if (P_ObjectPresent(body)) {
        P_DetachFromMap(body);
        body->x = mo->x;
        body->y = mo->y;
        body->z = mo->z;
        body->floorz = mo->floorz;
        body->ceilingz = mo->ceilingz;
        P_AttachToMap(body);
        body->angle = mo->angle;
    }
    if (P_IsLocalPlayer(player) && player->powers[8] == 1)
        P_RestorePlayerMusic(player);
}

int P_MareTic(player_t *player)
{
    mobj_t *mo = player->mo;
    if (player->flightstuck > 0)
        player->flightstuck--;
    if (!player->capsule && !player->flightstuck) {
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
            if (IsType(t, MT_MAREGOAL) &&
                reinterpret_cast<mobj_t *>(t)->threshold == player->mare) {
                player->capsule = reinterpret_cast<mobj_t *>(t);
                break;
            }
    }
    if (player->capsule && !P_ObjectPresent(player->capsule))
        player->capsule = nullptr;
    if (player->capsule && player->capsule->reactiontime == int(player - player_slots) + 1) {
        DrainIntoCapsule(player);
        if (player->flightmode)
            return 1;
    }
    if (!player->flightmode) {
        if (player->ringdrain && mo->z <= mo->floorz) {
            if (player->rings >= 2)
                P_InflictDamage(mo, nullptr, nullptr, 1);
            else
                player->ringdrain = 0;
        }
        return 0;
    }
    FlightTic(player);
    if (P_ObjectPlaceOn() && player->mo == mo && P_ObjectPresent(mo))
        P_MareFlightPlaceTic(player);
    return 1;
}
