/*
 * Applies a player's tic-by-tic effects: air and drowning, super form, invincibility, tag, flags,
 * shields, weapons and taunts. The functions share state through the player's fields, above all
 * the powers array, whose entries serve as switches and as timers. Several rules wait for an exact
 * timer value, such as 1 for the last tic, so a skipped call can miss its moment. A spent bomb
 * shield and the full weapon set just mark shieldburst; the shield action code sets the burst off.
 * Damage can take a player's body away, hence the checks of player->mo after it.
 */
#include "play/p_powers.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/m_random.h"
#include "play/p_finish.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_map.h"
#include "play/p_maputl.h"
#include "play/p_mare.h"
#include "play/p_missile.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "sound/s_music.h"
#include "sound/s_sound.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int MT_DROWNBUBBLE = 36; // spawned at a drowned body, the damage's inflictor
constexpr int MT_SMALLBUBBLE = 37;
constexpr int MT_MEDIUMBUBBLE = 38;
constexpr int MT_COUNTDOWN_ZERO = 40; // 40..45: the numbers 0..5
constexpr int SFX_SPLISH = 41;
constexpr int SFX_DROWNWARN = 8;
constexpr int SFX_COUNTDOWN = 1759;
constexpr int SPECIAL_SPACE = 6; // a sector with no air
constexpr int SPECIAL_NOTAG = 987;
constexpr int MUS_SUPER = 1046;
constexpr int MT_TAGMARKER = 75; // shown above the one who is "it"
constexpr int TAG_TICS = 10501;

// Air left, in tics, at which the numbers 5, 4, 3, 2, 1 and 0 show.
constexpr int countdown_at[6] = {386, 316, 246, 176, 106, 36};

void LevelMusicInNetGame(const player_t *player)
{
    if ((netgame || multiplayer) && P_IsLocalPlayer(player))
        S_SwitchMusic(mapmusic & MUSIC_SLOTBITS, 1);
}

// The air must equal an entry exactly, so a number shows once as the timer passes it, 70 tics
// after the one before. Air 246 matches entry 2 and gives type 40 + 5 - 2 = 43, the number 3.
void CountdownNumber(player_t *player, int32_t air)
{
    mobj_t *mo = player->mo;
    for (int i = 0; i < 6; i++) {
        if (air != countdown_at[i])
            continue;
        mobj_t *number =
            P_NewObject(mo->x, mo->y, mo->z + mo->height + 8 * FRACUNIT, MT_COUNTDOWN_ZERO + 5 - i);
        number->target = mo;
        number->threshold = 40;
        S_PlaySfx(mo, SFX_COUNTDOWN);
        return;
    }
}

} // namespace

void P_PlayerAirTic(player_t *player)
{
    mobj_t *mo = player->mo;
    if (!mo)
        return;
    bool under = (mo->statusflags & OS_UNDERWATER) != 0;
    // The random draw stands last, so a number is used up only on tics that could splash; moving
    // it forward would change later draws.
    if ((mo->statusflags & OS_TOUCHWATER) && !under && leveltime % 35 == 0 && (M_GameRandom() & 1))
        S_PlaySfx(mo, SFX_SPLISH);
    if (under)
        P_UnderwaterBubbles(player);
    CountdownNumber(player, player->powers[PW_UNDERWATER]);
    CountdownNumber(player, player->powers[PW_SPACETIME]);
    // A timer at 1 deals the fatal damage. The bubble serves as the inflictor for drowning, while
    // running out of air in space passes none.
    if (player->powers[PW_UNDERWATER] == 1) {
        LevelMusicInNetGame(player);
        mobj_t *bubble = P_NewObject(mo->x, mo->y, mo->z, MT_DROWNBUBBLE);
        bubble->threshold = 42;
        P_InflictDamage(mo, bubble, nullptr, 10000);
        // The damage may have left the player with another body or none, and the rest would then
        // work on a stale pointer.
        if (player->mo != mo)
            return;
    } else if (player->powers[PW_SPACETIME] == 1) {
        LevelMusicInNetGame(player);
        P_InflictDamage(mo, nullptr, nullptr, 10000);
        if (player->mo != mo)
            return;
    }
    // Out of the water the timer is dropped at once. The music is put back only if fewer than 422
    // tics were left; otherwise it is left as it is.
    if (!under && player->powers[PW_UNDERWATER]) {
        if (player->powers[PW_UNDERWATER] < 422)
            P_RestorePlayerMusic(player);
        player->powers[PW_UNDERWATER] = 0;
    }
    // STAND-IN(play/p_fof): the 3D floors he overlaps count for the space check too.
    if (player->powers[PW_SPACETIME] > 1 && mo->subsector &&
        mo->subsector->sector->special != SPECIAL_SPACE) {
        P_RestorePlayerMusic(player);
        player->powers[PW_SPACETIME] = 0;
    }
    int32_t air = player->powers[PW_UNDERWATER];
    if (P_IsLocalPlayer(player) && (air == 876 || air == 701 || air == 526))
        S_PlaySfx(nullptr, SFX_DROWNWARN);
}

void P_SuperFormMusic(player_t *player)
{
    const levelheader_t *header = P_MapHeader(current_map);
    if ((header && header->nossmusic) || !P_IsLocalPlayer(player))
        return;
    S_HaltMusic();
    S_SwitchMusic(MUS_SUPER, 1);
}

// The one who is "it" is found by a timer that has run down to 1, and the next slot in the game
// after his takes over: with players in 0, 2 and 3 and slot 2 at 1, slot 3 gets 10501 tics. The
// timer cleared is that of the player passed in.
void P_TagHandOver(player_t *player)
{
    if (current_gametype != GT_TAG || !player->mo)
        return;
    int it = -1;
    bool anyone = false;
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (!player_in_game[i])
            continue;
        if (player_slots[i].tagtimer)
            anyone = true;
        if (it >= 0) {
            player_slots[i].tagtimer = TAG_TICS;
            CON_Output("%s is it!\n", player_names[i]);
            player->tagtimer = 0;
            return;
        }
        if (player_slots[i].tagtimer == 1)
            it = i;
    }
    // A timer running anywhere means someone is "it" already. With none running, the first player
    // in the game begins.
    if (anyone)
        return;
    for (int i = 0; i < MAXPLAYERS; i++) {
        if (player_in_game[i]) {
            player_slots[i].tagtimer = TAG_TICS;
            CON_Output("%s is it!\n", player_names[i]);
            return;
        }
    }
}

void P_PlayerTagTic(player_t *player)
{
    mobj_t *mo = player->mo;
    if (current_gametype != GT_TAG || !mo)
        return;
    if (player->tagtimer) {
        if (!P_IsLocalPlayer(player)) {
            mobj_t *marker =
                P_NewObject(mo->x, mo->y, mo->z + mo->height + 16 * FRACUNIT, MT_TAGMARKER);
            marker->target = mo;
        }
        player->tagtimer--;
    }
    // Entering the zone sets notagtimer to 350. When it reaches 1, or the player leaves early,
    // notaglag starts at 2100, and as long as that is nonzero notagtimer is held at 0 and entering
    // again gives nothing. Someone who is "it" gets nothing either.
    bool in_zone = mo->subsector && mo->subsector->sector->special == SPECIAL_NOTAG;
    if (in_zone && !player->notagtimer && !player->notaglag && !player->tagtimer)
        player->notagtimer = 350;
    if (player->notagtimer == 1)
        player->notaglag = 2100;
    if (!in_zone && player->notagtimer)
        player->notaglag = 2100;
    if (player->notaglag)
        player->notagtimer = 0;
}

// The table's order decides when several shields are held: the first one found gets the orb and
// the rest are passed over. Slots 3 and 10 are PW_JUMPSHIELD and PW_BOMBSHIELD, named further
// down.
mobj_t *P_SpawnShieldOrb(player_t *player)
{
    // Power slot and orb type, in the order the shields are tested.
    static constexpr int orbs[5][2] = {
        {3, 32}, {PW_RINGSHIELD, 29}, {PW_WATERSHIELD, 30}, {10, 31}, {PW_FIRESHIELD, 28}};
    mobj_t *mo = player->mo;
    if (!mo)
        return nullptr;
    for (const auto &orb : orbs) {
        if (!player->powers[orb[0]])
            continue;
        mobj_t *shield = P_NewObject(mo->x, mo->y, mo->z, orb[1]);
        shield->target = mo;
        return shield;
    }
    return nullptr;
}

void P_UnderwaterBubbles(player_t *player)
{
    mobj_t *mo = player->mo;
    if (!mo || player->powers[PW_WATERSHIELD])
        return;
    int type = 0;
    // The second draw is made only if the first one fails, so a tic uses one or two random numbers
    // and spawns at most one bubble.
    if (M_GameRandom() % 16 == 0)
        type = MT_SMALLBUBBLE;
    else if (M_GameRandom() % 96 == 0)
        type = MT_MEDIUMBUBBLE;
    if (type) {
        // z + height / 1.25: four fifths of the body up.
        mobj_t *bubble = P_NewObject(mo->x, mo->y, mo->z + mo->height / 5 * 4, type);
        bubble->threshold = 42;
    }
}

namespace
{

constexpr int MT_SUPERAURA = 208;
constexpr int MT_SUPERSPARK = 230; // thrown off when the aura of all eight emeralds fades
constexpr int MT_INVSPARKLE = 34;
constexpr int MT_BURSTRING = 54;
constexpr int MT_REDFLAGMARK = 79;
constexpr int MT_BLUEFLAGMARK = 80;
constexpr int MT_RAILTRAIL = 33;
constexpr int MT_PLAINRING = 74;
constexpr int MT_CHARGESHOT = 102;
constexpr int MT_KOVARSHOT = 152;
constexpr int PS_SHIELDJUMP = 2138;
constexpr int MUS_KARTINVINCIBLE = 1041;
constexpr int SFX_JUMPSHIELD = 134;
constexpr int SFX_BOMBBURST = 35;
constexpr int SFX_OTHERBURST = 30;
constexpr int SFX_KOVARSHOT = 27;
constexpr int COLOR_SHADOW = 13; // the body's colour while power 21 runs
constexpr int COLOR_BLUETEAM = 8;
constexpr fixed_t BURST_RANGE = 1536 * FRACUNIT;
constexpr int SPECTATOR_KILL = 42000;

// Weapon powers, in the order of their bits in a weapon set.
constexpr int PW_HOMINGRINGS = 22, PW_RAILRINGS = 23, PW_FREERINGS = 24, PW_AUTORINGS = 25,
              PW_MARKEDRINGS = 26;
constexpr int PW_SHADOW = 21, PW_LOCKON = 28, PW_JUMPSHIELD = 3, PW_BOMBSHIELD = 10, PW_JINGLE = 8;

// The old colour bits must be cleared first, or they would mix with the new ones. The colour is
// cut to four bits, so 16 becomes 0.
void SetColour(mobj_t *mo, int colour)
{
    mo->flags = (mo->flags & ~uint32_t(OF_COLORMASK)) | (uint32_t(colour & 15) << OF_COLORSHIFT);
}

int BodyColour(const player_t *p)
{
    return p->powers[PW_SHADOW] ? COLOR_SHADOW : p->skincolor;
}

int32_t VarValue(const char *name)
{
    const cvar_t *var = CVAR_Lookup(name);
    return var ? var->value : 0;
}

bool RacingMode()
{
    return kart_mode || plorns_mode;
}

// Every object present in the level, for the rules that search them all.
template <typename F> void ForEachObject(F f)
{
    // The thinker list is a ring that ends where it began, and objects are told from other
    // thinkers by their tic function. The next pointer is read after f returns, so f must not free
    // the object.
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function == P_ObjectTic)
            f(reinterpret_cast<mobj_t *>(t));
    }
}

fixed_t Clamp(int64_t v)
{
    return fixed_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

fixed_t Distance2D(const mobj_t *a, const mobj_t *b)
{
    return P_RoughDistance(a->x - b->x, a->y - b->y);
}

} // namespace

// Gives 1 while a living aura holds the player and 0 otherwise. During that time the body is
// stopped, hidden and carried at the aura's position, and the lock-on part is not reached.
int P_SuperAuraAndLockOnTic(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo)
        return 0;
    mobj_t *aura = mo->tracer;
    if (p->superready && aura && aura->type == MT_SUPERAURA) {
        if (!P_IsRetired(&aura->thinker) && aura->health > 0) {
            mo->momx = mo->momy = mo->momz = 0;
            P_RelocateObject(mo, aura->x, aura->y, aura->z);
            mo->flags2 |= OF2_HIDDEN;
            return 1;
        }
        // The aura has gone: the body shows again, and clearing the tracer makes this part run
        // once. With emerald bit 0x80 set, eight sparks are spawned, facing 45 degrees apart.
        mo->flags2 &= ~uint32_t(OF2_HIDDEN);
        mo->tracer = nullptr;
        if (emeralds & 0x80) {
            for (int i = 0; i < 8; i++) {
                mobj_t *spark = P_NewObject(mo->x, mo->y, mo->z + mo->height, MT_SUPERSPARK);
                spark->angle = angle_t(i) * ANG45;
                spark->target = mo;
            }
        }
    }
    if (VarValue("objectplace") || (current_gametype == GT_CTF && !p->ctfteam))
        return 0;
    bool flight_lock = (level_type & LT_MAREFLIGHT) && p->flightmode && p->powers[PW_LOCKON];
    bool attack_lock = VarValue("timeattacked") && !p->flightmode;
    if (!flight_lock && !attack_lock)
        return 0;
    // Objects of these three types within about 128 units of the body, height included, get it as
    // their homing target. The distance is the rough one, taken first across the map and then with
    // the height.
    ForEachObject([mo](mobj_t *o) {
        if (o->type != 175 && o->type != 5 && o->type != 201)
            return;
        fixed_t d = P_RoughDistance(Distance2D(o, mo), o->z - mo->z);
        if (d > 128 * FRACUNIT)
            return;
        o->flags2 |= OF2_HOMING;
        o->tracer = mo;
    });
    return 0;
}

void P_ColourAndSuperTic(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo)
        return;
    p->superready = (emeralds & 0x7F) == 0x7F && !kart_mode;
    // STAND-IN(net/d_netcmd): a machine that joins misses the colours the other
    // players sent before it, so in a net game the body takes its colour here
    // only while power 21 or the super form colour it, and on the tic after.
    static bool coloured[MAXPLAYERS];
    int slot = int(p - player_slots);
    bool colouring = p->powers[PW_SHADOW] || p->powers[PW_SUPER];
    bool in_range = slot >= 0 && slot < MAXPLAYERS;
    if (!netgame || colouring || (in_range && coloured[slot]))
        SetColour(mo, BodyColour(p));
    // Remembering that a power coloured the body gives one more pass after it ends, and that pass
    // puts the normal colour back.
    if (in_range)
        coloured[slot] = colouring;
    if (p->powers[PW_SUPER] && !(p->charflags & 0x8)) {
        p->powers[PW_SUPER] = 0;
        P_RestorePlayerMusic(p);
    }
    bool moving = mo->momx || mo->momy || mo->momz;
    if (p->powers[PW_SUPER] && mo->health > 0 && !p->walking && moving)
        SetColour(mo, p->supercolor);
    if (P_IsLocalPlayer(p) && (p->powers[PW_JINGLE] == 1 || p->powers[PW_SNEAKERS] == 1))
        P_RestorePlayerMusic(p);
    // The special stages drain a ring shield's holder.
    if (p->powers[PW_RINGSHIELD] && current_map >= sstage_start && current_map <= sstage_end)
        P_InflictDamage(mo, nullptr, nullptr, 1);
}

void P_InvincibilityTic(player_t *p)
{
    mobj_t *mo = p->mo;
    int32_t inv = p->powers[PW_INVULNERABILITY];
    bool super = p->powers[PW_SUPER] != 0;
    if (!mo || !inv)
        return;
    // The colour runs through 0 to 15 with the level time. The range stops at 2, so on the last
    // tic, at 1, this does not compete with the colour reset below.
    if ((kart_mode || kovar_mode) && inv >= 2 && inv <= 698 && !super) {
        SetColour(mo, leveltime & 15);
        int32_t lap = p->powers[PW_ABILITYSOUND]; // the kart mode's final-lap timer
        if (kart_mode && P_IsLocalPlayer(p) && !p->exitcountdown && (lap == 0 || lap > 117) &&
            current_music != &music_table[MUS_KARTINVINCIBLE])
            S_SwitchMusic(MUS_KARTINVINCIBLE, 1);
    }
    // The sparkle is game state: always at the body, whatever view is shown.
    if (!kart_mode && !super && leveltime % 5 == 0)
        P_NewObject(mo->x, mo->y, mo->z, MT_INVSPARKLE);
    const levelheader_t *header = P_MapHeader(current_map);
    // Under the super form the last tic is left alone, unless the map keeps the super music off.
    // P_SpawnShieldOrb gives nothing to a player without a shield, so no test is needed here.
    if (inv == 1 && (!super || (header && header->nossmusic))) {
        if (kovar_mode)
            SetColour(mo, BodyColour(p));
        if (P_IsLocalPlayer(p) && !p->exitcountdown)
            P_RestorePlayerMusic(p);
        if (!kart_mode)
            P_SpawnShieldOrb(p);
    }
}

void P_FlagCarrierTic(player_t *p)
{
    mobj_t *mo = p->mo;
    if (current_gametype != GT_CTF || !mo || !(p->gotflag & 0x3))
        return;
    // The marker is an object of the level, so every machine spawns it alike;
    // whether it is drawn for the carrier himself is the renderer's concern.
    int type = (p->gotflag & 0x1) ? MT_REDFLAGMARK : MT_BLUEFLAGMARK;
    // The momentum is added so that the marker stands where the body is heading, not where it was.
    // The sums are made in 64 bits and clamped, so a far coordinate cannot wrap.
    mobj_t *mark = P_NewObject(Clamp(int64_t(mo->x) + mo->momx), Clamp(int64_t(mo->y) + mo->momy),
                               Clamp(int64_t(mo->z) + mo->height + 16 * FRACUNIT + mo->momz), type);
    mark->target = mo;
}

bool P_AreaBurstHit(const mobj_t *burster, const mobj_t *thing)
{
    if (!(thing->flags & OF_DAMAGEABLE) || (thing->flags & OF_ITEMBOX) || thing == burster)
        return false;
    int64_t middle = int64_t(thing->z) + thing->height / 2;
    if (std::llabs(middle - burster->z) > 1024 * int64_t(FRACUNIT))
        return false;
    int64_t dx = std::llabs(int64_t(thing->x) - burster->x);
    int64_t dy = std::llabs(int64_t(thing->y) - burster->y);
    // The reach is a square, not a circle: the larger of dx and dy counts, less the target's
    // radius. A target of radius 16 is hit with its centre up to 1552 units away, plus a slack of
    // just under one unit.
    if ((dx > dy ? dx : dy) - thing->radius > int64_t(BURST_RANGE) + 0xFFFF)
        return false;
    return !(RacingMode() && thing->player);
}

void P_PlayerAreaBurst(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo)
        return;
    for (int i = 0; i < 16; i++) {
        mobj_t *ring = P_NewObject(mo->x, mo->y, mo->z, MT_BURSTRING);
        ring->target = mo;
        ring->angle = angle_t(i) * (ANG45 / 2); // 22.5 degrees apart
        P_SetMomentumToAngle(ring, ring->angle, 60 * FRACUNIT);
    }
    if (!bmapwidth || !bmapheight)
        return;
    // A burst near the edge reaches outside the blockmap; clamping the cell numbers keeps the walk
    // on cells that exist.
    auto cell = [](int64_t v, int64_t origin, int32_t size) {
        int64_t c = (v - origin) >> MAPBLOCKSHIFT;
        return int(c < 0 ? 0 : c >= size ? size - 1 : c);
    };
    int x0 = cell(int64_t(mo->x) - BURST_RANGE, bmaporgx, bmapwidth);
    int x1 = cell(int64_t(mo->x) + BURST_RANGE, bmaporgx, bmapwidth);
    int y0 = cell(int64_t(mo->y) - BURST_RANGE, bmaporgy, bmapheight);
    int y1 = cell(int64_t(mo->y) + BURST_RANGE, bmaporgy, bmapheight);
    // Collected first: the damage may unlink objects from the cells being walked.
    static std::vector<mobj_t *> hits;
    // The callback below captures nothing, so the burster and the list of hits reach it as
    // statics.
    static const mobj_t *burster;
    hits.clear();
    burster = mo;
    for (int by = y0; by <= y1; by++) {
        for (int bx = x0; bx <= x1; bx++) {
            P_VisitBlockThings(bx, by, [](mobj_t *thing) {
                if (P_AreaBurstHit(burster, thing))
                    hits.push_back(thing);
                return 1;
            });
        }
    }
    // The list moves to a local one before any damage is done, so a burst set off by that damage
    // can clear and refill the static list without disturbing this loop.
    std::vector<mobj_t *> targets;
    targets.swap(hits);
    for (mobj_t *thing : targets) {
        // An earlier hit may have removed a later target or the burster, so both are looked at
        // again before the next one.
        if (!P_IsRetired(&thing->thinker) && P_ObjectPresent(p->mo))
            P_InflictDamage(thing, p->mo, p->mo, 1);
    }
}

void P_ShieldAirActions(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo)
        return;
    bool super = p->powers[PW_SUPER] != 0;
    bool flying = p->powers[PW_FLYTIMER] != 0;
    // usedown makes this answer a fresh press, not a held button. The bomb shield is tried first
    // and is spent. The jump shield is kept, but it leaves trick set and jumped cleared, so a
    // further press does not repeat the jump until both have changed.
    if ((p->cmd.buttons & BT_USE) && !p->usedown && (p->jumped || flying)) {
        if (p->powers[PW_BOMBSHIELD] && !super && !p->powers[PW_INVULNERABILITY]) {
            p->powers[PW_BOMBSHIELD] = 0;
            p->shieldburst = 1;
        } else if (p->powers[PW_JUMPSHIELD] && !p->climbing && !p->gliding && !p->trick &&
                   !flying && !super && p->jumped) {
            p->jumped = 0;
            P_PlayerStartJump(p, 0);
            p->spinning = p->jumped = p->abilitystate = p->jumpheld = 0;
            p->trick = 1;
            P_EnterPlayerState(mo, PS_SHIELDJUMP);
            S_PlaySfx(mo, SFX_JUMPSHIELD);
        }
    }
    // The mark may come from the press above or from WorldOfPain, so this part stands outside the
    // button test.
    if (!p->shieldburst || !P_ObjectPresent(p->mo))
        return;
    mo = p->mo;
    S_PlaySfx(mo, p->shieldburst == 2 ? SFX_OTHERBURST : SFX_BOMBBURST);
    for (int i = 0; i < MAXPLAYERS; i++) {
        const mobj_t *other = player_slots[i].mo;
        if (player_in_game[i] && other && Distance2D(other, mo) <= BURST_RANGE)
            player_slots[i].flashcount += 10;
    }
    // The mark reads 3 while the damage is dealt; the 0 afterwards keeps the burst from going off
    // again on the next call.
    p->shieldburst = 3;
    P_PlayerAreaBurst(p);
    p->shieldburst = 0;
}

// An entry holds the shot type and the delay before the next throw. Homing with automatic is 0x1 |
// 0x4 = 5 and gives type 122 with delay 2. The mask keeps the index inside the table whatever is
// passed.
weaponshot_t P_WeaponShotFor(int set)
{
    // Indexed by the set: bit 0x1 homing (22), 0x2 rail (23), 0x4 automatic (25),
    // 0x8 marked (26). Set 0 is plain fire, set 15 the burst.
    static constexpr weaponshot_t shots[16] = {
        {MT_PLAINRING, 8}, {124, 8},  {74, 52},  {124, 105}, {125, 2}, {122, 2}, {125, 4}, {122, 5},
        {126, 35},         {123, 35}, {126, 52}, {123, 105}, {121, 7}, {120, 7}, {121, 7}, {0, 0},
    };
    return shots[set & 15];
}

namespace
{

void MarkShot(const player_t *p, mobj_t *shot)
{
    if (current_gametype == GT_CTF && p->ctfteam == 2)
        SetColour(shot, COLOR_BLUETEAM);
}

// A rail shot travels its whole way at once, out of the blockmap so that
// nothing trips over it, leaving a trail on every second step.
void StepRailShot(mobj_t *shot)
{
    for (int i = 0; i < 256 && P_ObjectPresent(shot) && (shot->flags & OF_PROJECTILE); i++) {
        // The object is detached under its old flags and attached again under the new ones, so the
        // links are taken down the way they were made.
        if (!(shot->flags & OF_NOBLOCKLINK)) {
            P_DetachFromMap(shot);
            shot->flags |= OF_NOBLOCKLINK;
            P_AttachToMap(shot);
        }
        if (i & 1)
            P_NewObject(shot->x, shot->y, shot->z, MT_RAILTRAIL);
        P_AdvanceThrownRing(shot);
    }
}

void WorldOfPain(player_t *p)
{
    mobj_t *mo = p->mo;
    for (int i = 0; i < MAXPLAYERS; i++) {
        mobj_t *other = player_slots[i].mo;
        if (!player_in_game[i] || !other || other == mo || P_IsRetired(&other->thinker))
            continue;
        if (other->health > 0 || plorns_mode)
            P_InflictDamage(other, mo, mo, 1);
    }
    int slot = int(p - player_slots);
    CON_Output("%s caused a world of pain.\n",
               slot >= 0 && slot < MAXPLAYERS ? player_names[slot] : "");
    // Marks the burst for P_ShieldAirActions and spends the four powers that make up the set;
    // PW_FREERINGS is left alone.
    p->shieldburst = 1;
    p->powers[PW_HOMINGRINGS] = p->powers[PW_RAILRINGS] = 0;
    p->powers[PW_AUTORINGS] = p->powers[PW_MARKEDRINGS] = 0;
}

bool MayThrowRings(const player_t *p)
{
    int gt = current_gametype;
    return gt == GT_MATCH || gt == GT_CTF || cv_ringslinger.value || (p->charflags & 0x200) ||
           (gt == GT_TAG && p->tagtimer);
}

void ThrowWeaponRing(player_t *p, bool fire, bool firenormal)
{
    mobj_t *mo = p->mo;
    // A throw costs a point of health along with a ring, so at health 1 it would take the last
    // point.
    if (p->exitcountdown || mo->health <= 1 || p->weapondelay)
        return;
    // attackdown makes a held button count once. Automatic rings lift this for the fire button,
    // but not for firenormal alone.
    if (p->attackdown && !(p->powers[PW_AUTORINGS] && fire))
        return;
    if (!MayThrowRings(p))
        return;
    p->attackdown = 1;
    if (!p->powers[PW_FREERINGS]) {
        mo->health--;
        p->rings--;
    }
    // PW_FREERINGS (24) has no bit here, so 0x4 and 0x8 stand for powers 25 and 26. Homing with
    // marked gives 0x9, which is type 123 with delay 35.
    int set = (p->powers[PW_HOMINGRINGS] ? 0x1 : 0) | (p->powers[PW_RAILRINGS] ? 0x2 : 0) |
              (p->powers[PW_AUTORINGS] ? 0x4 : 0) | (p->powers[PW_MARKEDRINGS] ? 0x8 : 0);
    if (firenormal || !set) {
        int type = (p->charflags & 0x200) && p->slingitem >= 1 ? p->slingitem : MT_PLAINRING;
        mobj_t *shot = P_LaunchPlayerShot(mo, type, mo->angle);
        p->weapondelay = 8;
        if (shot)
            MarkShot(p, shot);
        return;
    }
    // Must come before the table lookup, whose entry 15 names no shot.
    if (set == 15) {
        WorldOfPain(p);
        return;
    }
    weaponshot_t choice = P_WeaponShotFor(set);
    p->weapondelay = choice.delay;
    mobj_t *shot = P_LaunchPlayerShot(mo, choice.type, mo->angle);
    if (!shot)
        return;
    if (set & 0x1)
        shot->flags2 |= OF2_SEEKER;
    if (set & 0x2)
        shot->flags2 |= 0x20000 | OF2_HIDDEN;
    if (set & 0x4)
        shot->flags2 |= 0x10000;
    if (set & 0x8)
        shot->flags2 |= 0x80000;
    // Coloured before it is stepped, because the object may be gone when StepRailShot returns.
    if (set & 0x2) {
        MarkShot(p, shot);
        StepRailShot(shot);
    }
}

} // namespace

void P_WeaponTic(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo)
        return;
    bool fire = (p->cmd.buttons & BT_FIRE) != 0;
    bool firenormal = (p->cmd.buttons & BT_FIRENORMAL) != 0;
    if (current_gametype == GT_CTF && (p->cmd.buttons & BT_LIGHTDASH))
        P_ThrowCarriedFlag(p, 1);
    if (!p->firechargeok || mo->health < 6)
        p->firecharge = 0;
    if (!fire && !firenormal) {
        // Reached with both buttons up: a charge built over 71 tics or more is let go here. The
        // shot costs 5, and asking for 6 leaves at least 1 health.
        if (p->firecharge >= 71 && mo->health >= 6) {
            P_LaunchPlayerShot(mo, MT_CHARGESHOT, mo->angle);
            mo->health -= 5;
            p->rings -= 5;
        }
        p->firecharge = 0;
        p->attackdown = 0;
        return;
    }
    // In this game type a player without a team who presses fire is dealt SPECTATOR_KILL damage,
    // unless he is flashing or holds jump. If his body is gone afterwards, nothing is fired.
    if (current_gametype == GT_CTF && !p->ctfteam && !p->powers[PW_FLASHING] && !p->jumpdown) {
        P_InflictDamage(mo, nullptr, nullptr, SPECTATOR_KILL);
        if (p->mo != mo || P_IsRetired(&mo->thinker))
            return;
    }
    p->firecharge++;
    // This mode leaves before the ring weapons: a press gives one shot, needs power 21 and takes
    // no ring.
    if (kovar_mode) {
        if (!p->attackdown && p->powers[PW_SHADOW]) {
            p->attackdown = 1;
            P_LaunchPlayerShot(mo, MT_KOVARSHOT, mo->angle);
            S_PlaySfx(mo, SFX_KOVARSHOT);
        }
        return;
    }
    ThrowWeaponRing(p, fire, firenormal);
}

void P_TauntTic(player_t *p)
{
    // A nonzero tauntdelay blocks the button, so holding it does not start the voice again on the
    // next tic.
    if ((netgame || multiplayer) && (p->cmd.buttons & BT_TAUNT) && !p->tauntdelay) {
        P_PlayTauntVoice(p->mo);
        p->tauntdelay = 105;
    }
}
