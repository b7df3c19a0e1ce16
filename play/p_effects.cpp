/*
 * Moves, spawns and recolours effect and scenery objects, mostly as state actions that copy
 * action_var1 and action_var2 into locals before doing anything else. The actions that follow or
 * circle share one pattern: check the object they hang on, vanish when it is gone, work out a
 * point near it, then go there through PlaceAt without a collision check. A_SIGNPLAYER and
 * P_StateAfter work as a pair, with movedir carrying the chosen state between them. Sums are made
 * in 64 bits and folded back by Wrap, so an overflow wraps around instead of being undefined.
 */
#include "play/p_effects.h"

#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/m_random.h"
#include "core/tables.h"
#include "play/p_action.h"
#include "play/p_game.h"
#include "play/p_level.h"
#include "play/p_map.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_telept.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "sound/s_sound.h"

#include <cstdint>

namespace
{

constexpr int MT_SMALLBUBBLE = 37;
constexpr int MT_MEDIUMBUBBLE = 38;
constexpr int MT_BIGBUBBLE = 39;
constexpr int MT_SMOKE = 21;         // the trail smoke that takes colour 1
constexpr int MT_SPIKEBALLHUB = 114; // the spike ball's centre, which does not circle
constexpr int MT_FOLLOWER0 = 423;    // the three companion followers are 423..425
constexpr int NUMFOLLOWERS = 3;
constexpr int PUMA_FALLSTATE = 926;
constexpr int PUMA_RISESTATE = 923;
constexpr int MIXUP_SOUND = 69;
constexpr int BIGBUBBLE_MOMZ = 0x13333;  // 1.2 units per tic
constexpr uint32_t SHRAPNEL_MARK = 0x40; // flags2 bit the obituaries report as shrapnel
constexpr int BURST_FUSE = 5;
constexpr int BURST_PIECES = 32;
constexpr fixed_t BURST_SPEED = 20 * FRACUNIT;
constexpr angle_t BURST_STEP = ANG45 / 2; // 22.5 degrees between the ring's pieces
constexpr int BLUE_TEAM = 2;
constexpr int BLUE_BURST_COLOUR = 8;

// Each follower's slow and fast loops: the first and last state of each.
struct followeranims_t {
    int slow_first, slow_last, fast_first, fast_last;
};
// Rows are indexed by object type minus MT_FOLLOWER0, so they must stay in type order.
constexpr followeranims_t follower_anims[NUMFOLLOWERS] = {
    {2412, 2415, 2416, 2419},
    {2420, 2423, 2424, 2427},
    {2428, 2431, 2432, 2435},
};

// Keeps the low 32 bits: one past the largest fixed_t becomes the most negative value.
fixed_t Wrap(int64_t v)
{
    return fixed_t(uint32_t(uint64_t(v)));
}

// The shift is done unsigned because whole may be negative. Values outside -32768..32767 lose
// their top bits: 40000 comes out as -25536 units.
fixed_t Units(int32_t whole)
{
    return fixed_t(uint32_t(whole) << FRACBITS);
}

// The signed upper and lower halves of a packed parameter, as whole units.
fixed_t UpperUnits(int32_t packed)
{
    // The int16_t cast brings back the sign of the half. For 0xFFF00020 the upper half gives -16
    // units and LowerUnits gives 32.
    return Units(int16_t(uint32_t(packed) >> 16));
}

fixed_t LowerUnits(int32_t packed)
{
    return Units(int16_t(uint32_t(packed) & 0xFFFF));
}

bool TypeSound(int32_t sound)
{
    return sound > 0 && P_ValidSound(sound);
}

bool InState(const mobj_t *object, int state)
{
    return object->state == &state_table[state];
}

// Enters the state unless it lies outside the table; false when the object is gone.
bool Enter(mobj_t *object, int state)
{
    // A state outside the table counts as success, because the object is still there and the
    // caller may go on using it.
    if (!P_ValidState(state))
        return true;
    return P_EnterState(object, state) != 0;
}

bool OnFloor(const mobj_t *object)
{
    return object->z <= object->floorz;
}

// Moves the object to the point without any check, unlinking and linking it around the move.
void PlaceAt(mobj_t *object, fixed_t x, fixed_t y, fixed_t z)
{
    // The map links follow from the position, so the object has to leave them while it still has
    // its old coordinates and join them with the new ones.
    P_DetachFromMap(object);
    object->x = x;
    object->y = y;
    object->z = z;
    P_AttachToMap(object);
}

// A jumper leaves the floor or the water below its surface: its threshold
// (44 when unset) gives the jump speed in quarter units per tic.
bool JumpRule(mobj_t *object)
{
    // The jump starts from the floor or from 64 units or more below the water top; nearer the
    // surface the object is left to its momentum. In 64 bits a very low watertop can't wrap.
    const int64_t low = int64_t(object->watertop) - int64_t(64) * FRACUNIT;
    if (!OnFloor(object) && int64_t(object->z) > low)
        return false;
    if (object->threshold == 0)
        object->threshold = 44;
    // The default of 44 gives 44 / 4 = 11 units per tic. It has been written back to threshold, so
    // later jumps use it as well.
    object->momz = Wrap(int64_t(object->threshold) * FRACUNIT / 4);
    return true;
}

} // namespace

int P_StateAfter(const mobj_t *object, const state_t *state)
{
    // For a sign movedir is a state number, not a direction. The action test keeps the walking
    // directions of other objects from being read as states, and 0 means nothing was chosen.
    if (state->action == A_SIGNPLAYER && object->movedir > 0 && P_ValidState(object->movedir))
        return object->movedir;
    return state->nextstate;
}

void A_BUBBLESPAWN(mobj_t *object)
{
    if (!(object->statusflags & OS_UNDERWATER)) {
        object->flags2 |= OF2_HIDDEN;
        return;
    }
    object->flags2 &= ~OF2_HIDDEN;
    const int r = M_GameRandom();
    const fixed_t z = Wrap(int64_t(object->z) + object->height / 2);
    int type = 0;
    // The first 8 tics of each 105 give a big bubble whatever was drawn. Otherwise a draw above
    // 128 gives a small one, 97 to 127 a medium one, and 128 or anything below 97 none. The draw
    // is made before this test, so the random sequence moves on by one in all these cases.
    if (leveltime % 105 <= 7)
        type = MT_BIGBUBBLE;
    else if (r > 128)
        type = MT_SMALLBUBBLE;
    else if (r >= 97 && r <= 127)
        type = MT_MEDIUMBUBBLE;
    if (type)
        P_NewObject(object->x, object->y, z, type);
}

void A_BUBBLERISE(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    if (object->type == MT_BIGBUBBLE) {
        object->momz = BIGBUBBLE_MOMZ;
        return;
    }
    object->momz = Wrap(int64_t(object->momz) + var2);
    // A non-zero var1 asks for the plain rise: no sideways push and no random draws.
    if (var1 != 0)
        return;
    int r = M_GameRandom();
    angle_t angle;
    if (r <= 31) {
        angle = (r & 1) ? object->angle + ANG90 : object->angle;
    } else {
        r = M_GameRandom();
        if (r > 31)
            return;
        angle = (r & 1) ? object->angle - ANG90 : object->angle - ANG180;
    }
    // The last draw picks both the axis and the sign, which together cover four directions. After
    // the first draw, odd pushes half a unit toward angle + 90 and even pushes backward. After the
    // second, odd pushes toward angle - 90, while even is minus half a unit along the reversed
    // angle, which is forward.
    P_AddMomentumToAngle(object, angle, (r & 1) ? FRACUNIT / 2 : -FRACUNIT / 2);
}

void A_BUBBLECHECK(mobj_t *object)
{
    if (object->statusflags & OS_UNDERWATER)
        object->flags2 &= ~OF2_HIDDEN;
    else
        object->flags2 |= OF2_HIDDEN;
}

void A_SCORERISE(mobj_t *object)
{
    object->momz = object->info->speed;
}

void A_SIGNPLAYER(mobj_t *object)
{
    const mobj_t *passer = object->target;
    if (!P_ObjectPresent(passer) || !passer->player)
        return;
    // The chosen frame stays with this sign; other signs and later levels keep the table's.
    const int64_t chosen = int64_t(passer->player->skin) + object->info->seestate;
    // With a seestate of 500 and skin 2 the sign goes on to state 502. A number outside the table
    // leaves movedir as it was.
    if (chosen > 0 && chosen < NUMSTATES)
        object->movedir = int32_t(chosen);
}

void A_SETSOLIDSTEAM(mobj_t *object)
{
    object->flags &= ~OF_PASSTHROUGH;
    object->flags |= OF_BLOCKING;
    // One draw in eight, with the low three bits zero, plays the death sound; the other seven play
    // the pain sound.
    const int sound = (M_GameRandom() & 7) ? object->info->painsound : object->info->deathsound;
    if (TypeSound(sound))
        S_PlaySfx(object, sound);
    object->momz = Wrap(int64_t(object->momz) + 1);
}

void A_UNSETSOLIDSTEAM(mobj_t *object)
{
    object->flags &= ~OF_BLOCKING;
    object->flags |= OF_PASSTHROUGH;
}

void A_SMOKETRAILER(mobj_t *object)
{
    const int32_t var1 = action_var1;
    // STAND-IN(net/d_clisrv): the play layer has no game tic of its own yet;
    // the level time keeps the same every-fourth-tic rhythm on every machine.
    if (leveltime % 4 != 0)
        return;
    if (!P_ValidType(var1))
        return;
    // Taking the momentum off the position puts the smoke one tic of travel behind the object.
    mobj_t *smoke = P_NewObject(Wrap(int64_t(object->x) - object->momx),
                                Wrap(int64_t(object->y) - object->momy), object->z, var1);
    if (var1 == MT_SMOKE)
        smoke->flags = (smoke->flags & ~OF_COLORMASK) | (1u << OF_COLORSHIFT);
    smoke->momz = FRACUNIT;
    // Up to 3 tics are taken off so that the puffs don't all age alike. A state of 2 tics less 3
    // would be -1, so the result is held at 1; states without a positive time are left alone.
    if (smoke->tics > 0) {
        smoke->tics -= M_GameRandom() & 3;
        if (smoke->tics < 1)
            smoke->tics = 1;
    }
}

void A_FISHJUMP(mobj_t *object)
{
    // When Enter reports the object gone, its momz must not be read any more. After a jump momz is
    // normally upward, so the fall state below waits for the way down.
    if (JumpRule(object) && !Enter(object, object->info->seestate))
        return;
    if (object->momz < 0)
        Enter(object, object->info->meleestate);
}

void A_PUMAJUMP(mobj_t *object)
{
    JumpRule(object);
    // Chosen after JumpRule, so a jump begun in this call already shows the rising state. A momz
    // of 0 counts as rising.
    P_JumpToState(object, object->momz < 0 ? PUMA_FALLSTATE : PUMA_RISESTATE);
}

void A_MOUSETHINK(mobj_t *object)
{
    // The timer also runs in the air, but a turn needs both the floor and a timer of 0. Set to 7
    // below, it reaches 0 in the seventh call after that, which turns again if the object is on
    // the floor.
    if (object->reactiontime)
        object->reactiontime--;
    if (!OnFloor(object) || object->reactiontime)
        return;
    object->angle += (M_GameRandom() & 1) ? ANG90 : angle_t(0) - ANG90;
    P_SetPlanarMomentumToAngle(object, object->angle, object->info->speed);
    object->reactiontime = 7;
}

void A_BUNNYHOP(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    if (!OnFloor(object))
        return;
    object->momz = Units(var1);
    // Each drawn step is 8192 of the 2^32 in a full circle, so even a draw of 255 turns the hop by
    // less than a fifth of a degree, and to the same side each time.
    object->angle += angle_t(M_GameRandom()) * 8192u;
    P_SetPlanarMomentumToAngle(object, object->angle, Units(var2));
}

void A_SNOWBALL(mobj_t *object)
{
    const int32_t var1 = action_var1;
    P_SetPlanarMomentumToAngle(object, object->angle, object->info->speed);
    // Set only while it is 0, so repeated calls don't restart a running fuse. var1 counts in steps
    // of 35 tics: 10 gives 350.
    if (object->fuse == 0)
        object->fuse = int32_t(uint32_t(var1) * 35u);
}

void A_CAPECHASE(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    if (devmode)
        CON_Output("A_CapeChase called from object type %d, var1: %d, var2: %d\n", object->type,
                   var1, var2);
    if (InState(object, S_VANISH))
        return;
    // var1 is packed: a non-zero low half picks the tracer, and the upper half is the height above
    // it. 0x00200001 means 32 units above the tracer.
    mobj_t *chased = (var1 & 0xFFFF) ? object->tracer : object->target;
    if (!P_ObjectPresent(chased)) {
        P_EnterState(object, S_VANISH);
        return;
    }
    if (chased->health <= 0) {
        if (devmode)
            CON_Output("Hmm, the guy I'm chasing (object type %d) has no health.. so I'll die "
                       "too!\n",
                       chased->type);
        P_EnterState(object, S_VANISH);
        return;
    }
    // var2 is packed too: its upper half scales the x offset and its lower half the y offset.
    // Equal halves of 16 put the object 16 units ahead along the chased object's angle, and equal
    // negative halves put it behind.
    const fixed_t x =
        Wrap(int64_t(chased->x) + P_AngleStepX(chased, chased->angle, UpperUnits(var2)));
    const fixed_t y =
        Wrap(int64_t(chased->y) + P_AngleStepY(chased, chased->angle, LowerUnits(var2)));
    const fixed_t z = Wrap(int64_t(chased->z) + UpperUnits(var1));
    object->angle = chased->angle;
    PlaceAt(object, x, y, z);
}

void A_ROTATESPIKEBALL(mobj_t *object)
{
    if (object->type == MT_SPIKEBALLHUB)
        return;
    const mobj_t *hub = object->target;
    if (!P_ObjectPresent(hub)) {
        if (devmode)
            CON_Output("Error: Spikeball has no target\n");
        P_EnterState(object, S_VANISH);
        return;
    }
    const fixed_t speed = object->info->speed;
    if (speed == 0) {
        CON_Output("Error: A_RotateSpikeBall: Object has no speed.\n");
        return;
    }
    // SPEED does two jobs, as degrees per call in 16.16 and, times 12, as the radius. A speed of 4
    // units turns 4 degrees a call on a circle of 48 units, so changing one changes the other.
    object->angle += M_DegreesToAngle(speed);
    const fixed_t radius = Wrap(int64_t(speed) * 12);
    PlaceAt(object, Wrap(int64_t(hub->x) + P_AngleStepX(object, object->angle, radius)),
            Wrap(int64_t(hub->y) + P_AngleStepY(object, object->angle, radius)),
            Wrap(int64_t(hub->z) + hub->height / 2));
}

void A_SPARKFOLLOW(mobj_t *object)
{
    if (InState(object, S_VANISH))
        return;
    const mobj_t *t = object->target;
    // A player is followed only while PW_SUPER runs; any other target just needs to be present and
    // have health.
    const bool follows =
        P_ObjectPresent(t) && t->health > 0 && (!t->player || t->player->powers[PW_SUPER]);
    if (!follows) {
        P_EnterState(object, S_VANISH);
        return;
    }
    // DAMAGE holds the whole degrees turned in a call here, and SPEED the radius of the circle.
    object->angle += M_DegreesToAngle(Units(object->info->damage));
    const fixed_t speed = object->info->speed;
    PlaceAt(object, Wrap(int64_t(t->x) + P_AngleStepX(object, object->angle, speed)),
            Wrap(int64_t(t->y) + P_AngleStepY(object, object->angle, speed)),
            Wrap(int64_t(t->z) + t->height / 3 - object->height));
}

void A_CHEESENCHIPS(mobj_t *object)
{
    const int32_t var1 = action_var1;
    const mobj_t *t = object->target;
    if (!P_ObjectPresent(t) || t->health <= 0) {
        if (devmode)
            CON_Output("Error: The Puffballs have no target\n");
        P_EnterState(object, S_VANISH);
        return;
    }
    const int which = object->type - MT_FOLLOWER0;
    const player_t *p = t->player;
    if (p && which >= 0 && which < NUMFOLLOWERS) {
        // The player keeps one slot for each follower; an empty slot tells the follower to go.
        if (!p->abilityobject[which]) {
            P_EnterState(object, S_VANISH);
            return;
        }
        const followeranims_t &a = follower_anims[which];
        // -1 lies outside both loops, so an object without a state enters one as soon as the
        // speeds differ.
        const int now = object->state ? int(object->state - state_table) : -1;
        int want = 0;
        // A loop is entered only from outside its range of states. Without that test each call
        // would put the follower back to the first frame. Equal speeds keep whatever is running.
        if (p->speed < p->runspeed && (now < a.slow_first || now > a.slow_last))
            want = a.slow_first;
        else if (p->speed > p->runspeed && (now < a.fast_first || now > a.fast_last))
            want = a.fast_first;
        if (want && !Enter(object, want))
            return;
    }
    angle_t angle = object->angle;
    fixed_t distance = 46 * FRACUNIT;
    // 1 stands behind on the right and 2 behind on the left, both 135 degrees off the target's
    // heading and 64 units out; 3 stands straight behind at 46. Any other value keeps the
    // follower's own angle.
    switch (var1) {
    case 1:
        angle = t->angle - (ANG90 + ANG45);
        distance = 64 * FRACUNIT;
        break;
    case 2:
        angle = t->angle + (ANG90 + ANG45);
        distance = 64 * FRACUNIT;
        break;
    case 3:
        angle = t->angle + ANG180;
        break;
    default:
        break;
    }
    object->angle = angle;
    PlaceAt(object, Wrap(int64_t(t->x) + P_AngleStepX(object, angle, distance)),
            Wrap(int64_t(t->y) + P_AngleStepY(object, angle, distance)),
            Wrap(int64_t(t->z) + t->height));
}

void A_RINGEXPLODE(mobj_t *object)
{
    const int32_t var1 = action_var1;
    const mobj_t *t = object->target;
    // This recolours the bursting object itself, not its pieces, and does so even when var1 turns
    // out not to be a type.
    if (current_gametype == GT_CTF && P_ObjectPresent(t) && t->player &&
        t->player->ctfteam == BLUE_TEAM)
        object->flags =
            (object->flags & ~OF_COLORMASK) | (uint32_t(BLUE_BURST_COLOUR) << OF_COLORSHIFT);
    if (!P_ValidType(var1))
        return;
    auto piece = [&](fixed_t momx, fixed_t momy, fixed_t momz) {
        mobj_t *mo = P_NewObject(object->x, object->y, object->z, var1);
        mo->momx = momx;
        mo->momy = momy;
        mo->momz = momz;
        mo->target = object->target;
        mo->fuse = BURST_FUSE;
        mo->flags2 |= SHRAPNEL_MARK;
    };
    for (int i = 0; i < BURST_PIECES; i++) {
        // Each of the 16 directions is used twice. Pieces 0 to 15 fly level; 16 to 31 repeat the
        // ring, the odd ones rising and the even ones falling at 20 units per tic. With the
        // straight pair after the loop that makes 34 pieces.
        const unsigned fine = (angle_t(i % 16) * BURST_STEP) >> ANGLETOFINESHIFT;
        fixed_t momz = 0;
        if (i >= 16)
            momz = (i & 1) ? BURST_SPEED : -BURST_SPEED;
        piece(FixedProduct(BURST_SPEED, fine_sine[fine]),
              FixedProduct(BURST_SPEED, fine_cosine[fine]), momz);
    }
    piece(0, 0, BURST_SPEED);
    piece(0, 0, -BURST_SPEED);
}

void A_MIXUP(mobj_t *object)
{
    (void)object;
    if (!multiplayer)
        return;
    int slots[MAXPLAYERS];
    int n = 0;
    for (int i = 0; i < MAXPLAYERS; i++) {
        const player_t &p = player_slots[i];
        if (!player_in_game[i] || !p.mo || p.mo->health <= 0 || p.playerstate != PST_LIVE ||
            p.exitcountdown)
            continue;
        // In capture the flag a player without a team takes no part.
        if (current_gametype == GT_CTF && !p.ctfteam)
            continue;
        slots[n++] = i;
    }
    if (n < 2)
        return;
    struct spot_t {
        fixed_t x, y, z;
        angle_t angle;
    };
    // All positions are copied before anybody moves; read later, a spot could already be the new
    // place of a player moved earlier.
    spot_t spots[MAXPLAYERS];
    for (int k = 0; k < n; k++) {
        const mobj_t *mo = player_slots[slots[k]].mo;
        spots[k] = {mo->x, mo->y, mo->z, mo->angle};
    }
    if (n == 2) {
        P_SwapIntoPosition(player_slots[slots[0]].mo, spots[1].x, spots[1].y, spots[1].z,
                           spots[1].angle);
        P_SwapIntoPosition(player_slots[slots[1]].mo, spots[0].x, spots[0].y, spots[0].z,
                           spots[0].angle);
    } else {
        for (int k = 0; k < n; k++) {
            player_t &p = player_slots[slots[k]];
            p.mo->momx = p.mo->momy = p.mo->momz = 1;
            p.cmomx = p.cmomy = 0;
            p.rmomx = p.rmomy = 1;
        }
        // Draws until d is 0 or 256 draws are used up. These draws advance the shared random
        // sequence, so a change to the loop alters what follows it in the game.
        int d = M_GameRandom() % n;
        for (int draws = 1; d != 0 && draws < 256; draws++)
            d = M_GameRandom() % n;
        bool taken[MAXPLAYERS] = {};
        for (int k = 0; k < n; k++) {
            // A spot is refused when it is the player's own or already taken. The cap on tries is
            // needed because the last player may find only its own spot free, as with three
            // players when the first two have swapped; without it the loop would not end.
            for (int tries = 0; (d == k || taken[d]) && tries < 255; tries++)
                d = M_GameRandom() % n;
            mobj_t *mo = player_slots[slots[k]].mo;
            P_DetachFromMap(mo);
            mo->x = spots[d].x;
            mo->y = spots[d].y;
            mo->z = spots[d].z;
            mo->angle = spots[d].angle;
            P_SetLocalAngle(mo->player, mo->angle);
            taken[d] = true;
        }
    }
    // Linking waits until all bodies have their new coordinates. The floor and ceiling are read
    // after the attach, since the subsector has to be that of the new place.
    for (int k = 0; k < n; k++) {
        mobj_t *mo = player_slots[slots[k]].mo;
        P_AttachToMap(mo);
        mo->floorz = mo->subsector->sector->floorheight;
        mo->ceilingz = mo->subsector->sector->ceilingheight;
        P_ProbePosition(mo, mo->x, mo->y);
    }
    S_PlaySfx(nullptr, MIXUP_SOUND);
}
