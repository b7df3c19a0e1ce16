/*
 * Runs one game tic for a map object: P_ObjectTic sends it down a path chosen by its flags and
 * type, and that path may move it, age its state, replace it or remove it. Scenery, players, rings
 * and coins finish inside their own routine, while pushables, bosses and other types that survive
 * their own step go on to the shared P_ClosingSteps. That step fires, burns the fuse, moves and
 * ages the object, and a fuse that runs out leads to P_FuseEnd, which picks the replacement or the
 * ending. Many calls along the way can retire the object, so Gone is tested after them before the
 * object is used again. Item frequencies come from console variables and weight the random
 * replacement boxes.
 */
#include "play/p_objtic.h"

#include "core/con_console.h"
#include "core/m_random.h"
#include "play/p_action.h"
#include "play/p_contact.h"
#include "play/p_enemy.h"
#include "play/p_floor.h"
#include "play/p_game.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_lineexec.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_missile.h"
#include "play/p_mobj.h"
#include "play/p_move.h"
#include "play/p_sectorfx.h"
#include "play/p_setup.h"
#include "play/p_sight.h"
#include "play/p_slide.h"
#include "play/p_user.h"
#include "play/p_weather.h"
#include "render/r_main.h"
#include "sound/s_sound.h"

#include <cstdlib>

// The entry with the null name ends the list, so new choices go before it.
static const cvchoice_t frequency_choices[] = {
    {0, "Off"}, {1, "Low"}, {2, "Medium"}, {3, "High"}, {0, nullptr}};
// The text default and the number must name the same choice, as "Medium" and 2 do.
#define FREQUENCY(var, name, def, val)                                                             \
    cvar_t var = {name, def, CVF_NETVAR, frequency_choices, nullptr, val}
FREQUENCY(cv_superring, "superring", "Medium", 2);
FREQUENCY(cv_silverring, "silverring", "Medium", 2);
FREQUENCY(cv_supersneakers, "supersneakers", "Medium", 2);
FREQUENCY(cv_invincibility, "invincibility", "Low", 1);
FREQUENCY(cv_ringshield, "ringshield", "Low", 1);
FREQUENCY(cv_airtank, "airtank", "Medium", 2);
FREQUENCY(cv_star, "star", "Low", 1);
FREQUENCY(cv_mushroom, "mushroom", "Low", 1);
FREQUENCY(cv_shell, "shell", "High", 3);
FREQUENCY(cv_redshell, "redshell", "Low", 1);
FREQUENCY(cv_banana, "banana", "High", 3);
FREQUENCY(cv_fakeitem, "fakeitem", "High", 3);
FREQUENCY(cv_bomb, "bomb", "Medium", 2);
FREQUENCY(cv_fireshield, "fireshield", "Medium", 2);
FREQUENCY(cv_watershield, "watershield", "Medium", 2);
FREQUENCY(cv_bombshield, "bombshield", "Medium", 2);
FREQUENCY(cv_jumpshield, "jumpshield", "Medium", 2);
#undef FREQUENCY

constexpr int SPECIAL_EXECUTOR = 970, SPECIAL_EXECUTOR_CONTROL = 971, SPECIAL_FLAGRETURN = 995;
constexpr int TYPE_CHARGER = 3, TYPE_TRAIL = 21;
constexpr int TYPE_BOSS_EXHAUST = 169, TYPE_BOSS_LIGHT = 170;
constexpr int TYPE_HOOP_SEGMENT = 171, TYPE_CAPSULE_BURST = 180, TYPE_TIMED = 181;
constexpr int SFX_FLAGRETURN = 98, SFX_RING = 22;

// How many entries an item frequency adds, whatever a script or net game set.
static int Entries(const cvar_t &v)
{
    // A value of 7 counts as 3 and -1 counts as 0, which keeps the draw list in P_ReplaceBox
    // within its size.
    return v.value < 0 ? 0 : v.value > 3 ? 3 : v.value;
}

static bool TypeIn(int type, std::initializer_list<int> set)
{
    for (int t : set)
        if (t == type)
            return true;
    return false;
}

// Reads the thinker inside the object, so a retired object has to stay in memory at least until
// the tic that retired it has returned.
static bool Gone(const mobj_t *mo)
{
    return P_IsRetired(&mo->thinker);
}

// Saturates instead of wrapping. It helps only when the caller widens an operand to 64 bits before
// adding; a sum already made in 32 bits has overflowed by the time it arrives here.
static fixed_t Clamp(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : fixed_t(v);
}

// A random box's replacement from the frequency list; false when empty.
struct boxdraw_t {
    const cvar_t *var;
    int type;
};

// Ends the box and puts a new one in its place. A box without OF_MAPOPTION comes back as the same
// type; one with it draws from the list, and the flag is handed on so the next replacement is
// random too. The map thing is passed along in both cases.
static void P_ReplaceBox(mobj_t *mo, std::initializer_list<boxdraw_t> draws, const char *none)
{
    // Everything needed from the box is copied before it enters S_VANISH, and the box is not read
    // after that.
    const fixed_t x = mo->x, y = mo->y, z = mo->z;
    const int type = mo->type;
    const bool random = mo->flags & OF_MAPOPTION;
    mapthing_t *spot = mo->spawnpoint;
    P_EnterState(mo, S_VANISH);
    if (!random) {
        mobj_t *n = P_NewObject(x, y, z, type);
        n->spawnpoint = spot;
        return;
    }
    // At most 7 lists of 3 entries each.
    int list[32], count = 0;
    // Each type is entered as often as its frequency says, so the draw is weighted. With the
    // default settings the monitor list has 2+2+2+1+1 = 8 entries, and type 6 holds 2 of them.
    for (const boxdraw_t &d : draws)
        for (int i = 0; i < Entries(*d.var) && count < 32; i++)
            list[count++] = d.type;
    // With every frequency at 0 the box is already gone and no successor is made. The return also
    // keeps the modulo below from dividing by zero.
    if (count == 0) {
        CON_Output("%s", none);
        return;
    }
    mobj_t *n = P_NewObject(x, y, z, list[M_GameRandom() % count]);
    n->flags |= OF_MAPOPTION;
    n->spawnpoint = spot;
}

// Throws out two rings of 16 sparks, 64 and 32 units above the sector floor and 64 units from the
// centre. Every spot also gets a second object: type 26 with a sound for odd k, otherwise 27 in
// the upper ring or 92 in the lower. The exit countdown is then set in every player slot, used or
// not.
static void P_CapsuleBurst(mobj_t *mo)
{
    const sector_t *sec = mo->subsector->sector;
    for (int k = 0; k < 32; k++) {
        // k and k + 16 share a direction, so the rings line up. For k = 4 or 20 the angle is a
        // quarter circle, and as sine feeds x and cosine feeds y, that spark lies towards positive
        // x.
        const unsigned fa = (unsigned(k % 16) * (FINEANGLES / 16)) & FINEMASK;
        const fixed_t sn = fine_sine[fa], cs = fine_cosine[fa];
        const fixed_t z = sec->floorheight + (k < 16 ? 64 : 32) * FRACUNIT;
        const fixed_t x = mo->x + FixedProduct(sn, 64 * FRACUNIT);
        const fixed_t y = mo->y + FixedProduct(cs, 64 * FRACUNIT);
        mobj_t *spark = P_NewObject(x, y, z, 94);
        spark->momx = FixedProduct(sn, 4 * FRACUNIT);
        spark->momy = FixedProduct(cs, 4 * FRACUNIT);
        if (k & 1) {
            P_NewObject(x, y, z, 26);
            S_PlaySfx(spark, SFX_RING);
        } else {
            P_NewObject(x, y, z, k < 16 ? 27 : 92);
        }
    }
    for (int i = 0; i < MAXPLAYERS; i++)
        player_slots[i].exitcountdown = 99;
}

// Puts a fresh flag at the map thing the old one came from and links the two both ways. A flag
// without a map thing just vanishes and no new one appears. OF2_QUIET silences the message but not
// the sound, which plays only when the console player's team number matches the flag.
static void P_ReturnFlag(mobj_t *mo)
{
    mapthing_t *spot = mo->spawnpoint;
    if (spot) {
        fixed_t x = spot->x * FRACUNIT, y = spot->y * FRACUNIT;
        // The height above the floor sits in the options above the low four bits: options of 133,
        // which is 8 * 16 + 5, give 8 units.
        fixed_t z = R_LocateSubsector(x, y)->sector->floorheight + (spot->options >> 4) * FRACUNIT;
        mobj_t *n = P_NewObject(x, y, z, mo->type);
        n->spawnpoint = spot;
        spot->mobj = n;
        if (!(mo->flags2 & OF2_QUIET))
            CON_Output(mo->type == MT_REDFLAG ? "The red flag has returned to base.\n"
                                              : "The blue flag has returned to base.\n");
        int team = player_slots[consoleplayer].ctfteam;
        if ((mo->type == MT_REDFLAG && team == 1) || (mo->type == MT_BLUEFLAG && team == 2))
            S_PlaySfx(nullptr, SFX_FLAGRETURN);
    }
    P_EnterState(mo, S_VANISH);
}

// Picks the ending by type first, and only then by info. A type not listed here that has a death
// state goes through P_DetonateMissile, whether or not it is a projectile; one without simply
// vanishes.
static void P_FuseEnd(mobj_t *mo)
{
    const int t = mo->type;
    if (TypeIn(t, {6, 7, 9, 10, 14, 15, 17, 47, 48, 49, 131, 184})) {
        P_ReplaceBox(mo,
                     {{&cv_superring, 6},
                      {&cv_silverring, 7},
                      {&cv_supersneakers, 17},
                      {&cv_invincibility, 9},
                      {&cv_ringshield, 14}},
                     "Note: All monitors turned off.\n");
    } else if (TypeIn(t, {379, 411, 413, 417, 419})) {
        P_ReplaceBox(mo,
                     {{&cv_airtank, 379},
                      {&cv_superring, 411},
                      {&cv_silverring, 413},
                      {&cv_invincibility, 417},
                      {&cv_ringshield, 419}},
                     "Note: All capsules turned off.\n");
    } else if (TypeIn(t, {386, 388, 390, 392, 394, 397, 400})) {
        P_ReplaceBox(mo,
                     {{&cv_star, 386},
                      {&cv_mushroom, 388},
                      {&cv_shell, 390},
                      {&cv_redshell, 392},
                      {&cv_banana, 394},
                      {&cv_fakeitem, 397},
                      {&cv_bomb, 400}},
                     "Note: All kart items turned off.\n");
    } else if (TypeIn(t, {132, 384, 415})) {
        // These types come back as themselves without any draw, whatever their OF_MAPOPTION flag
        // says.
        const fixed_t x = mo->x, y = mo->y, z = mo->z;
        mapthing_t *spot = mo->spawnpoint;
        P_EnterState(mo, S_VANISH);
        P_NewObject(x, y, z, t)->spawnpoint = spot;
    } else if (t == 77 || t == 78) {
        P_ReturnFlag(mo);
    } else if (t == TYPE_CAPSULE_BURST) {
        P_CapsuleBurst(mo);
    } else if (mo->info->deathstate) {
        P_DetonateMissile(mo);
    } else {
        P_EnterState(mo, S_VANISH);
    }
}

// The special of the sector or of a 3D floor's control sector the object is in.
static bool P_InSpecial(const mobj_t *mo, int special)
{
    const sector_t *sec = mo->subsector->sector;
    if (sec->special == special)
        return true;
    for (const fof_t *fof = sec->ffloors; fof; fof = fof->next) {
        const sector_t *control = fof->master_line ? fof->master_line->frontsector : nullptr;
        if (control && control->special == special && mo->z <= *fof->top_height &&
            int64_t(mo->z) + mo->height >= *fof->bottom_height)
            return true;
    }
    return false;
}

// Runs the executors under a pushable, lets it attempt a move onto its own spot, and respawns it
// near the end of its fuse. An executor or the move may retire the object, hence a test after
// each.
void P_ObjectSectorEffects(mobj_t *mo)
{
    if (mo->subsector) {
        sector_t *sec = mo->subsector->sector;
        // The sector's own executors need the object exactly on the floor; the 3D floor variant
        // below leaves that decision to P_ObjectOnSpecialFof.
        if (sec->special == SPECIAL_EXECUTOR_CONTROL && mo->z == sec->floorheight)
            P_TriggerExecutorsByTag(sec->tag, mo, sec);
        if (Gone(mo))
            return;
        sector_t *control = P_ObjectOnSpecialFof(mo);
        if (control && control->special == SPECIAL_EXECUTOR_CONTROL)
            P_TriggerExecutorsByTag(control->tag, mo, control);
        if (Gone(mo))
            return;
    }
    if (mo->flags & OF_SHOVABLE)
        P_AttemptMove(mo, mo->x, mo->y, 1);
    if (Gone(mo))
        return;
    // The copy is made while the fuse still reads 1, because P_ClosingSteps would take it to 0 and
    // hand the object to P_FuseEnd, which makes no copy of these two types.
    if (mo->fuse == 1 && (mo->type == 69 || mo->type == 206) && mo->spawnpoint) {
        mapthing_t *spot = mo->spawnpoint;
        fixed_t x = spot->x * FRACUNIT, y = spot->y * FRACUNIT;
        // A map thing z of 0 means the floor; any other value is an absolute height, not an offset
        // from the floor as in P_ReturnFlag.
        fixed_t z = spot->z ? spot->z * FRACUNIT : R_LocateSubsector(x, y)->sector->floorheight;
        mobj_t *n = P_NewObject(x, y, z, mo->type);
        n->spawnpoint = spot;
        // OF_SHOVABLE is added explicitly because the old object may have lost it while its fuse
        // ran; P_ObjectTic lets such objects in by their type's flags.
        n->flags = mo->flags | OF_SHOVABLE;
        n->flags2 = mo->flags2;
        P_EnterState(mo, S_VANISH);
    }
}

int P_ScanForPlayersAsTarget(mobj_t *mo, int all_around)
{
    return P_ScanForPlayers(mo, all_around != 0, false);
}

// Walks all thinkers and deals 10000 damage to each living foe or boss, with the console player's
// object as both inflictor and source.
void P_WipeOutEnemies()
{
    mobj_t *me = player_slots[consoleplayer].mo;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        // The list mixes kinds of thinkers, and the tic function is what marks one as a map
        // object. The cast below also relies on the thinker being the first member of mobj_t.
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->health > 0 && (mo->flags & (OF_FOE | OF_BOSSTYPE)) && mo->type != MT_PLAYER)
            P_InflictDamage(mo, me, me, 10000);
    }
}

// The scenery types' own paths; the tic ends after each.
static void P_SceneryTic(mobj_t *mo)
{
    const int t = mo->type;
    if (t == 154) {
        P_AgeState(mo);
        if (Gone(mo) || (mo->flags & OF_TOUCHABLE))
            return;
        // The map links depend on the position, so the object is taken out before its coordinates
        // change and put back afterwards. This path adds the momentum directly, with no collision
        // test.
        P_DetachFromMap(mo);
        mo->x = Clamp(int64_t(mo->x) + mo->momx);
        mo->y = Clamp(int64_t(mo->y) + mo->momy);
        mo->z = Clamp(int64_t(mo->z) + mo->momz);
        P_AttachToMap(mo);
        return;
    }
    if (t >= 40 && t <= 45) {
        mobj_t *tg = mo->target;
        // The object lives only as long as its target is a player with one of the two powers
        // running.
        if (!P_ObjectPresent(tg) || !tg->player ||
            (!tg->player->powers[PW_UNDERWATER] && !tg->player->powers[PW_SPACETIME])) {
            P_EnterState(mo, S_VANISH);
            return;
        }
        P_DetachFromMap(mo);
        mo->x = tg->x;
        mo->y = tg->y;
        mo->z = Clamp(int64_t(tg->z) + tg->height + 8 * FRACUNIT);
        P_AttachToMap(mo);
        // Threshold drives a blink of ten tics. It runs 39 down to 36 hidden and 35 down to 30
        // visible; at 30 it is reset to 40 and leaves the tic as 39.
        if (mo->threshold >= 36)
            mo->flags2 |= OF2_HIDDEN;
        else
            mo->flags2 &= ~OF2_HIDDEN;
        if (mo->threshold < 31)
            mo->threshold = 40;
        mo->threshold--;
    } else if (t == TYPE_HOOP_SEGMENT) {
        // STAND-IN(play/p_mobj): the segment's place on its hoop comes with the hoop rotation.
        if (mo->fuse == 1)
            mo->movecount = 1;
        if (mo->movecount == 0) {
            mo->fuse--;
            return;
        }
        mo->fuse++;
        if (mo->fuse > 32) {
            if (P_ObjectPresent(mo->target))
                P_DeleteObject(mo->target);
            P_DeleteObject(mo);
        }
        return;
    } else if (t >= 37 && t <= 39) {
        P_SceneryWaterContact(mo);
        if (!(mo->statusflags & OS_UNDERWATER) || int64_t(mo->z) + mo->height >= mo->ceilingz) {
            // Threshold is saved before the state change. A value of 42 makes the object vanish
            // without a sound; otherwise one of five sounds is drawn, so r = 103 plays 66.
            const int threshold = mo->threshold;
            P_EnterState(mo, S_VANISH);
            if (threshold != 42) {
                int r = M_GameRandom();
                S_PlaySfx(mo, r < 52 ? 64 : r < 103 ? 65 : r < 154 ? 66 : r < 205 ? 67 : 68);
            }
            return;
        }
    } else if (t == 12) {
        P_SceneryWaterContact(mo);
    } else if (t >= MT_SHIELDORB_R && t <= MT_SHIELDORB_B) {
        if (mo->state == &state_table[S_VANISH])
            return;
        mobj_t *tg = mo->target;
        // For these types info->speed holds an index into the player's powers, not a speed, which
        // is why it is checked against NUMPOWERS before use.
        const int power = mo->info->speed;
        const player_t *p = P_ObjectPresent(tg) ? tg->player : nullptr;
        // The orb ends with its power, with the player's death or with the super form.
        // Invulnerability of 2 or more ends it too, except in kart mode.
        if (!p || tg->health <= 0 || power < 0 || power >= NUMPOWERS || !p->powers[power] ||
            p->powers[PW_SUPER] || !(p->powers[PW_INVULNERABILITY] < 2 || kart_mode)) {
            P_EnterState(mo, S_VANISH);
            return;
        }
        // STAND-IN(play/p_camera): the orb sits on the player until the viewer offset moves here.
        P_DetachFromMap(mo);
        mo->x = tg->x;
        mo->y = tg->y;
        // A shorter target pulls the orb down by a third of the difference. If table entry 0 is 48
        // units high and the target is 24, the offset is 2 - 8 = -6 units, and the floor test
        // below then lifts the orb if needed.
        mo->z = Clamp(int64_t(tg->z) + 2 * FRACUNIT -
                      (int64_t(mobjtype_table[0].height) - tg->height) / 3);
        P_AttachToMap(mo);
        // The target's floor and ceiling are taken over before the clamp, so the orb is held above
        // the floor the player has.
        mo->floorz = tg->floorz;
        mo->ceilingz = tg->ceilingz;
        if (mo->z < mo->floorz)
            mo->z = mo->floorz;
    }
    P_SceneryMove(mo);
}

// Rings and coins: half steps, no gravity, no friction.
static void P_RingTic(mobj_t *mo)
{
    if (mo->momx || mo->momy) {
        P_CapMomentum(mo);
        fixed_t dx = mo->momx, dy = mo->momy;
        // The whole momentum is used up in partial steps, each tested on its own, so a fast ring
        // is checked at points along its way. A blocked step slides along the wall, and contact
        // may retire the ring, which ends the tic.
        do {
            fixed_t sx, sy;
            P_NextHalfStep(&dx, &dy, &sx, &sy);
            if (!P_SceneryAttemptMove(mo, Clamp(int64_t(mo->x) + sx), Clamp(int64_t(mo->y) + sy)))
                P_GlideAlongWall(mo);
            if (Gone(mo))
                return;
        } while (dx || dy);
    }
    if (mo->momz) {
        // Floorspeed is a single push: it is added to the vertical momentum once, off the floor,
        // and then cleared.
        if (mo->floorspeed && mo->z != mo->floorz) {
            mo->momz += mo->floorspeed;
            mo->floorspeed = 0;
        }
        mo->z = Clamp(int64_t(mo->z) + mo->momz);
        if (mo->z <= mo->floorz) {
            mo->z = mo->floorz;
            mo->momz = 0;
        }
        if (!(mo->flags2 & OF2_UNCLAMPED) && int64_t(mo->z) + mo->height > mo->ceilingz)
            mo->z = Clamp(int64_t(mo->ceilingz) - mo->height);
        // Refreshes the contacts at the new height; the ring may be picked up or removed here.
        P_ProbePosition(mo, mo->x, mo->y);
        if (Gone(mo))
            return;
    }
    P_AgeState(mo);
    if (!Gone(mo) && (mo->flags2 & OF2_HOMING))
        P_HomingStep(mo);
}

static void P_FaceTarget(mobj_t *mo)
{
    if (!plorns_mode && P_ObjectPresent(mo->target))
        mo->angle = R_AngleBetween(mo->x, mo->y, mo->target->x, mo->target->y);
}

static void P_BossTic(mobj_t *mo)
{
    const mobjtype_t *info = mo->info;
    const int t = mo->type;
    // For bosses info->damage is the health at or below which the hurt phase begins: with 3, a
    // boss at health 3 is already hurt.
    const bool hurt = mo->health <= info->damage;
    if (t == TYPE_CHARGER) {
        if (hurt && mo->health > 0 && (leveltime & 1))
            P_NewObject(mo->x, mo->y, mo->z, TYPE_TRAIL)->flags |= 1u << OF_COLORSHIFT;
    } else if (t == MT_BOSS) {
        // MT_BOSS times its flash with movecount. The other bosses end theirs on the last tic of a
        // state that leads back to the spawn state.
        if (mo->movecount && --mo->movecount == 0)
            mo->flags2 &= ~OF2_FLASHING, mo->flags &= ~OF_COLORMASK;
    }
    // Here info->painchance is used as the object type to leave behind while charging, so it is
    // range-checked like a type number.
    if (t != MT_BOSS && (mo->flags2 & OF2_CHARGING) && info->painchance > 0 &&
        info->painchance < NUMMOBJTYPES)
        P_NewObject(mo->x, mo->y, mo->z, info->painchance)->flags |= 1u << OF_COLORSHIFT;
    if (t != MT_BOSS && mo->state && mo->state->nextstate == info->spawnstate && mo->tics == 1)
        mo->flags2 &= ~OF2_FLASHING, mo->flags &= ~OF_COLORMASK;
    if ((t == TYPE_CHARGER || t == MT_BOSS) && !mo->tracer) {
        // The action takes its parameter from a global, which has to be set right before the call.
        action_var1 = t == TYPE_CHARGER ? 0 : 1;
        A_BOSSJETFUME(mo);
        if (Gone(mo))
            return;
    }
    const state_t *spawn = &state_table[info->spawnstate];
    if (t == MT_BOSS && !hurt) {
        // The orbit finds its own target, the nearest axis.
        if (mo->state == spawn)
            P_BossOrbitAxis(mo);
    } else if (!P_ObjectPresent(mo->target) || !(mo->target->flags & OF_DAMAGEABLE)) {
        if (P_ScanForPlayersAsTarget(mo, 1)) {
            int sound = mo->health <= 0 ? info->mass : info->seesound;
            if (sound)
                S_PlaySfx(mo, sound);
        }
    } else if (t == MT_BOSS) {
        const state_t *st = mo->state;
        if (st == &state_table[info->raisestate] || st == spawn ||
            (st >= &state_table[1068] && st <= &state_table[1070])) {
            // Only a hurt MT_BOSS with a valid target gets here; clearing OF_WEIGHTLESS gives it
            // back to gravity.
            mo->flags &= ~OF_WEIGHTLESS;
            P_BossDropGoop(mo);
        }
    } else if (mo->state == spawn) {
        P_BossHoverChase(mo);
    } else if (mo->state == &state_table[info->meleestate] ||
               (mo->state == &state_table[info->missilestate] && mo->health > info->damage)) {
        P_FaceTarget(mo);
    }
    if (Gone(mo))
        return;
    // Set last so that it overrides any momentum the steps above gave; P_ClosingSteps then moves
    // the boss 12 units along its angle.
    if (mo->flags2 & OF2_CRUISE) {
        mo->momx = FixedProduct(12 * FRACUNIT, fine_cosine[mo->angle >> ANGLETOFINESHIFT]);
        mo->momy = FixedProduct(12 * FRACUNIT, fine_sine[mo->angle >> ANGLETOFINESHIFT]);
    }
}

// Returns null for a number outside the sector array, and the callers skip such a block.
static sector_t *ControlSector(const fof_t *fof)
{
    if (fof->control_number < 0 || fof->control_number >= num_sectors)
        return nullptr;
    return &map_sectors[fof->control_number];
}

// Collapsing blocks he stands on start to crumble; floating blocks he falls
// onto start to bob when there is water about.
static void StartBlocksUnder(mobj_t *mo)
{
    bool water = false;
    for (touchnode_t *n = mo->touching_sectorlist; n; n = n->tnext) {
        for (fof_t *fof = n->sector ? n->sector->ffloors : nullptr; fof; fof = fof->next) {
            if (!(fof->flags & FOF_EXISTS))
                continue;
            if (fof->flags & FOF_WATER)
                water = true;
            if ((fof->flags & FOF_COLLAPSE) && *fof->top_height == mo->z)
                if (sector_t *control = ControlSector(fof))
                    P_StartFofCollapse(control, fof, (fof->flags & FOF_FLOATING) != 0, mo->player,
                                       fof->alpha, !(fof->flags & FOF_NORETURN));
        }
    }
    if (!water || mo->momz >= 0)
        return;
    for (touchnode_t *n = mo->touching_sectorlist; n; n = n->tnext)
        for (fof_t *fof = n->sector ? n->sector->ffloors : nullptr; fof; fof = fof->next) {
            // The block starts when this tic's fall reaches its top. At z = 100 with momz = -8, a
            // top at 95 counts because it lies between 92 and 100; a top at 90 does not yet.
            int64_t top = *fof->top_height;
            if ((fof->flags & FOF_EXISTS) && (fof->flags & FOF_FLOATING) && top <= mo->z &&
                top >= int64_t(mo->z) + mo->momz)
                if (sector_t *control = ControlSector(fof))
                    P_StartFofFloat(control, mo->momz, n->sector);
        }
}

// The player's body; the tic always ends here.
static void P_BodyTic(mobj_t *mo)
{
    if (mo->health > 0 || plorns_mode) {
        P_ObjectWaterContact(mo);
        mo->statusflags &= ~OS_STEPPEDDOWN;
        // Even at rest the player attempts a move onto his own spot, so standing still does not
        // skip what that move checks.
        if (!mo->momx && !mo->momy)
            P_AttemptMove(mo, mo->x, mo->y, 1);
        else
            P_MoveObjectXY(mo);
        if (Gone(mo))
            return;
        StartBlocksUnder(mo);
        if (!((mo->statusflags & OS_ONFLOOR) && mo->z == mo->floorz && mo->momz == 0)) {
            P_MovePlayerZ(mo);
            if (Gone(mo))
                return;
            P_ProbePosition(mo, mo->x, mo->y);
            if (Gone(mo))
                return;
        } else {
            mo->statusflags &= ~OS_JUSTLANDED;
        }
        // Tics of -1 mark a state without an end, so it is left alone.
        if (mo->tics != -1 && --mo->tics <= 0 && mo->state)
            P_EnterPlayerState(mo, mo->state->nextstate);
        return;
    }
    if (mo->state == &state_table[S_VANISH]) {
        // A dead player already in S_VANISH is deleted here; other dead ones are put into state
        // 2150 and made visible.
        P_DeleteObject(mo);
        return;
    }
    if (mo->player)
        mo->player->powers[PW_RIDING] = 0;
    P_EnterPlayerState(mo, 2150);
    if (Gone(mo))
        return;
    mo->flags2 &= ~OF2_HIDDEN;
    P_MovePlayerZ(mo);
}

// The special types; false when the tic ends here.
static bool P_SpecialTic(mobj_t *mo)
{
    const mobjtype_t *info = mo->info;
    switch (mo->type) {
    case MT_PLAYER:
        P_BodyTic(mo);
        return false;
    case MT_RING:
    case MT_COIN:
        P_RingTic(mo);
        return false;
    case 11:
        P_ObjectWaterContact(mo);
        if (mo->statusflags & OS_UNDERWATER) {
            fixed_t z = Clamp(int64_t(mo->z) + int64_t(mo->height) * 4 / 5);
            // The second number is drawn only when the first one fails, so at most one object
            // appears per tic.
            if ((M_GameRandom() & 15) == 0)
                P_NewObject(mo->x, mo->y, z, 37);
            else if (M_GameRandom() % 96 == 0)
                P_NewObject(mo->x, mo->y, z, 38);
        }
        break;
    case 66:
        P_ObjectWaterContact(mo);
        // Floats the object to the surface. Within 24 units above it snaps down, and higher up it
        // falls under gravity. At or below the surface it rises by the whole units of its speed,
        // so 2.5 counts as 2, and stops exactly at the top.
        if (mo->z > mo->watertop) {
            mo->flags &= ~OF_WEIGHTLESS;
            if (int64_t(mo->z) - mo->watertop < 24 * FRACUNIT)
                mo->z = mo->watertop;
        } else {
            mo->flags |= OF_WEIGHTLESS;
            int64_t rise = int64_t(info->speed >> FRACBITS) * FRACUNIT;
            if (int64_t(mo->watertop) - mo->z < rise)
                mo->z = mo->watertop;
            else
                mo->z = Clamp(int64_t(mo->z) + rise);
        }
        break;
    case 74:
        if ((mo->flags & OF_PROJECTILE) &&
            (mo->z < mo->floorz || int64_t(mo->z) + mo->height > mo->ceilingz))
            P_DetonateMissile(mo);
        break;
    case 77:
    case 78:
        if (P_InSpecial(mo, SPECIAL_FLAGRETURN))
            mo->fuse = 1;
        break;
    case 147:
    case 207:
        if (mo->z <= mo->floorz) {
            P_EnterState(mo, S_VANISH);
            return false;
        }
        break;
    case 149:
        if (mo->threshold > 35)
            mo->threshold--;
        // Outside state 935 the momentum is set back to the type's full speed along its current
        // direction, so earlier slowing does not last.
        if (mo->state != &state_table[935] && (mo->momx || mo->momy)) {
            mo->angle = R_AngleBetween(0, 0, mo->momx, mo->momy);
            mo->momx = FixedProduct(info->speed, fine_cosine[mo->angle >> ANGLETOFINESHIFT]);
            mo->momy = FixedProduct(info->speed, fine_sine[mo->angle >> ANGLETOFINESHIFT]);
        }
        break;
    case 166:
        if (P_ObjectPresent(mo->tracer) && mo->tracer->player && !mo->tracer->player->flightmode)
            mo->flags2 &= ~OF2_HIDDEN;
        mo->angle += 0x71C71C7;
        if (mo->z <= mo->floorz)
            mo->momz = 5 * FRACUNIT;
        break;
    case 168:
        mo->momz = info->speed;
        break;
    case TYPE_BOSS_EXHAUST: {
        mobj_t *b = mo->target;
        if (!P_ObjectPresent(b)) {
            P_EnterState(mo, S_VANISH);
            return false;
        }
        // This cancels the decrement in P_ClosingSteps, so the fuse stays constant and serves as a
        // label. A stored 56 reads 57 here and sits to one side of the boss, a stored 57 reads 58
        // and sits to the other; other values stay centred behind.
        mo->fuse++;
        const unsigned back = (b->angle + ANG180) >> ANGLETOFINESHIFT;
        int64_t x = b->x + FixedProduct(56 * FRACUNIT, fine_cosine[back]);
        int64_t y = b->y + FixedProduct(56 * FRACUNIT, fine_sine[back]);
        int64_t z = int64_t(b->z) + 8 * FRACUNIT;
        if (mo->fuse == 57 || mo->fuse == 58) {
            const unsigned side =
                (b->angle + (mo->fuse == 57 ? ANG270 : ANG90)) >> ANGLETOFINESHIFT;
            x += FixedProduct(24 * FRACUNIT, fine_cosine[side]);
            y += FixedProduct(24 * FRACUNIT, fine_sine[side]);
            z = int64_t(b->z) + 32 * FRACUNIT;
        }
        P_DetachFromMap(mo);
        mo->x = Clamp(x);
        mo->y = Clamp(y);
        mo->z = Clamp(z);
        P_AttachToMap(mo);
        // Its own feet and head become its floor and ceiling, in place of the map's bounds at that
        // spot.
        mo->floorz = mo->z;
        mo->ceilingz = Clamp(int64_t(mo->z) + mo->height);
        break;
    }
    case TYPE_BOSS_LIGHT: {
        mobj_t *b = mo->target;
        if (!P_ObjectPresent(b)) {
            P_EnterState(mo, S_VANISH);
            return false;
        }
        P_DetachFromMap(mo);
        mo->x = b->x;
        mo->y = b->y;
        mo->z = Clamp(int64_t(b->z) - 15 * FRACUNIT);
        // The flag changes while the object is detached, so P_AttachToMap works with the new
        // value. It goes on at health 2 or 1 and off again at 0.
        if (b->health < 3)
            mo->flags |= OF_NOSECTORLINK;
        if (b->health <= 0)
            mo->flags &= ~OF_NOSECTORLINK;
        P_AttachToMap(mo);
        break;
    }
    case 174:
        // Cycles through colours 0 to 12, one per tic; at leveltime 27 the colour is 1.
        mo->flags = (mo->flags & ~OF_COLORMASK) | (uint32_t(leveltime % 13) << OF_COLORSHIFT);
        break;
    case 175:
        if (mo->flags2 & OF2_HOMING)
            P_HomingStep(mo);
        break;
    case 176:
        // Skips the closing steps as well, so this type neither moves nor burns a fuse nor ages
        // its state here.
        return false;
    case 186:
        mo->z = Clamp(int64_t(mo->floorz) + FRACUNIT);
        break;
    case 192:
        if (int64_t(mo->z) + mo->height < mo->ceilingz && leveltime != 0) {
            mo->momz = FRACUNIT;
            P_MoveObjectZ(mo);
            if (Gone(mo))
                return false;
            P_ProbePosition(mo, mo->x, mo->y);
            mo->z = Clamp(int64_t(mo->ceilingz) - mo->height);
            return false;
        }
        break;
    case MT_TURRET:
        P_ObjectWaterContact(mo);
        if ((mo->statusflags & OS_UNDERWATER) && mo->health > 0) {
            P_EnterState(mo, info->deathstate);
            if (Gone(mo))
                return false;
            // Zero health keeps this from running again next tic, and with OF2_FIRING cleared
            // P_ClosingSteps does not shoot.
            mo->health = 0;
            mo->flags2 &= ~OF2_FIRING;
        }
        break;
    case 208:
        if (mo->state == &state_table[961]) {
            mo->health = 0;
            P_EnterState(mo, S_VANISH);
            return false;
        }
        break;
    default:
        if (mo->type >= 210 && mo->type <= 225) {
            if (mo->z <= mo->floorz) {
                P_EnterState(mo, info->deathstate);
                return false;
            }
            break;
        }
        if (mo->type == 148) {
            P_ObjectWaterContact(mo);
            if (!P_WaterBossPace(mo))
                return false;
            break;
        }
        P_ObjectWaterContact(mo);
        if ((mo->flags & OF_FIERY) && (mo->statusflags & (OS_TOUCHWATER | OS_UNDERWATER))) {
            P_EnterState(mo, S_VANISH);
            return false;
        }
        break;
    }
    return !Gone(mo);
}

// The closing steps of pushables, bosses and the special types.
static void P_ClosingSteps(mobj_t *mo)
{
    if ((mo->flags2 & OF2_FIRING) && P_ObjectPresent(mo->target) && mo->health > 0) {
        P_FaceTarget(mo);
        if (leveltime & 1) {
            // The upper 16 bits of statusflags carry the missile type: 0x00120003 gives type 18.
            // Zero or a number beyond the table fires nothing. Shots come on odd tics only.
            int type = int(mo->statusflags >> 16);
            if (type > 0 && type < NUMMOBJTYPES) {
                mobj_t *m = P_SpawnMissile(mo, mo->target, type);
                if (m) {
                    m->flags2 |= mo->flags2 & OF2_RAPIDFIRE;
                    if (m->info->attacksound)
                        S_PlaySfx(m, m->info->attacksound);
                }
            }
            if (Gone(mo))
                return;
        }
    }
    // Health serves as the sound's period in tics: 35 plays at level times 0, 35, 70 and so on.
    // The return means an ambient object never burns its fuse, moves or ages its state here.
    if (mo->flags & OF_AMBIENT) {
        // No period without a health: the object stays silent.
        if (mo->health > 0 && leveltime % mo->health == 0 && mo->info->seesound)
            S_PlaySfx(mo, mo->info->seesound);
        return;
    }
    if (mo->fuse) {
        mo->fuse--;
        // TYPE_TIMED lets its fuse reach 0 without an ending. For other types P_FuseEnd may leave
        // the object alive, for instance in a death state, and then the steps below still run.
        if (mo->fuse == 0 && mo->type != TYPE_TIMED) {
            P_FuseEnd(mo);
            if (Gone(mo) || mo->state == &state_table[S_VANISH])
                return;
        }
    }
    if (mo->momx || mo->momy || (mo->flags2 & OF2_CHARGING)) {
        P_MoveObjectXY(mo);
        if (Gone(mo))
            return;
    }
    if ((mo->statusflags & OS_ONFLOOR) && mo->z == mo->floorz && mo->momz == 0) {
        mo->statusflags &= ~OS_JUSTLANDED;
    } else {
        P_SceneryMoveZ(mo);
        P_MoveObjectZ(mo);
        if (Gone(mo))
            return;
        P_ProbePosition(mo, mo->x, mo->y);
        if (Gone(mo))
            return;
    }
    // A foe or boss in a gap lower than itself loses 1 health each tic: with 40 units between
    // floor and ceiling, a height of 48 is crushed.
    if ((mo->flags & (OF_FOE | OF_BOSSTYPE)) && (mo->flags & OF_DAMAGEABLE) && mo->health > 0 &&
        int64_t(mo->ceilingz) - mo->floorz < mo->height) {
        P_InflictDamage(mo, nullptr, nullptr, 1);
        if (Gone(mo))
            return;
    }
    P_AgeState(mo);
}

// The order of the tests decides the path: OF_SCENERY wins over OF_SHOVABLE, and that over
// OF_BOSSTYPE. Objects with OF_NOTHINK stop at once, before any executor is tried.
void P_ObjectTic(thinker_t *thinker)
{
    mobj_t *mo = reinterpret_cast<mobj_t *>(thinker);
    if (mo->flags & OF_NOTHINK)
        return;
    if (mo->subsector && mo->subsector->sector->special == SPECIAL_EXECUTOR) {
        sector_t *control = P_ObjectOnSpecialFof(mo);
        if (control && control->special == SPECIAL_EXECUTOR_CONTROL)
            P_TriggerExecutorsByTag(control->tag, mo, control);
        if (Gone(mo))
            return;
    }
    if (mo->flags & OF_SCENERY) {
        P_SceneryTic(mo);
        return;
    }
    // A type that is pushable by its info still takes this path after losing the flag, as long as
    // its fuse runs, so that P_ObjectSectorEffects can respawn it.
    if ((mo->flags & OF_SHOVABLE) || ((mo->info->flags & int32_t(OF_SHOVABLE)) && mo->fuse)) {
        P_ObjectWaterContact(mo);
        P_ObjectSectorEffects(mo);
        if (Gone(mo))
            return;
    } else if (mo->flags & OF_BOSSTYPE) {
        P_BossTic(mo);
        if (Gone(mo))
            return;
    } else if (!P_SpecialTic(mo)) {
        return;
    }
    P_ClosingSteps(mo);
}
