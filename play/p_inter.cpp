/*
 * Settles what follows when a player touches an object, when something is hurt and when it dies.
 * P_HandleTouch filters a contact, then either picks a fight through P_InflictDamage or runs the
 * pickup for the object's type. P_InflictDamage applies the general refusals, hands players to
 * DamagePlayer or TagHit, and subtracts health; at zero it calls P_ObjectDies, which scores the
 * kill and frees the animal. A player's health runs one ahead of his rings, so health 1 means no
 * rings left. Carried flags tie touching and hurting together through gotflag and flag_home.
 */
#include "play/p_inter.h"

#include "core/cmd_buffer.h"
#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/m_random.h"
#include "game/g_gamedata.h" // a pickup that awards progress writes the game data
#include "play/p_finish.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_map.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_objplace.h"
#include "play/p_plane.h"
#include "play/p_race.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/r_main.h"
#include "sound/s_sound.h"

#include <algorithm>
#include <cstdio>

// Bit of a player's cheatflags that the invulnerability cheat flips: no hurt gets through.
constexpr int32_t CHEAT_NODAMAGE = 0x2;

// STAND-IN(play/p_finish): the worth of the tokens taken
// until the game-wide counters are joined.
static int32_t token_total;

// TagHit adds one point for those in the game apart from the player who was tagged;
// P_ResetTouchCounters puts a player's entry back to zero.
int32_t tag_points[MAXPLAYERS];

// Home points of the two team flags while one is carried: the map thing the
// flag came from.
static mapthing_t *flag_home[2];
// Optional hook that P_ObjectDies calls when the console player dies, after playerstate has become
// PST_DEAD; null means nothing is called.
void (*console_player_death)();

// Upward speeds in 16.16 fixed point: 0x6E666 is about 6.9 units per tic, and the underwater one
// is about 4.04.
constexpr fixed_t HURT_BOUNCE = 0x6E666;
constexpr fixed_t HURT_BOUNCE_WATER = 0x40AED;
// Besides hiding a pickup, this state marks it as taken: P_HandleTouch ignores a special already
// in it, which keeps two touches from paying out twice.
constexpr int STATE_VANISH = 314;
constexpr int STATE_PLAYER_PAIN = 2147;
constexpr int STATE_BREATHE = 2170;
// At 35 tics a second this is 300 seconds and one tic. TagHit subtracts 72 from it to find when
// the tagger may pass the role on.
constexpr int TAG_IT = 10501; // tics of being "it"

static int Slot(const player_t *p)
{
    // The index comes from pointer distance, so p must point into player_slots; a copy of a player
    // would give a meaningless number.
    return int(p - player_slots);
}

// The three name parts of a player in a message: team colour code, name,
// reset code.
static void NameParts(const player_t *p, const char *parts[3])
{
    parts[0] = p->ctfteam == 1 ? "\x85" : p->ctfteam == 2 ? "\x84" : "";
    parts[1] = player_names[Slot(p)];
    parts[2] = p->ctfteam ? "\x80" : "";
}

// A line naming two players, the target first; the names only ever go in as
// arguments.
static void PrintTwo(const char *format, const player_t *first, const player_t *second)
{
    const char *a[3], *b[3];
    NameParts(first, a);
    NameParts(second, b);
    // The format needs six %s in a row of three per player. Callers choose the order by the order
    // of the two arguments, as the crushing obituary does when it names the killer first.
    CON_Output(format, a[0], a[1], a[2], b[0], b[1], b[2]);
}

static void PrintOne(const char *format, const player_t *p)
{
    const char *a[3];
    NameParts(p, a);
    CON_Output(format, a[0], a[1], a[2]);
}

static void GiveScore(player_t *p, int points)
{
    P_AddPlayerScore(p, points);
}

static void GiveRings(player_t *p, int count)
{
    P_GivePlayerRings(p, count, 0);
}

// The player of a source object, or null when there is none or it is no
// player's.
static player_t *SourcePlayer(const mobj_t *source)
{
    return source ? source->player : nullptr;
}

// Does nothing for a null source or one that is no player, so the damage code can award points
// without testing who did it.
static void Gain(const mobj_t *source, int points)
{
    if (player_t *p = SourcePlayer(source))
        GiveScore(p, points);
}

// One of four consecutive sounds picked by a game random byte.
static void PlayVoice(mobj_t *mo, int first)
{
    // The byte is drawn once and split into quarters of 64 values: with first 79, a byte of 130
    // plays sound 81. A second draw inside the expression would shift the game's random sequence
    // and skew the odds.
    int r = M_GameRandom();
    S_PlaySfx(mo, first + (r < 64 ? 0 : r < 128 ? 1 : r < 192 ? 2 : 3));
}

// The four voice sets lie side by side in the sound numbers: taunts 79 to 82, ouches 83 to 86,
// victories 87 to 90 and deaths 91 to 94. Moving one set means checking its neighbours.
void P_PlayTauntVoice(mobj_t *mo)
{
    PlayVoice(mo, 79);
}

static void OuchVoice(mobj_t *mo)
{
    PlayVoice(mo, 83);
}
void P_PlayOuchVoice(mobj_t *object)
{
    OuchVoice(object);
}
static void DeathVoice(mobj_t *mo)
{
    PlayVoice(mo, 91);
}
static void VictoryVoice(mobj_t *mo)
{
    PlayVoice(mo, 87);
}

static bool Crusher(const mobj_t *source)
{
    // The threshold of the source object carries the cause of the hurt: 43 for crushing here, 42
    // for drowning in Drowner. PrintObituary tests the same two numbers for its texts.
    return source && (source->type == 36 || source->type == 111 || source->type == 112) &&
           source->threshold == 43;
}

static bool Drowner(const mobj_t *source)
{
    return source && source->type == 36 && source->threshold == 42;
}

static bool Invincible(const player_t *p)
{
    // Both ends are excluded: a counter of 1 or less, or of 699 and above, does not protect.
    // Attacking uses this window against ordinary enemies but accepts a nonzero counter against
    // bosses.
    return p->powers[PW_INVULNERABILITY] > 1 && p->powers[PW_INVULNERABILITY] < 699;
}

static void ClearShields(player_t *p)
{
    p->powers[PW_FIRESHIELD] = p->powers[PW_RINGSHIELD] = p->powers[PW_WATERSHIELD] = 0;
}

static bool HasShield(const player_t *p)
{
    return p->powers[PW_FIRESHIELD] || p->powers[PW_RINGSHIELD] || p->powers[PW_WATERSHIELD];
}

static void ResetMovement(player_t *p)
{
    p->jumped = p->spinning = p->dashing = p->gliding = 0;
}

// Pushes the object away from the inflictor (backwards without one) at 4
// units per tic, more for the rail and homing missiles.
static void Knockback(mobj_t *mo, const mobj_t *inflictor)
{
    // The two flags are tested in order, so one gives 12 units, the other 16, and an inflictor
    // carrying both gets 12.
    fixed_t speed = 4 * FRACUNIT;
    angle_t angle = mo->angle + ANG180;
    if (inflictor) {
        if (inflictor->flags2 & 0x20000)
            speed += 8 * FRACUNIT;
        else if (inflictor->flags2 & 0x80000)
            speed += 12 * FRACUNIT;
        // Measured from the inflictor to the victim, so the push points away from the blow. The
        // default above relies on angle_t wrapping round when ANG180 is added.
        angle = R_AngleBetween(inflictor->x, inflictor->y, mo->x, mo->y);
    }
    // The old horizontal momentum is replaced, not added to, so the push is equally strong
    // whatever the victim's speed was. The vertical part is left to HurtBounce.
    mo->momx = FixedProduct(speed, fine_cosine[angle >> ANGLETOFINESHIFT]);
    mo->momy = FixedProduct(speed, fine_sine[angle >> ANGLETOFINESHIFT]);
}

static void HurtBounce(mobj_t *mo)
{
    // One fixed-point step, 1/65536 of a unit, is enough to make z differ from the floor height
    // before the upward speed is set.
    mo->z += 1;
    mo->momz = (mo->statusflags & OS_UNDERWATER) ? HURT_BOUNCE_WATER : HURT_BOUNCE;
}

void P_ThrowCarriedFlag(player_t *player, int toss)
{
    // Bit 0 of gotflag is the red flag and bit 1 the blue one, so the loop can release both in one
    // call. Without a body there is no place to put the flag, and gotflag is then left as it was.
    if (!player->gotflag || !player->mo)
        return;
    for (int team = 0; team < 2; team++) {
        if (!(player->gotflag & (1 << team)))
            continue;
        mobj_t *mo = player->mo;
        mobj_t *flag = P_NewObject(mo->x, mo->y, mo->z, team ? 78 : 77);
        angle_t a1 = mo->angle, a2 = mo->angle;
        if (!toss) {
            // A byte times 32 gives 0 to 8160 of the 8192 fine angles. The two axes draw separate
            // angles, so a dropped flag flies at an uneven speed, while a tossed one goes 6 units
            // per tic along the player's facing.
            a1 = angle_t(M_GameRandom() * 32) << ANGLETOFINESHIFT;
            a2 = angle_t(M_GameRandom() * 32) << ANGLETOFINESHIFT;
        }
        flag->momx = FixedProduct(6 * FRACUNIT, fine_cosine[a1 >> ANGLETOFINESHIFT]);
        flag->momy = FixedProduct(6 * FRACUNIT, fine_sine[a2 >> ANGLETOFINESHIFT]);
        flag->momz = 8 * FRACUNIT;
        // The home point passes from flag_home to the new flag, which TouchFlag needs: it ignores
        // a flag whose spawnpoint is null.
        flag->spawnpoint = flag_home[team];
        flag_home[team] = nullptr;
        // The flag lies for flagtime (default 30 seconds) before it goes home.
        flag->fuse = 30 * 35;
        CON_Output(toss ? "%s tossed the %s flag.\n" : "%s dropped the %s flag.\n",
                   player_names[Slot(player)], team ? "blue" : "red");
    }
    player->gotflag = 0;
}

static void DropFlag(player_t *p, const mobj_t *source)
{
    // Leaving early here matters for the score: the 17 points go to the source only when a flag
    // was really being carried.
    if (!p->gotflag)
        return;
    P_ThrowCarriedFlag(p, 0);
    Gain(source, 17);
}

// The hit and kill texts by inflictor: {rail, plain, shrapnel} per type.
struct hittext_t {
    int type;
    const char *rail, *plain;
};
// PrintHit looks the inflictor's type up here and takes the first text when its rail flag is set,
// else the second. Type 74 is worded in PrintHit itself, and a type found in neither place gives a
// line without a weapon.
static const hittext_t hit_texts[] = {
    {120, "automatic-explosion-homing-rail ring", "automatic-explosion-homing ring"},
    {121, "automatic-explosion-rail ring", "automatic-explosion ring"},
    {122, "automatic-homing-rail ring", "automatic-homing ring"},
    {123, "explosion-homing-rail ring", "homing-explosion ring"},
    {124, "homing-rail ring", "homing ring"},
    {125, "automatic-rail ring", "automatic ring"},
    {126, "rail-explosion ring", "explosion ring"},
};

// The line of one player hitting (verb "hit") or killing ("killed") another.
static void PrintHit(const char *verb, const char *fire, const mobj_t *target,
                     const mobj_t *inflictor, const mobj_t *source)
{
    // The line is built in two passes. The first snprintf turns %%s into %s and fills in verb and
    // weapon, giving for example "%s%s%s was hit by %s%s%s's rail ring."; PrintTwo then supplies
    // the names. Both target and source must belong to players, because their player pointers are
    // used untested.
    const char *what = nullptr;
    if (inflictor) {
        bool rail = inflictor->flags2 & 0x20000;
        if (inflictor->type == 74)
            what = rail                         ? "rail ring"
                   : (inflictor->flags2 & 0x40) ? "explosion ring shrapnel"
                                                : "ring";
        for (const hittext_t &h : hit_texts)
            if (h.type == inflictor->type)
                what = rail ? h.rail : h.plain;
        if (inflictor->type == 186) {
            char format[64];
            std::snprintf(format, sizeof format, "%%s%%s%%s was %s by %%s%%s%%s's fire trail.\n",
                          fire);
            PrintTwo(format, target->player, source->player);
            return;
        }
    }
    // The longest result, "killed" with the automatic-explosion-homing-rail ring, takes 69 bytes
    // with its end mark; longer weapon names need this size checked again.
    char format[96];
    if (what)
        std::snprintf(format, sizeof format, "%%s%%s%%s was %s by %%s%%s%%s's %s.\n", verb, what);
    else
        std::snprintf(format, sizeof format, "%%s%%s%%s was %s by %%s%%s%%s\n", verb);
    PrintTwo(format, target->player, source->player);
}

void P_AnnounceHit(mobj_t *target, mobj_t *inflictor, mobj_t *source)
{
    // Guards what PrintHit takes for granted. Hurts with no player on either side pass through
    // here silently.
    if (!target || !source || !target->player || !source->player)
        return;
    PrintHit("hit", "burnt", target, inflictor, source);
}

void P_DropRingsOnHit(player_t *player, int count)
{
    mobj_t *mo = player->mo;
    // Health below 2 means there are no rings to lose. Callers must therefore drop the rings
    // before they lower the health, as DamagePlayer and TagHit do.
    if (!mo || mo->health < 2)
        return;
    if (game_skill >= 4 && !(level_type & 0x40))
        return;
    // The cap limits the rings thrown into the world, not the loss: the caller takes the full
    // number from the player.
    if (count > 32)
        count = 32;
    for (int i = 0; i < count; i++) {
        mobj_t *ring = P_NewObject(mo->x, mo->y, mo->z, kovar_mode ? 203 : 25);
        // Rings last shorter as ringloss grows: 280 tics at 0, 210 at 2, 140 at 4 and 70 at 6. The
        // step at the end stops once ringloss reaches 6, which keeps this product positive.
        ring->fuse = (8 - player->ringloss) * 35;
        // A step of 512 is a sixteenth of the 8192 fine angles, so rings 0 to 15 make one full
        // circle and 16 to 31 a second, faster one. Ring 17 gives 8704, which the mask wraps to
        // 512, in line with ring 1. The random byte turns a ring by less than half a step.
        int fa = (M_GameRandom() + i * 512) & FINEMASK;
        fixed_t speed = (i < 16 ? 2 : 3) * FRACUNIT;
        fixed_t momz = (i < 16 ? 3 : 4) * FRACUNIT;
        // Odd rings fly twice as high, at 6 units in the first circle and 8 in the second, unless
        // the level type forbids it.
        if ((i & 1) && !(level_type & 0x80))
            momz *= 2;
        ring->momx = FixedProduct(speed, fine_sine[fa]);
        ring->momy = FixedProduct(speed, fine_cosine[fa]);
        ring->momz = momz;
        ring->flags2 |= OF2_DROPPED;
    }
    if (game_skill >= 2 && player->ringloss < 6)
        player->ringloss += 2;
}

static bool TimeAttacked()
{
    const cvar_t *var = CVAR_Lookup("timeattacked");
    // An unregistered variable counts as switched off.
    return var && var->value;
}

// A tag between players: the tagger's "it" passes on once its first 72 tics
// are over, the others score, and nobody dies.
static int TagHit(mobj_t *target, mobj_t *inflictor, mobj_t *source, int damage)
{
    player_t *p = target->player, *sp = source->player;
    // A refused tag returns before anything is changed, so neither the "it" role nor the points
    // move.
    if (p->powers[PW_FLASHING] || p->notaglag || Invincible(p))
        return 0;
    if (target->health > damage)
        P_AnnounceHit(target, inflictor, source);
    // With TAG_IT at 10501 the role passes while the timer stands between 1 and 10429. The rest of
    // the hit is played out even when the role stays where it is.
    if (sp->tagtimer >= 1 && sp->tagtimer <= TAG_IT - 72) {
        p->tagtimer = TAG_IT;
        sp->tagtimer = 0;
    }
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i] && &player_slots[i] != p)
            tag_points[i]++;
    // The limits are tested in a second loop so that the points of this tag are complete before
    // the first player is judged.
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i])
            P_TestScoreLimit(&player_slots[i]);
    HurtBounce(target);
    // A tagger falling out of a jump rebounds at the speed he came down with.
    if (sp->jumped && source->momz < 0)
        source->momz = -source->momz;
    Knockback(target, inflictor);
    P_ResetPlayerMoveStates(p);
    p->powers[PW_FLASHING] = FLASHINGTICS;
    P_EnterPlayerState(target, STATE_PLAYER_PAIN);
    // A shield takes the hit in place of the rings: the return below comes before health and rings
    // are touched.
    if (!kart_mode && (HasShield(p) || p->powers[3] || p->powers[10])) {
        ClearShields(p);
        p->powers[3] = p->powers[10] = 0; // the jump and bomb shields
        S_PlaySfx(target, 95);
        return 1;
    }
    if (target->health > 1) {
        OuchVoice(target);
        // Must come before health is set to 1 below, or P_DropRingsOnHit would find nothing to
        // drop. Health 21 scatters 20 rings.
        P_DropRingsOnHit(p, target->health - 1);
    } else if (!plorns_mode) {
        DeathVoice(target);
        VictoryVoice(source);
    }
    target->health = 1;
    p->rings = 0;
    return 1;
}

// The hit of a player's body (steps for players only); returns -1 to go on
// with the common ending with `damage` changed, else the result.
static int DamagePlayer(mobj_t *target, mobj_t *inflictor, mobj_t *source, int &damage)
{
    // The tests run from strongest exemption to weakest. Finished and flying players leave first,
    // then fire and player-against-player rules, then the 10000 kill, and after it the temporary
    // protections and shields. Moving a test across the 10000 block changes what can survive a
    // kill.
    player_t *p = target->player;
    if (p->exitcountdown)
        return 0;
    if (p->flightmode) {
        if (p->powers[PW_FLASHING] || (p->cheatflags & CHEAT_NODAMAGE))
            return 1;
        // A hit in flight costs no health here; it turns the flight round, 270 becoming 90 through
        // the modulo, and stops the body. Flashing then keeps the next contact from turning it
        // back at once.
        p->flyangle = (p->flyangle + 180) % 360;
        target->momx = target->momy = 0;
        p->powers[PW_FLASHING] = FLASHINGTICS;
        S_PlaySfx(target, 107);
        return 1;
    }
    // Fire with no source skips the block on sources below, since there is no player whose team or
    // game type could matter.
    bool fire_unsourced = false;
    if (inflictor && (inflictor->flags & OF_FIERY)) {
        if (p->powers[PW_FIRESHIELD] && !kart_mode)
            return 0;
        if ((kart_mode || plorns_mode) && source && source->player)
            return 0;
        fire_unsourced = !source;
    }
    if (!fire_unsourced) {
        if (source && source->player) {
            if (source == target)
                return 0;
            // Friendly fire is off: no hurting each other in play together or races.
            if (current_gametype == GT_COOP || current_gametype == GT_RACE)
                return 0;
            if (current_gametype == GT_TAG)
                return TagHit(target, inflictor, source, damage);
            if (current_gametype == GT_CTF && p->ctfteam == source->player->ctfteam) {
                // Being shot by a team mate gives the target a ring instead of hurting him, except
                // when the inflictor is fiery.
                if (!inflictor || !(inflictor->flags & OF_FIERY))
                    GiveRings(p, 1);
                return 0;
            }
            // Announced before the damage is worked out, and only for a hit smaller than the
            // health left; a killing blow is reported by PrintObituary instead.
            if (target->health > damage && !p->powers[PW_FLASHING] && !Invincible(p))
                P_AnnounceHit(target, inflictor, source);
        }
        if (p->cheatflags & CHEAT_NODAMAGE)
            return 0;
    }
    // The killing amount: P_InflictDamage also turns 42000 into it. It comes before the tests for
    // invincibility, flashing and the super power, so those do not stop it.
    if (damage == 10000) {
        if (!kart_mode)
            ClearShields(p);
        target->momx = target->momy = 0;
        // With the underwater counter at 1 the body keeps its vertical speed, bar one fixed-point
        // step; otherwise it is thrown up at 18 units per tic.
        target->momz = p->powers[PW_UNDERWATER] == 1 ? target->momz + 1 : 18 * FRACUNIT;
        if (target->info && target->info->deathstate) {
            if (Drowner(source))
                S_PlaySfx(target, 77);
            else
                DeathVoice(target);
        }
        DropFlag(p, source);
        Gain(source, 35);
        p->rings = 0;
        // Returning -1 leaves damage at 10000 for P_InflictDamage to subtract, which is what leads
        // on to P_ObjectDies.
        return -1;
    }
    if (Invincible(p) || p->powers[PW_FLASHING] || p->powers[PW_SUPER])
        return 0;
    // The shields are lost together, while health and rings stay as they are. The 1 returned ends
    // the matter in P_InflictDamage, so the subtraction of health is skipped.
    if (!kart_mode && HasShield(p)) {
        ClearShields(p);
        HurtBounce(target);
        Knockback(target, inflictor);
        if (target->info && target->info->painstate)
            P_EnterPlayerState(target, target->info->painstate);
        p->powers[PW_FLASHING] = FLASHINGTICS;
        ResetMovement(p);
        S_PlaySfx(target, Crusher(source) ? 78 : 95);
        if (current_gametype == GT_CTF)
            DropFlag(p, source);
        Gain(source, 50);
        return 1;
    }
    int h = target->health;
    // Decides whether the hit costs rings or acts as a blow. In the plain mode health 21 gives
    // damage 20 and leaves health 1, while health 1 takes the other branch, where damage 1 brings
    // it to 0. In the two special modes health 1 counts as a ring hit with damage 0, so the player
    // lives on.
    bool ring_hit = (!plorns_mode && !kart_mode && h > 1) || (plorns_mode && h <= 101) ||
                    (kart_mode && !plorns_mode && h <= 1001);
    ResetMovement(p);
    if (ring_hit) {
        damage = h - 1;
        HurtBounce(target);
        Knockback(target, inflictor);
        if (Crusher(source))
            S_PlaySfx(target, 78);
        OuchVoice(target);
    } else {
        target->momz = 18 * FRACUNIT;
        target->momx = target->momy = 0;
        if (Crusher(source))
            S_PlaySfx(target, 78);
        else
            DeathVoice(target);
        damage = 1;
    }
    DropFlag(p, source);
    Gain(source, 35);
    // Runs while target->health still holds its old value; the common ending in P_InflictDamage
    // lowers it afterwards.
    if (!plorns_mode || kart_mode)
        P_DropRingsOnHit(p, damage);
    // Rings are reduced by the same damage that health will lose. The clamp covers a player whose
    // rings had already run out, where damage 1 would give -1.
    p->rings -= damage;
    if (p->rings < 0)
        p->rings = 0;
    p->powers[PW_FLASHING] = FLASHINGTICS;
    return -1;
}

int P_InflictDamage(mobj_t *target, mobj_t *inflictor, mobj_t *source, int damage)
{
    // The placement cursor edits the level; nothing in it gets hurt meanwhile.
    if (P_ObjectPlaceOn())
        return 0;
    if (!target || !(target->flags & OF_DAMAGEABLE) || target->health < 1)
        return 0;
    if (target->player && target->player->flightmode && source == target)
        return 0;
    // An item box breaks only for a player's own body: the source must be a player, and an
    // inflictor, when given, must be one too. A ring he fired does not open it.
    if ((target->flags & OF_ITEMBOX) &&
        (!source || !source->player || (inflictor && !inflictor->player)))
        return 0;
    if (target->flags2 & OF2_CHARGING)
        target->momx = target->momy = target->momz = 0;
    if ((target->flags & OF_BOSSTYPE) && (target->flags2 & OF2_FLASHING))
        return 0;
    // Players without a team neither hurt nor get hurt in this game type. The exception is 42000,
    // which still kills them, so this test must precede the line that turns 42000 into 10000 and
    // erases the difference.
    if (current_gametype == GT_CTF) {
        if (damage == 42000 && target->player && !target->player->ctfteam)
            damage = 10000;
        else if ((target->player && !target->player->ctfteam) ||
                 (source && source->player && !source->player->ctfteam))
            return 0;
    }
    if (damage == 42000)
        damage = 10000;
    if (target->type == 104) {
        // The fuse serves as a pause between hits: a hit that is survived sets 17, and further
        // hits are refused until it runs out. The final hit clears it instead and lets the body
        // float.
        if (target->fuse)
            return 0;
        if (target->health > 1) {
            if (target->info)
                S_PlaySfx(target, target->info->painsound);
            target->fuse = 17;
            target->flags2 |= OF2_FLASHING;
        } else {
            target->fuse = 0;
            target->flags |= OF_WEIGHTLESS;
        }
        angle_t back = (target->angle + ANG180) >> ANGLETOFINESHIFT;
        target->momz = 0;
        target->momx = FixedProduct(5 * FRACUNIT, fine_cosine[back]);
        target->momy = FixedProduct(5 * FRACUNIT, fine_sine[back]);
    } else if ((target->flags & OF_BOSSTYPE) && target->health > 1) {
        // The flag closes the door on the next hit through the flashing test above. Only the
        // colour bits are swapped for colour 15, so the other flags packed into the same word
        // survive.
        target->flags2 |= OF2_FLASHING;
        target->flags = (target->flags & ~OF_COLORMASK) | (15u << OF_COLORSHIFT);
    }
    if (target->player) {
        // Damage goes in by reference, because DamagePlayer replaces it with the rings to lose. A
        // result of 0 or 1 is final; only -1 continues to the subtraction below.
        int r = DamagePlayer(target, inflictor, source, damage);
        if (r >= 0)
            return r;
    }
    target->health -= damage;
    if (target->health <= 0) {
        // Clamped before the death code runs, so an object killed by 10000 is left at 0 and not
        // far below it.
        target->health = 0;
        P_ObjectDies(target, inflictor, source);
        return 1;
    }
    if (target->info && target->info->painstate) {
        if (target->player)
            P_EnterPlayerState(target, target->info->painstate);
        else
            P_EnterState(target, target->info->painstate);
    }
    if (target->player)
        ResetMovement(target->player);
    target->reactiontime = 0;
    // The victim turns on whoever hurt it. The state is read after the pain step above, so the
    // switch to seestate is for an object still in its spawn state at this point.
    if (source && source != target) {
        target->target = source;
        target->threshold = 100;
        if (target->info && target->state == &state_table[target->info->spawnstate] &&
            target->info->seestate)
            P_EnterState(target, target->info->seestate);
    }
    return 1;
}

// The obituary of a player's death; the names only go in as arguments.
static void PrintObituary(mobj_t *target, mobj_t *inflictor, mobj_t *source)
{
    // Three cases in order: a player as source, some other source, and no source at all, where the
    // sector under the body tells the cause. A heavy object wins over the suicide text because it
    // is tested first.
    player_t *p = target->player;
    if (source && source->player) {
        if (inflictor && (inflictor->flags & OF_SHOVABLE))
            PrintTwo("%s%s%s crushed %s%s%s with a heavy object!\n", source->player, p);
        else if (source == target)
            PrintOne("%s%s%s suicides\n", p);
        else
            PrintHit("killed", "fried", target, inflictor, source);
        return;
    }
    if (source) {
        struct {
            int type;
            const char *text;
        } static const by_type[] = {
            {1, "%s%s%s was killed by a blue crawla!\n"},
            {2, "%s%s%s was killed by a red crawla!\n"},
            {90, "%s%s%s was killed by a jetty-syn gunner!\n"},
            {89, "%s%s%s was killed by a jetty-syn bomber!\n"},
            {104, "%s%s%s was killed by a crawla commander!\n"},
            {3, "%s%s%s was killed by the Drovak Mobile!\n"},
            {177, "%s%s%s was killed by the Drovak Slimer!\n"},
        };
        // This text stands for unlisted types and for games outside netgame. In a net game the
        // drowning and crushing tests come last, so they would override a text found in the table.
        const char *text = "%s%s%s died.\n";
        if (netgame) {
            for (const auto &t : by_type)
                if (t.type == source->type)
                    text = t.text;
            if (source->type == 36 && source->threshold == 42)
                text = "%s%s%s drowned.\n";
            else if (source->type == 36 && source->threshold == 43)
                text = "%s%s%s was crushed.\n";
        }
        PrintOne(text, p);
        return;
    }
    int special = target->subsector ? target->subsector->sector->special : 0;
    if (special == 5 || special == 16)
        PrintOne("%s%s%s fell into a bottomless pit.\n", p);
    else if (special == 7)
        PrintOne("%s%s%s fell in some nasty goop!\n", p);
    else
        PrintOne("%s%s%s died.\n", p);
}

// The animal a destroyed enemy frees, from a game random byte.
static int AnimalType(int enemy, int r)
{
    static const int enemies[] = {1, 2, 66, 68, 89, 90, 104, 232, 233};
    static const int picks[] = {27, 26, 402, 403, 404, 405, 406, 407, 408, 409, 410};
    // Listed enemies choose by r / 15: a byte of 47 gives index 3 and so type 403, and 165 or more
    // gives 92. Others split the byte nearly evenly, with 0 to 85, 86 to 171 and 172 to 255 giving
    // 27, 26 and 92.
    for (int e : enemies)
        if (e == enemy)
            return r / 15 < 11 ? picks[r / 15] : 92;
    return r <= 85 ? 27 : r > 171 ? 92 : 26;
}

void P_ObjectDies(mobj_t *target, mobj_t *inflictor, mobj_t *source)
{
    if ((kovar_mode || kart_mode) && inflictor &&
        (inflictor->type == 149 || inflictor->type == 427 || inflictor->type == 152))
        target->tracer = inflictor;
    target->flags2 &= ~OF2_CHARGING;
    // With OF_DAMAGEABLE gone, P_InflictDamage refuses the dead object, so it cannot be killed and
    // scored a second time.
    target->flags &= ~uint32_t(OF_DAMAGEABLE | OF_HOVERS);
    if (target->flags & OF_BOSSTYPE)
        target->momx = target->momy = target->momz = 0;
    if (target->flags & OF_FOE)
        target->momz = 0;
    if (!target->player && !(target->flags & OF_ITEMBOX))
        target->flags |= OF_WEIGHTLESS;

    player_t *p = target->player;
    bool skip_obituary = false;
    if (p) {
        // Dying by one's own hand, by the level or by something that is no player costs 50 points.
        // The test on 49 keeps the score from going below zero: 120 becomes 70, while 49 stays.
        if ((current_gametype == GT_MATCH || current_gametype == GT_TAG) &&
            (source == target || (!inflictor && !source) || (source && !source->player)) &&
            p->score > 49)
            p->score -= 50;
        // Besides silencing the message, this also skips the scoring block below for a player
        // without a team.
        skip_obituary = current_gametype == GT_CTF && !p->ctfteam;
        if (!skip_obituary && current_gametype != GT_COOP && current_gametype != GT_RACE)
            PrintObituary(target, inflictor, source);
        target->flags2 &= ~OF2_HIDDEN;
    }
    if (!skip_obituary) {
        if (player_t *breaker = SourcePlayer(source)) {
            if (target->flags & OF_ITEMBOX) {
                target->target = source;
                breaker->boxesbroken++;
            }
            int points = 0;
            if (target->flags & OF_BOSSTYPE)
                points = 1000;
            else if ((target->flags & OF_FOE) && !(target->flags & OF_PROJECTILE)) {
                // The chain is counted up before use, so c starts at 1. The third enemy gives
                // worth[2], 500 points, and shows object type 52; the fourth and later ones give
                // 1000 and type 53.
                int c = ++breaker->enemychain;
                static const int worth[] = {100, 200, 500, 1000};
                points = worth[c > 4 ? 3 : c - 1];
                P_NewObject(target->x, target->y, target->z + target->height / 2,
                            50 + (c > 4 ? 3 : c - 1));
            }
            if (points)
                GiveScore(breaker, points);
        }
    }
    if (p) {
        target->flags &= ~OF_BLOCKING;
        if (current_gametype == GT_COOP && p->lives > 0)
            p->lives--;
        p->playerstate = PST_DEAD;
        if (Slot(p) == consoleplayer && console_player_death)
            console_player_death();
        // A player who was not "it" and dies without a player behind it becomes "it". The timers
        // are cleared first so that no one else keeps the role.
        if (current_gametype == GT_TAG && !(p->tagtimer) && !SourcePlayer(source)) {
            for (int i = 0; i < MAXPLAYERS; i++)
                player_slots[i].tagtimer = 0;
            p->tagtimer = 10501;
            CON_Output("%s is it!\n", player_names[Slot(p)]);
        }
    }
    if (target->info && target->info->deathstate) {
        if (p)
            P_EnterPlayerState(target, target->info->deathstate);
        else
            P_EnterState(target, target->info->deathstate);
    }
    if (p && SourcePlayer(source) && source != target)
        VictoryVoice(source);
    // Done after the death state is entered, since entering a state sets the tics anew.
    if (target->tics < 1)
        target->tics = 1;
    if (!kovar_mode && (target->flags & OF_FOE) && !(target->flags & OF_PROJECTILE)) {
        int r = M_GameRandom();
        P_NewObject(target->x, target->y, target->z + target->height / 2,
                    AnimalType(target->type, r));
    }
}

void P_ResetTouchCounters(player_t *player)
{
    // Clearing gotflag makes P_ThrowCarriedFlag do nothing, so a flag that should reappear in the
    // level has to be thrown before this call.
    player->ringloss = player->enemychain = player->boxesbroken = 0;
    player->scorechain = player->chaintimer = player->bonustime = 0;
    player->gotflag = 0;
    player->huntcount = 0;
    player->ringstreak = player->boostring = player->looppower = 0;
    tag_points[Slot(player)] = 0;
}

bool P_PickupAllowed(const player_t *player)
{
    // Refuses pickups in the first quarter of the flashing after a hit, so scattered rings cannot
    // be snatched back at once. The upper quarter includes FLASHINGTICS itself; counters above it
    // are let through. The division comes first and drops its remainder.
    int f = player->powers[PW_FLASHING];
    return f <= 3 * (FLASHINGTICS / 4) || f > FLASHINGTICS;
}

void P_PassCheckpointsUpTo(player_t *player, int n)
{
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        // The list holds other thinkers too. Only those run by P_ObjectTic are objects, and
        // without this test the cast below would read foreign memory as an object.
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->type != 113 || mo->health > n)
            continue;
        if (mo->info && mo->info->seestate)
            P_EnterState(mo, mo->info->seestate);
        // A post keeps its number in health: post 3 sets bit 2. Number 0 gives -1 and is skipped,
        // as are results past bit 31, which would not fit the mask.
        int bit = (mo->health - 1) % 64;
        if (bit >= 0 && bit < 32)
            player->starpostbits |= int32_t(1u << bit);
    }
}

void P_AwardChainScore(player_t *player)
{
    mobj_t *mo = player->mo;
    // The link counts before it pays: links 1 to 9 give 10 points times their number, from the
    // tenth on 100, doubled while bonustime runs. The player needs a body, as mo is used untested.
    player->chaintimer = 70;
    player->scorechain++;
    mobj_t *score = P_NewObject(mo->x, mo->y, mo->z + mo->height / 2, 174);
    int state;
    if (player->scorechain > 9) {
        GiveScore(player, player->bonustime ? 200 : 100);
        state = (player->bonustime ? score->info->meleestate : score->info->spawnstate) + 9;
    } else {
        GiveScore(player, (player->bonustime ? 20 : 10) * player->scorechain);
        // The number shown is picked by state, so ten states must follow one another from
        // spawnstate, and another ten from meleestate for the bonus. Link 3 with the bonus pays 60
        // and shows meleestate + 2.
        state = (player->bonustime ? score->info->meleestate : score->info->spawnstate) +
                player->scorechain - 1;
    }
    P_EnterState(score, state);
    // Together with the 70 above this makes 105 tics, the same span as the fuse of the number
    // shown.
    player->chaintimer += 35;
    score->momz = FRACUNIT;
    score->fuse = 105;
    // The drift toward the viewer is added when the score is drawn, so the
    // game state stays the same on every machine.
}

// The common ending of a pickup: the special vanishes with a sound at the toucher.
static void Collect(mobj_t *special, mobj_t *toucher, int sound)
{
    P_EnterState(special, STATE_VANISH);
    special->flags &= ~OF_NOBLOCKLINK;
    S_PlaySfx(toucher, sound);
}

static void Sparkle(const mobj_t *at, int type, bool follow)
{
    mobj_t *s = P_NewObject(at->x, at->y, at->z, type);
    // Only the vertical speed is copied, so the sparkle keeps up with a rising or falling pickup
    // but does not drift sideways.
    if (follow)
        s->momz = at->momz;
}

static bool Attacking(const player_t *p, bool enemy)
{
    bool inv = enemy ? Invincible(p) : p->powers[PW_INVULNERABILITY] != 0;
    return p->jumped || p->spinning || inv || p->powers[PW_SUPER];
}

static void TouchStarpost(mobj_t *post, mobj_t *toucher, player_t *p)
{
    // The post's number is its health, 1 to 32, one bit each in starpostbits; post 5 is bit 4. The
    // upper limit is tested before the shift, which would otherwise run past the 32 bits.
    int n = post->health;
    if (n > 32) {
        CON_Output("Bad Starpost Number!\n");
        return;
    }
    if (n < 1 || (p->starpostbits & int32_t(1u << (n - 1))))
        return;
    p->starpostbits |= int32_t(1u << (n - 1));
    // Stored in whole map units, so the fraction is lost. Position comes from the player across
    // the floor but from the post in height, which leaves a mid-jump touch with a usable z.
    p->starpostx = toucher->x >> FRACBITS;
    p->starposty = toucher->y >> FRACBITS;
    p->starpostz = post->z >> FRACBITS;
    p->starpostangle = int32_t(post->angle);
    p->starposttime = leveltime;
    p->starpostnum = n;
    // Puts posts up to n into their seestate, this one included. The painstates set below must
    // come afterwards or they would be overwritten. It also marks lower numbers as passed, so
    // touching an earlier post later does nothing.
    P_PassCheckpointsUpTo(p, n);
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo != post && mo->type == 113 && mo->health == n && mo->info->painstate)
            P_EnterState(mo, mo->info->painstate);
    }
    if (post->info) {
        S_PlaySfx(toucher, post->info->painsound);
        if (post->info->painstate)
            P_EnterState(post, post->info->painstate);
    }
}

// A team flag: its own team sends it home when it lies away from its base, the
// other team takes it.
static void TouchFlag(mobj_t *flag, mobj_t *toucher, player_t *p)
{
    mapthing_t *home = flag->spawnpoint;
    // A fuse of 1 marks a flag already on its way home, set a few lines below, so a second touch
    // in that time is ignored.
    if (p->powers[PW_FLASHING] || !home || flag->fuse == 1)
        return;
    int team = flag->type == 77 ? 1 : 2;
    const char *colour = team == 1 ? "red" : "blue";
    if (p->ctfteam == team) {
        // The upper bits of options hold the height, so 512 means 32 units; zero there falls back
        // to the floor under the flag.
        int home_z = (home->options >> 4) ? (home->options >> 4) : (flag->floorz >> FRACBITS);
        if ((flag->x >> FRACBITS) == home->x && (flag->y >> FRACBITS) == home->y &&
            (flag->z >> FRACBITS) == home_z)
            return;
        flag->fuse = 1;
        int special = toucher->subsector ? toucher->subsector->sector->special : 0;
        // In these sectors the flag still goes home, but without the message and the sound.
        if (special == (team == 1 ? 988 : 989))
            return;
        CON_Output("%s returned the %s flag to base.\n", player_names[Slot(p)], colour);
        if (consoleplayer >= 0 && consoleplayer < MAXPLAYERS &&
            player_slots[consoleplayer].ctfteam == team)
            S_PlaySfx(nullptr, 98);
        return;
    }
    // Team is 1 or 2 here, so team - 1 indexes flag_home and team itself is the bit in gotflag.
    // P_ThrowCarriedFlag counts from 0 and shifts, which gives the same pairs.
    flag_home[team - 1] = home;
    p->gotflag |= team;
    S_PlaySfx(toucher, 13);
    P_EnterState(flag, STATE_VANISH);
    CON_Output("%s picked up the %s flag!\n", player_names[Slot(p)], colour);
    p->climbing = p->gliding = 0;
    if (p->powers[PW_FLYTIMER])
        p->powers[PW_FLYTIMER] = 1;
}

// Marks a placed emblem collected; its number comes from the map and is
// checked against the emblem records first.
static void TouchEmblem(mobj_t *special, mobj_t *toucher)
{
    // Playback must not alter the saved progress, so the emblem stays untouched during a demo.
    if (demo_playback)
        return;
    P_EnterState(special, STATE_VANISH);
    Sparkle(special, 33, false);
    S_PlaySfx(toucher, 101);
    // The emblem has already vanished by now; an out-of-range number merely stops it from reaching
    // the table, where it serves as index after subtracting one.
    if (special->health < 1 || special->health > MAXEMBLEMS)
        return;
    emblem_table[special->health - 1].collected = 1;
    if (!modifiedgame || mod_keeps_data) {
        int32_t collected = 0;
        for (const emblem_t &e : emblem_table)
            if (e.collected)
                collected++;
        if (collected == numemblems)
            progress_flags |= 0x10;
    }
    G_WriteGameDataFile();
}

// The hunt objects the players in the game have found between them.
static int HuntTotal()
{
    int total = 0;
    for (int i = 0; i < MAXPLAYERS; i++)
        if (player_in_game[i])
            total += player_slots[i].huntcount;
    return total;
}

// An air bubble breathed in the middle third of its height refills the air.
static void TouchBubble(mobj_t *bubble, mobj_t *toucher, player_t *p)
{
    if (p->powers[PW_WATERSHIELD] || (level_type & 0x40) || kovar_mode)
        return;
    if (toucher->z < bubble->z + bubble->height / 3 ||
        toucher->z > bubble->z + 2 * (bubble->height / 3))
        return;
    int32_t air = p->powers[PW_UNDERWATER];
    // The music test reads the air before it is refilled; afterwards the counter would no longer
    // fall in the range that calls for restoring it.
    if (P_IsLocalPlayer(p) && air >= 1 && air <= 421)
        P_RestorePlayerMusic(p);
    // Raises the air but does not lower a larger counter.
    if (air < underwatertics + 1)
        p->powers[PW_UNDERWATER] = underwatertics + 1;
    P_NewObject(bubble->x, bubble->y, bubble->z, 46);
    P_EnterPlayerState(toucher, STATE_BREATHE);
    P_ResetPlayerMoveStates(p);
    toucher->momx = toucher->momy = toucher->momz = 0;
    Collect(bubble, toucher, 38);
}

// Spikes hurt; in a special stage they cost ten rings instead of a life.
static void TouchSpikes(mobj_t *toucher, player_t *p)
{
    // Outside the special stages the normal damage path decides, with neither inflictor nor
    // source, so shields and flashing count as usual.
    if (current_map < sstage_start || current_map > sstage_end) {
        P_InflictDamage(toucher, nullptr, nullptr, 1);
        return;
    }
    if (p->powers[PW_FLASHING])
        return;
    p->powers[PW_FLASHING] = FLASHINGTICS;
    OuchVoice(toucher);
    // Health 25 becomes 15 with 14 rings; 11 or less becomes 1 with none. Health stops at 1, so
    // nobody dies here.
    toucher->health = toucher->health > 11 ? toucher->health - 10 : 1;
    p->rings = toucher->health - 1;
    HurtBounce(toucher);
    Knockback(toucher, nullptr);
    ResetMovement(p);
    P_EnterPlayerState(toucher, STATE_PLAYER_PAIN);
}

static mobj_t *FirstOfType(int type)
{
    // Returns the first match in thinker order, or null when the list has none; callers have to
    // test for that.
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->type == type)
            return mo;
    }
    return nullptr;
}

// The boost ring throws the player along its angle, tilted up by its threshold
// (30 degrees a step); in mare flight it sets the flight direction and speed.
static void TouchBoostRing(mobj_t *ring, mobj_t *toucher, player_t *p)
{
    // A boost sets the counter to 17 and it must fall to 7 before the next one, or the player
    // would be thrown again while still inside the ring.
    if (p->boostring > 7)
        return;
    if (plorns_mode && p->boardclass != 1 && !p->powers[PW_SUPER])
        return;
    int32_t ringspeed = ring->info ? ring->info->speed : 0;
    if (ring->info)
        S_PlaySfx(toucher, ring->info->seesound);
    p->boostring = 17;
    if (p->flightmode) {
        // A positive threshold becomes its multiple of 30 degrees less one, so 3 gives 89; zero
        // and negative values are used directly as the angle.
        p->flyangle = ring->threshold > 0 ? ring->threshold * 30 - 1 : ring->threshold;
        p->speed = plorns_mode ? ringspeed : 21000;
        P_RelocateObject(toucher, ring->x, ring->y, ring->z + ring->height / 4);
        return;
    }
    if (plorns_mode) {
        if (p->score <= 70)
            p->score += 3;
        p->powers[PW_FLYTIMER] = 1;
    }
    P_RelocateObject(toucher, ring->x, ring->y, ring->z + ring->height / 4);
    // The same angle in fine units, 1024/45 of them to a degree: threshold 1 gives 29696 / 45 =
    // 659, about 29 degrees, and 3 gives 2025, about 89.
    int pitch = ring->threshold < 1 ? 0 : (ring->threshold * 30720 - 1024) / 45;
    pitch &= FINEMASK;
    // The product is formed in 64 bits because ringspeed times 65536 can exceed 32. The divisors
    // 10 and 11 below bring the 280 units down to about 28 per tic for a level ring.
    fixed_t speed = plorns_mode ? fixed_t(int64_t(ringspeed) * 65536 / 75) : 280 * FRACUNIT;
    P_SetPlanarMomentumToAngle(toucher, ring->angle, FixedProduct(speed, fine_cosine[pitch]) / 10);
    toucher->momz = FixedProduct(speed, fine_sine[pitch]) / 11;
    toucher->angle = ring->angle;
    P_SetLocalAngle(p, ring->angle);
    P_ResetPlayerMoveStates(p);
    P_EnterPlayerState(toucher, 2133);
}

// Touching an older marker of his own trail closes a loop: everything inside
// it is caught.
static void CloseLoop(mobj_t *marker, mobj_t *toucher, player_t *p)
{
    // The marker must be his own and have a fuse more than 35 below his: with 100 on the player,
    // 64 closes a loop and 65 does not. This keeps the dots just laid behind him from counting.
    if (marker->target != toucher || int64_t(marker->fuse) >= int64_t(toucher->fuse) - 35)
        return;
    // Sums are kept in whole units and 64 bits so a long trail cannot overflow them. The touched
    // marker is the first point, so count is at least 1 for the division.
    int64_t sx = marker->x >> FRACBITS, sy = marker->y >> FRACBITS, sz = marker->z >> FRACBITS;
    int64_t count = 1;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo == marker || mo->type != 154 || mo->target != toucher)
            continue;
        // The whole trail is used up, not just the loop, so one pass cannot close it twice.
        // Markers with a smaller fuse than the touched one lie before the loop and stay out of the
        // average.
        mo->flags &= ~OF_TOUCHABLE;
        mo->tics = 1;
        if (mo->fuse >= marker->fuse) {
            sx += mo->x >> FRACBITS;
            sy += mo->y >> FRACBITS;
            sz += mo->z >> FRACBITS;
            count++;
        }
    }
    fixed_t cx = fixed_t(sx / count) << FRACBITS, cy = fixed_t(sy / count) << FRACBITS;
    fixed_t cz = fixed_t(sz / count) << FRACBITS;
    P_EnterState(marker, STATE_VANISH);
    // The reach is the distance from the average point to the touched marker alone. Doubling it
    // for looppower goes through 64 bits and is capped at the largest 32-bit value.
    fixed_t radius =
        P_RoughDistance(P_RoughDistance(marker->x - cx, marker->y - cy), marker->z - cz);
    if (p->looppower)
        radius = fixed_t(std::min<int64_t>(int64_t(radius) * 2, INT32_MAX));
    // This is one step short of 30 units. A smaller loop catches nothing, though its trail has
    // been spent by then.
    if (radius <= 0x1DFFFF)
        return;
    // Sixteen circles of sixteen dots through the centre, each tilted 22.5 degrees on.
    for (int k = 0; k < 16; k++) {
        int tilt = k * (FINEANGLES / 16);
        for (int j = 0; j < 16; j++) {
            int a = j * (FINEANGLES / 16);
            fixed_t across = FixedProduct(radius, fine_cosine[a]);
            P_NewObject(cx + FixedProduct(across, fine_cosine[tilt]),
                        cy + FixedProduct(across, fine_sine[tilt]),
                        cz + FixedProduct(radius, fine_sine[a]), 154);
        }
    }
    S_PlaySfx(toucher, 106);
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo == toucher)
            continue;
        fixed_t d = P_RoughDistance(P_RoughDistance(mo->x - cx, mo->y - cy), mo->z - cz);
        if (d > radius)
            continue;
        if (mo->flags & OF_DAMAGEABLE) {
            // The player is both inflictor and source, which lets item boxes inside the loop break
            // as well as enemies.
            P_InflictDamage(mo, toucher, toucher, 1);
        } else if (mo->type >= 227 && mo->type <= 229 && !(mo->flags & OF_TOUCHABLE)) {
            if (mo->info && mo->info->seestate)
                P_EnterState(mo, mo->info->seestate);
            mo->flags |= OF_TOUCHABLE;
            S_PlaySfx(mo, 103);
        } else if (mo->type == 175) {
            mo->tracer = toucher;
            mo->flags2 |= OF2_HOMING;
        }
    }
}

// The hoop centre: the segments of its hoop fly apart and the rest of the
// hoop is taken away.
static void TouchHoopCentre(mobj_t *centre, player_t *p)
{
    // Map data may link a chain into a circle: the walks are bounded.
    constexpr int CHAIN_LIMIT = 4096;
    mobj_t *first = centre;
    // The centre may sit anywhere in the chain, so the walk goes back to its head first; otherwise
    // the objects before it would be left over.
    for (int i = 0; i < CHAIN_LIMIT && first->hprev; i++)
        first = first->hprev;
    int number = 0;
    mobj_t *next = nullptr;
    for (mobj_t *mo = first; mo && number < CHAIN_LIMIT; mo = next, number++) {
        // Read before the links are cut and the object is deleted, since mo cannot be asked for
        // its successor afterwards.
        next = mo->hnext;
        if (mo->type == 171) {
            mo->fuse = 11;
            // The segment's place in the chain, counting the removed objects too, as number
            // advances for both kinds.
            mo->movedir = number;
            if (mo->target)
                mo->target->threshold = 4242;
        } else {
            mo->hnext = mo->hprev = nullptr;
            P_DeleteObject(mo);
        }
    }
    P_AwardChainScore(p);
    // Depends on the chain P_AwardChainScore has just raised: links 1 to 4, 5 to 9 and 10 upwards
    // have their own sounds.
    int sound = p->scorechain <= 4 ? 98 : p->scorechain <= 9 ? 99 : 100;
    S_PlaySfx(p->mo, sound);
}

void P_HandleTouch(mobj_t *special, mobj_t *toucher, int heightcheck)
{
    if (P_ObjectPlaceOn())
        return;
    // The toucher must be a living player; dead or used-up specials, with health at 0, are dropped
    // here as well.
    if (!special || !toucher || toucher->health <= 0 || special->health <= 0 || !toucher->player)
        return;
    // Tested on request: the two must overlap in height, with an exact edge contact still counting
    // as a touch.
    if (heightcheck &&
        (toucher->z > special->z + special->height || special->z > toucher->z + toucher->height))
        return;
    player_t *p = toucher->player;
    if (current_gametype == GT_CTF && !p->ctfteam)
        return;
    if (special->state == &state_table[STATE_VANISH])
        return;
    if ((special->flags & OF_BOSSTYPE) && (special->flags2 & OF2_FLASHING))
        return;
    if (special->type == 177 && special->movecount)
        return;

    bool boss = special->flags & OF_BOSSTYPE;
    bool enemy = (special->flags & OF_FOE) && !(special->flags & OF_PROJECTILE);
    if (boss || enemy) {
        // The player's head reaches the target while his feet are lower, the position for a strike
        // from underneath.
        bool below = toucher->z + toucher->height >= special->z && toucher->z < special->z;
        if (Attacking(p, enemy)) {
            // The rebound is set before the damage is dealt. Bosses also throw the attacker back
            // horizontally, which carries him clear of the next contact.
            if (toucher->momz < 0)
                toucher->momz = -toucher->momz;
            if (boss) {
                toucher->momx = -toucher->momx;
                toucher->momy = -toucher->momy;
            }
            // A strike takes one health. The player stands as inflictor and source, so
            // P_ObjectDies finds whom to score.
            P_InflictDamage(special, toucher, toucher, 1);
        } else if (below && p->jumped && p->powers[PW_FLYTIMER]) {
            // A flying player who hits from underneath is sent back at half his vertical speed.
            if (boss || toucher->momz < 0)
                toucher->momz = -toucher->momz / 2;
            P_InflictDamage(special, toucher, toucher, 1);
        } else {
            P_InflictDamage(toucher, special, special, 1);
        }
        return;
    }
    if (special->flags & OF_FIERY) {
        P_InflictDamage(toucher, special, special, 1);
        return;
    }

    switch (special->type) {
    case 5:
    case 25:
        if (!P_PickupAllowed(p))
            return;
        Sparkle(special, 33, kovar_mode);
        // The last argument tells rings scattered by P_DropRingsOnHit, type 25, from placed ones,
        // type 5. Types 203 and 201 below pair up the same way.
        P_GivePlayerRings(p, 1, special->type == 25);
        if (p->ringstreak)
            p->ringstreak = 35;
        if ((level_type & 0x400) || TimeAttacked())
            P_AwardChainScore(p);
        Collect(special, toucher, 23);
        return;
    case 201:
    case 203:
        if (!P_PickupAllowed(p))
            return;
        Sparkle(special, 202, kovar_mode);
        P_GivePlayerRings(p, 1, special->type == 203);
        Collect(special, toucher, 23);
        return;
    case 8:
        Sparkle(special, 33, false);
        tokens_collected++;
        token_total += special->health;
        // The extra rings come only when the lowest seven emerald bits are set together.
        if ((emeralds & 0x7F) == 0x7F)
            GiveRings(p, 50);
        Collect(special, toucher, 23);
        return;
    case 39:
        TouchBubble(special, toucher, p);
        return;
    case 77:
    case 78:
        TouchFlag(special, toucher, p);
        return;
    case 98:
        // The test on exitcountdown keeps repeated touches from setting the countdown back to 99
        // again and again.
        if (!p->exitcountdown && HuntTotal() > 2) {
            for (int i = 0; i < MAXPLAYERS; i++)
                if (player_in_game[i])
                    player_slots[i].exitcountdown = 99;
            // STAND-IN(play/p_finish): the second finish field of the hunt.
            S_PlaySfx(nullptr, 13);
        }
        return;
    case 99:
    case 100:
    case 101:
        p->huntcount++;
        P_EnterState(special, STATE_VANISH);
        Sparkle(special, 33, false);
        // Zero health makes P_HandleTouch drop later touches, and the pointer is cleared so the
        // hunt no longer refers to a found object. Types 99 to 101 map to entries 0 to 2.
        special->health = 0;
        hunt_objects[special->type - 99] = nullptr;
        if (HuntTotal() >= 3) {
            for (int i = 0; i < MAXPLAYERS; i++)
                if (player_in_game[i])
                    player_slots[i].exitcountdown = 99;
            S_PlaySfx(nullptr, 13);
        }
        return;
    case 114:
        TouchSpikes(toucher, p);
        return;
    case 149:
        // Works once: launching moves it from state 935 to 936, so a further touch does not
        // redirect it.
        if (special->state != &state_table[935])
            return;
        special->angle = toucher->angle;
        if (special->info)
            P_SetMomentumToAngle(special, special->angle, special->info->speed);
        S_PlaySfx(toucher, 76);
        P_EnterState(special, 936);
        special->target = toucher;
        special->threshold = 52;
        return;
    case 166:
        // STAND-IN(play/p_mare): the capsule that starts the flight, until the
        // flight's own end and a touch in the same tic are settled there.
        Collect(special, toucher, 23);
        return;
    case 207:
        // Health 2 means at least one ring in hand. The player must be in flight or have a target,
        // and his mare must match the number kept in threshold.
        if (toucher->health >= 2 && !(!p->flightmode && !toucher->target) &&
            p->mare == special->threshold) {
            p->capsule = special;
            // The slot is stored plus one, so player 0 can be told from no player at all.
            special->reactiontime = Slot(p) + 1;
        }
        return;
    case 81:
        P_EnterState(special, STATE_VANISH);
        return;
    case 103:
    case 178:
    case 146:
    case 147:
    case 148:
    case 151:
        P_InflictDamage(toucher, special, special, 1);
        return;
    case 113:
        TouchStarpost(special, toucher, p);
        return;
    case 115:
    case 116:
    case 117:
    case 118:
    case 119:
        if (!P_PickupAllowed(p))
            return;
        GiveRings(p, 1);
        Sparkle(special, 33, false);
        // STAND-IN(play/p_powers): the weapon-ring counters.
        Collect(special, toucher, 101);
        return;
    case 175:
        Sparkle(special, 33, false);
        S_PlaySfx(toucher, 101);
        P_AwardChainScore(p);
        P_EnterState(special, STATE_VANISH);
        special->flags &= ~OF_TOUCHABLE;
        return;
    case 183:
        TouchEmblem(special, toucher);
        return;
    case 153:
        if (!kovar_mode)
            return;
        p->powers[21] = 1; // the alternative mode's fire power
        toucher->flags = (toucher->flags & ~OF_COLORMASK) | (13u << OF_COLORSHIFT);
        Collect(special, toucher, 34);
        return;
    case 191:
        if (demo_playback)
            return;
        P_EnterState(special, STATE_VANISH);
        Sparkle(special, 33, false);
        S_PlaySfx(toucher, 101);
        // The special's health is a bit mask here, not a number: a value of 8 adds bit 3.
        // Collecting the same one again changes nothing.
        bonus_found |= uint32_t(special->health);
        // All twelve bonus bits open the reward, kept in the game data at once.
        if (bonus_found == 4095) {
            progress_flags |= 0x200;
            G_WriteGameDataFile();
        }
        return;
    case 231:
        // Setting the counter to 280 at the end makes this test fail afterwards, so the text does
        // not repeat while the counter stands away from 3.
        if (modifiedgame || p->bklumpcount != 3)
            return;
        CMD_QueueText("cechoflags 0\ncechoduration 8\ncecho What's the big idea?\\Do you just "
                      "go around jumping on\\people's rooftops for fun,\\disturbing their "
                      "sleep?\\Go to Hell!\n");
        for (int i = 0; i < MAXPLAYERS; i++)
            if (player_in_game[i])
                player_slots[i].bklumpcount = 280;
        return;
    case 396:
    case 399:
        P_TouchKartHazard(special, toucher);
        return;
    case 227:
    case 228:
    case 229:
        // The other two types vanish with the same sound but leave looppower alone, which is what
        // CloseLoop reads to double its reach.
        if (special->type == 227)
            p->looppower = paralooptics;
        S_PlaySfx(toucher, 133);
        P_EnterState(special, STATE_VANISH);
        return;
    case 234:
    case 235:
    case 236:
    case 237:
    case 238:
    case 239:
    case 240:
    case 241:
        Sparkle(special, 33, false);
        // The emerald's bit is kept in the speed field of its type; type 241 is collected without
        // adding one.
        if (special->type != 241 && special->info)
            emeralds |= uint16_t(special->info->speed);
        Collect(special, toucher,
                special->info && special->info->deathsound ? special->info->deathsound : 23);
        return;
    case 55:
        TouchBoostRing(special, toucher, p);
        return;
    case 150: {
        // The switch raises the floors tagged 649 and throws the first spring-block up.
        linedef_t line{};
        // No map line is involved: a zeroed one is made on the spot, with just the tag to find the
        // floors by.
        line.tag = 649;
        P_StartFloorMove(&line, 6);
        if (mobj_t *block = FirstOfType(148))
            block->momz = 5 * FRACUNIT;
        P_EnterState(special, STATE_VANISH);
        return;
    }
    case 154:
        CloseLoop(special, toucher, p);
        return;
    case 172:
        if (!plorns_mode)
            TouchHoopCentre(special, p);
        return;
    default:
        // A type without its own case vanishes with the common sound and gives nothing, so a new
        // pickup with an effect needs a case above.
        Collect(special, toucher, 23);
        return;
    }
}
