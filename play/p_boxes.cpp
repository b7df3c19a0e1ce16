/*
 * Runs the state actions of broken item boxes, of the icons that rise from them, and of rings that
 * chase players. A pop action goes through P_PopBox, which leaves the box's remains, picks an icon
 * type and hands the box's target on to the icon. The give actions find their player through that
 * target and change the player's power timers, so an icon without a player as target gives
 * nothing. In the kart mode the shield slots, star timer and mushroom timer double as carried
 * items, and the give actions test them together. Ring actions keep their search position in
 * lastlook and their quarry in tracer from one call to the next.
 */
#include "play/p_boxes.h"

#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/m_random.h"
#include "core/tables.h"
#include "play/p_ability.h"
#include "play/p_action.h"
#include "play/p_finish.h"
#include "play/p_game.h"
#include "play/p_inter.h"
#include "play/p_maputl.h"
#include "play/p_missile.h"
#include "play/p_mobj.h"
#include "play/p_objtic.h"
#include "play/p_powers.h"
#include "play/p_setup.h"
#include "play/p_sight.h"
#include "play/p_user.h"
#include "play/zef_script.h"
#include "render/r_main.h"
#include "sound/s_music.h"
#include "sound/s_sound.h"

// The value is the number of entries an item gets in its box's draw, so High has three times the
// entries of Low and Off has none.
static const cvchoice_t frequency_choices[] = {
    {0, "Off"}, {1, "Low"}, {2, "Medium"}, {3, "High"}, {0, nullptr}};
cvar_t cv_1up = {"1up", "Medium", CVF_NETVAR, frequency_choices, nullptr, 2};
cvar_t cv_drovaktv = {"drovaktv", "Medium", CVF_NETVAR, frequency_choices, nullptr, 2};
cvar_t cv_teleporters = {"teleporters", "Medium", CVF_NETVAR, frequency_choices, nullptr, 2};

// The five item slots; in the kart mode each holds one kind of carried item.
constexpr int PW_JUMPSHIELD = 3, PW_BOMBSHIELD = 10, PW_EXTRALIFE = 8;
constexpr int item_slots[5] = {PW_JUMPSHIELD, PW_FIRESHIELD, PW_RINGSHIELD, PW_BOMBSHIELD,
                               PW_WATERSHIELD};
// The kart items' timers: a star above 697 or a mushroom above 109 is still the new item.
constexpr int KART_STAR_HELD = 697, KART_MUSHROOM_HELD = 109;
constexpr int MUS_INVINCIBLE = 1039, MUS_EXTRALIFE = 1044;
constexpr int SFX_KOVAR_LIFE = 127;
constexpr int STATE_1UP_SHOWN = 1303; // + 3n: character n's extra-life picture
constexpr int STATE_1UP_GIVEN = 1304; // + 3n: the same, giving the life
constexpr int TYPE_TRAIL = 21, TYPE_RING_SPARK = 33;
constexpr uint32_t OF2_POPPED = 0x4000;    // a broken box whose remains are out
constexpr uint32_t OF2_RAILRING = 0x20000; // a rail ring: shorter search, no trail
constexpr uint32_t OF2_AUTORING = 0x80000; // trails in colour 1
constexpr uint32_t OF_RINGMARK = 0x800000; // passed from a loose ring to its pulled form
constexpr fixed_t BOX_ICON_RISE = 13 * FRACUNIT;

// One item of a random box's draw. The type is that of the item's box, not of its icon: P_PopBox
// reads the icon from that type's damage field.
struct boxfreq_t {
    const cvar_t *var;
    int type;
    int gametype; // -1 in every game type
};

// Each draw's entries in their fixed order.
static const boxfreq_t ordinary_draw[] = {
    {&cv_superring, 6, -1},     {&cv_silverring, 7, -1},       {&cv_supersneakers, 17, -1},
    {&cv_invincibility, 9, -1}, {&cv_jumpshield, 49, -1},      {&cv_watershield, 10, -1},
    {&cv_ringshield, 14, -1},   {&cv_fireshield, 15, -1},      {&cv_bombshield, 48, -1},
    {&cv_1up, 47, GT_COOP},     {&cv_drovaktv, 184, GT_MATCH}, {&cv_teleporters, 131, GT_MATCH},
};
static const boxfreq_t kart_draw[] = {
    {&cv_mushroom, 388, -1}, {&cv_star, 386, -1},     {&cv_shell, 390, -1}, {&cv_redshell, 392, -1},
    {&cv_banana, 394, -1},   {&cv_fakeitem, 397, -1}, {&cv_bomb, 400, -1},
};
static const boxfreq_t capsule_draw[] = {
    {&cv_airtank, 379, -1},
    {&cv_superring, 411, -1},
    {&cv_silverring, 413, -1},
    {&cv_invincibility, 417, -1},
};

// Fills list with one entry per chance and returns the count, 0 for a type that is no random box
// or when every item is off. With a capsule's airtank at 2, superring at 0, silverring at 1 and
// invincibility at 3, the list is 379, 379, 413, 417, 417, 417 and the count 6. Row order matters,
// because the same random number picks by position.
int P_BoxDrawList(int random_type, int list[MAXBOXDRAW])
{
    const boxfreq_t *rows;
    int count;
    switch (random_type) {
    case MT_RANDOMBOX:
        rows = ordinary_draw, count = int(std::size(ordinary_draw));
        break;
    case MT_RANDOMKARTBOX:
        rows = kart_draw, count = int(std::size(kart_draw));
        break;
    case MT_RANDOMCAPSULE:
        rows = capsule_draw, count = int(std::size(capsule_draw));
        break;
    default:
        return 0;
    }
    int n = 0;
    for (int i = 0; i < count; i++) {
        // The extra life enters the draw in GT_COOP alone, the drovak and teleporter boxes in
        // GT_MATCH alone.
        if (rows[i].gametype >= 0 && rows[i].gametype != current_gametype)
            continue;
        // Whatever a script or a net game set, an item has at most three entries.
        const int entries = rows[i].var->value < 0   ? 0
                            : rows[i].var->value > 3 ? 3
                                                     : rows[i].var->value;
        // The second test keeps the callers' arrays of MAXBOXDRAW entries from overflowing when
        // rows are added.
        for (int e = 0; e < entries && n < MAXBOXDRAW; e++)
            list[n++] = rows[i].type;
    }
    return n;
}

// Whether the player's hands are free for a carried item. A star timer of 697 or a mushroom timer
// of 109 no longer blocks; 698 or 110 still does.
bool P_KartMayTakeItem(const player_t *player)
{
    for (int slot : item_slots)
        if (player->powers[slot])
            return false;
    return player->powers[PW_INVULNERABILITY] <= KART_STAR_HELD &&
           player->powers[PW_SNEAKERS] <= KART_MUSHROOM_HELD;
}

// Clears the flags, keeping the object linked where they decide its links.
static void P_ChangeLinkedFlags(mobj_t *mo, uint32_t flags)
{
    // The object is unlinked under the flags it was linked with; storing the new ones first could
    // leave it in a list that no longer matches them.
    P_DetachFromMap(mo);
    mo->flags = flags;
    P_AttachToMap(mo);
}

// The steps the three pop actions share; random_type is the one random box
// type that draws from its list.
static void P_PopBox(mobj_t *box, int random_type, const char *who)
{
    // Done before the remains are made, since they copy these flags and must not block either.
    P_ChangeLinkedFlags(box, (box->flags & ~OF_BLOCKING) | OF_PASSTHROUGH);

    // A death state that enters itself again leaves one set of remains.
    mobj_t *remains = nullptr;
    if (!(box->flags2 & OF2_POPPED)) {
        // For a box, info->speed is the type number of its remains; zero or less leaves none.
        if (P_ValidType(box->info->speed) && box->info->speed > 0) {
            remains = P_NewObject(box->x, box->y, box->z, box->info->speed);
            // The remains are created as their own type and only then take the box's type number;
            // their info is not changed here.
            remains->type = box->type;
            P_ChangeLinkedFlags(remains, box->flags);
            remains->fuse = box->fuse;
            remains->threshold = 68;
            if (box->info->deathsound > 0 && P_ValidSound(box->info->deathsound))
                S_PlaySfx(remains, box->info->deathsound);
        }
        // Set even when no remains came out, so a later pass does not try again.
        box->flags2 |= OF2_POPPED;
        box->tracer = remains;
    }

    int icon_type;
    if (box->type == random_type) {
        // Drawn before the list is built, so a random box uses up one number even when everything
        // is turned off.
        const int r = M_GameRandom();
        int list[MAXBOXDRAW];
        const int n = P_BoxDrawList(random_type, list);
        if (n == 0) {
            CON_Output("Note: All monitors turned off.\n");
            return;
        }
        // With six entries, a random number of 200 picks list[2], since 200 % 6 is 2.
        icon_type = mobjtype_table[list[r % n]].damage;
        if (P_ObjectPresent(remains))
            remains->flags &= ~OF_MAPOPTION;
    } else {
        icon_type = box->info->damage;
    }

    // A bad icon type is only reported; the box still vanishes below.
    if (icon_type <= 0 || !P_ValidType(icon_type)) {
        CON_Output("Powerup item not defined in 'damage' field for %s\n", who);
    } else {
        mobj_t *icon = P_NewObject(box->x, box->y, box->z + BOX_ICON_RISE, icon_type);
        icon->target = box->target;
        const mobj_t *breaker = box->target;
        if (icon_type == MT_EXTRALIFEICON && P_ObjectPresent(breaker) && breaker->player) {
            // Character 0 keeps the icon's starting state; character 2 gets 1304 + 6 = 1310. The
            // 64-bit sum cannot wrap a large number back into the table's range.
            const int64_t n = breaker->player->skin;
            const int64_t state = STATE_1UP_GIVEN + 3 * n;
            if (n != 0 && state >= 0 && state < NUMSTATES)
                P_EnterState(icon, int(state));
        }
    }
    // Entered last, because the steps above still read the box's position, info and target.
    P_EnterState(box, S_VANISH);
}

// Only a box of type MT_RANDOMBOX draws from the list; another box running this action gives the
// icon of its own damage field. The two pop actions below differ just in that type and in the name
// used in the message.
void A_MONITORPOP(mobj_t *box)
{
    P_PopBox(box, MT_RANDOMBOX, "A_MonitorPop");
}

void A_ITEMPOP(mobj_t *box)
{
    P_PopBox(box, MT_RANDOMKARTBOX, "A_ItemPop");
}

void A_CAPSULEPOP(mobj_t *box)
{
    P_PopBox(box, MT_RANDOMCAPSULE, "A_CapsulePop");
}

// The player an icon gives its power to: its target's; null, with the
// developer's note, when there is none.
static player_t *P_IconPlayer(mobj_t *icon)
{
    if (P_ObjectPresent(icon->target) && icon->target->player)
        return icon->target->player;
    if (devmode)
        CON_Output("ERROR: Powerup has no target!\n");
    return nullptr;
}

// Plays the icon's seesound from the player's object rather than from the icon; a sound number of
// zero or less is silent.
static void P_IconSound(const mobj_t *icon, const player_t *player)
{
    const int sound = icon->info->seesound;
    if (sound > 0 && P_ValidSound(sound))
        S_PlaySfx(player->mo, sound);
}

// Gives the shield of one item slot. Null means that there was no player; a player comes back, and
// the sound plays, even when the kart rule refused the item.
static player_t *P_GiveShield(mobj_t *icon, int slot)
{
    player_t *p = P_IconPlayer(icon);
    if (!p)
        return nullptr;
    if (kart_mode) {
        if (P_KartMayTakeItem(p)) {
            p->powers[slot] = 1;
            P_SpawnShieldOrb(p);
        }
    } else {
        // Outside the kart mode a player wears one shield at a time, so the other four go first.
        // Taking the shield already worn spawns no second orb.
        for (int other : item_slots)
            if (other != slot)
                p->powers[other] = 0;
        if (!p->powers[slot]) {
            p->powers[slot] = 1;
            P_SpawnShieldOrb(p);
        }
    }
    P_IconSound(icon, p);
    return p;
}

void A_JUMPSHIELD(mobj_t *icon)
{
    P_GiveShield(icon, PW_JUMPSHIELD);
}

void A_FIRESHIELD(mobj_t *icon)
{
    P_GiveShield(icon, PW_FIRESHIELD);
}

void A_RINGSHIELD(mobj_t *icon)
{
    P_GiveShield(icon, PW_RINGSHIELD);
}

void A_BOMBSHIELD(mobj_t *icon)
{
    P_GiveShield(icon, PW_BOMBSHIELD);
}

void A_WATERSHIELD(mobj_t *icon)
{
    player_t *p = P_GiveShield(icon, PW_WATERSHIELD);
    if (!p)
        return;
    // The shield brings air: the drowning countdown's song stops.
    const int32_t under = p->powers[PW_UNDERWATER];
    // Tested on the value read before the countdown is cleared below. A countdown of 421 restores
    // the music, one of 422 leaves it alone.
    if (P_IsLocalPlayer(p) && under >= 1 && under <= 421)
        P_RestorePlayerMusic(p);
    p->powers[PW_UNDERWATER] = 0;
    // A value of 1 is left as it is, and the music with it.
    if (p->powers[PW_SPACETIME] > 1) {
        p->powers[PW_SPACETIME] = 0;
        if (P_IsLocalPlayer(p))
            P_RestorePlayerMusic(p);
    }
}

static bool P_InRange(int32_t v, int32_t lo, int32_t hi)
{
    return v >= lo && v <= hi;
}

// Unlike P_KartMayTakeItem this ignores the star and mushroom timers, which the two callers test
// with limits of their own.
static bool P_AllSlotsEmpty(const player_t *p)
{
    for (int slot : item_slots)
        if (p->powers[slot])
            return false;
    return true;
}

// Outside the kart mode this simply restarts the timer. In the kart mode a mushroom either starts
// its timer or, when one is already running down, is stored in the PW_FIRESHIELD slot. With empty
// slots and no star, a timer of 0 is set to sneakertics + 1, while a timer of 50 stays and the
// slot becomes 1.
void A_SUPERSNEAKERS(mobj_t *icon)
{
    player_t *p = P_IconPlayer(icon);
    if (!p)
        return;
    if (!kart_mode) {
        p->powers[PW_SNEAKERS] = sneakertics + 1;
        return;
    }
    if (P_AllSlotsEmpty(p) && p->powers[PW_INVULNERABILITY] <= KART_STAR_HELD &&
        !P_InRange(p->powers[PW_SNEAKERS], 2, KART_MUSHROOM_HELD))
        p->powers[PW_SNEAKERS] = sneakertics + 1;
    // Reads the timer as the step above left it, so a sneakertics of 108 or less would also fill
    // the slot at once.
    if (!p->powers[PW_FIRESHIELD] && P_InRange(p->powers[PW_SNEAKERS], 2, KART_MUSHROOM_HELD)) {
        p->powers[PW_FIRESHIELD] = 1;
        P_SpawnShieldOrb(p);
    }
}

// The star's counterpart of A_SUPERSNEAKERS: its running range is 2 to 697 and its spare goes to
// the PW_JUMPSHIELD slot.
void A_INVINCIBILITY(mobj_t *icon)
{
    player_t *p = P_IconPlayer(icon);
    if (!p)
        return;
    if (!kart_mode) {
        p->powers[PW_INVULNERABILITY] = invulntics + 1;
        // The song starts only for a local player who is neither super nor already leaving the
        // level; the kart branch below starts none.
        if (P_IsLocalPlayer(p) && !p->powers[PW_SUPER] && !p->exitcountdown)
            S_SwitchMusic(MUS_INVINCIBLE, 1);
        return;
    }
    if (P_AllSlotsEmpty(p) && !P_InRange(p->powers[PW_INVULNERABILITY], 2, KART_STAR_HELD) &&
        p->powers[PW_SNEAKERS] <= KART_MUSHROOM_HELD)
        p->powers[PW_INVULNERABILITY] = invulntics + 1;
    if (!p->powers[PW_JUMPSHIELD] && P_InRange(p->powers[PW_INVULNERABILITY], 2, KART_STAR_HELD)) {
        p->powers[PW_JUMPSHIELD] = 1;
        P_SpawnShieldOrb(p);
    }
}

void A_EXTRALIFE(mobj_t *icon)
{
    player_t *p = P_IconPlayer(icon);
    if (!p)
        return;
    // The jingle only: lives come from the score and ring rules.
    if (kovar_mode) {
        // This mode leaves both the PW_EXTRALIFE timer and the current music untouched.
        S_PlaySfx(p->mo, SFX_KOVAR_LIFE);
        return;
    }
    p->powers[PW_EXTRALIFE] = extralifetics + 1;
    if (P_IsLocalPlayer(p)) {
        S_HaltMusic();
        S_SwitchMusic(MUS_EXTRALIFE, 0);
    }
}

void A_RINGBOX(mobj_t *icon)
{
    player_t *p = P_IconPlayer(icon);
    if (!p)
        return;
    // The number of rings is data: the icon type's reactiontime.
    P_GivePlayerRings(p, icon->info->reactiontime, 0);
    P_IconSound(icon, p);
}

void A_AIRBOX(mobj_t *icon)
{
    player_t *p = P_IconPlayer(icon);
    if (!p)
        return;
    P_AddPlayerScore(p, 15);
    P_IconSound(icon, p);
}

// Sets any power from the icon type's own data: reactiontime is the index into powers and
// painchance the value stored, replacing what was there.
void A_CUSTOMPOWER(mobj_t *icon)
{
    player_t *p = P_IconPlayer(icon);
    if (!p)
        return;
    const int32_t power = icon->info->reactiontime;
    // The index comes from the type table, so it must be checked before it reaches the array.
    if (power < 0 || power >= NUMPOWERS) {
        CON_Output("Power #%d out of range!\n", power);
        return;
    }
    p->powers[power] = icon->info->painchance;
    P_IconSound(icon, p);
}

// The player who would receive a power is hurt instead, with the icon passed as both of the other
// objects.
void A_DROVAKBOX(mobj_t *icon)
{
    player_t *p = P_IconPlayer(icon);
    if (!p)
        return;
    P_InflictDamage(p->mo, icon, icon, 1);
}

// The character an extra-life icon shows: state 1303 + 3n, when it is in the table.
static int P_ExtraLifeState(int64_t character)
{
    // Character 2 gives 1303 + 6 = 1309. A state outside the table gives -1, which callers take as
    // "leave the icon as it is".
    const int64_t state = STATE_1UP_SHOWN + 3 * character;
    return state >= 0 && state < NUMSTATES ? int(state) : -1;
}

// Makes the icon show a player's character. With one screen only the frame is copied, so the
// icon's own state goes on; with a split screen the icon enters the state of the nearest player's
// character.
void A_1UPTHINKER(mobj_t *icon)
{
    if (!cv_splitscreen.value) {
        if (shown_player < 0 || shown_player >= MAXPLAYERS)
            return;
        const int state = P_ExtraLifeState(player_slots[shown_player].skin);
        if (state >= 0)
            icon->frame = state_table[state].frame;
        return;
    }
    const player_t *nearest = nullptr;
    fixed_t best = 0;
    for (int i = 0; i < MAXPLAYERS; i++) {
        const player_t *p = &player_slots[i];
        if (!player_in_game[i] || !P_ObjectPresent(p->mo))
            continue;
        // Height is ignored, and of two players equally near the lower slot wins.
        const fixed_t d = P_RoughDistance(p->mo->x - icon->x, p->mo->y - icon->y);
        if (!nearest || d < best) {
            nearest = p;
            best = d;
        }
    }
    // Character 0 needs no change of state here.
    if (!nearest || nearest->skin == 0)
        return;
    const int state = P_ExtraLifeState(nearest->skin);
    if (state >= 0)
        P_EnterState(icon, state);
}

// Keeps a carried item 64 units behind its holder, at a fifth of the holder's height. A holder
// facing angle 0 has the item at x - 64 with y unchanged. The position is set directly, with no
// collision test here.
void A_KARTITEMS(mobj_t *item)
{
    mobj_t *holder = item->target;
    if (!P_ObjectPresent(holder)) {
        if (devmode)
            CON_Output("Error: The Item has no target\n");
        P_EnterState(item, S_VANISH);
        return;
    }
    item->angle = holder->angle + ANG180;
    const unsigned fa = (item->angle >> ANGLETOFINESHIFT) & FINEMASK;
    // The position may change only while the item is unlinked, because its links depend on where
    // it stands.
    P_DetachFromMap(item);
    item->x = fixed_t(uint32_t(holder->x) + uint32_t(64 * fine_cosine[fa]));
    item->y = fixed_t(uint32_t(holder->y) + uint32_t(64 * fine_sine[fa]));
    item->z = holder->z + holder->height / 5;
    P_AttachToMap(item);
}

// Combines the horizontal distance with the height difference. The differences are taken unsigned
// so that they wrap instead of overflowing a signed value.
static fixed_t P_Distance3D(const mobj_t *a, const mobj_t *b)
{
    const fixed_t dx = fixed_t(uint32_t(b->x) - uint32_t(a->x));
    const fixed_t dy = fixed_t(uint32_t(b->y) - uint32_t(a->y));
    const fixed_t dz = fixed_t(uint32_t(b->z) - uint32_t(a->z));
    return P_RoughDistance(P_RoughDistance(dx, dy), dz);
}

// What a ring's walk over the player slots decides about one player.
enum lookverdict_t { LOOK_SKIP, LOOK_TAKE, LOOK_END };

// Walks the player slots from the ring's last-look slot (a random one the
// first time), judging in-game players until one is taken, the walk is
// ended, or two have been examined. Returns the taken player's object.
static mobj_t *P_RingLook(mobj_t *ring, lookverdict_t (*judge)(mobj_t *, player_t *))
{
    // The mask yields a slot from 0 to 31, the same range in which the walk wraps below.
    if (ring->lastlook < 0 || ring->lastlook >= MAXPLAYERS)
        ring->lastlook = M_GameRandom() & 31;
    // The slot just before the start, so a full walk visits each slot once: starting at 5 it ends
    // at 4, starting at 0 it ends at 31.
    const int stop = (ring->lastlook - 1) & 31;
    int seen = 0;
    for (;;) {
        const int slot = ring->lastlook;
        if (player_in_game[slot]) {
            // The third in-game player ends the call with lastlook on that slot, so the next call
            // begins there. With players in slots 0 to 3 and a start at 0, one call judges 0 and 1
            // and the next 2 and 3. A player without an object counts towards the two as well.
            if (seen++ == 2)
                return nullptr;
            player_t *p = &player_slots[slot];
            if (P_ObjectPresent(p->mo)) {
                const lookverdict_t v = judge(ring, p);
                // lastlook stays on the taken slot, so the next walk judges this player first.
                if (v == LOOK_TAKE)
                    return p->mo;
                if (v == LOOK_END)
                    return nullptr;
            }
        }
        if (slot == stop)
            return nullptr;
        ring->lastlook = (slot + 1) & 31;
    }
}

// Decides whether a thrown ring may home on a player. The thrower, the dead outside plorns_mode,
// players out of range and players out of sight are passed over.
static lookverdict_t P_JudgeThrownRingTarget(mobj_t *ring, player_t *p)
{
    mobj_t *mo = p->mo;
    if (mo->health <= 0 && !plorns_mode)
        return LOOK_SKIP;
    if (mo == ring->target)
        return LOOK_SKIP;
    if (current_gametype == GT_CTF) {
        const player_t *thrower = P_ObjectPresent(ring->target) ? ring->target->player : nullptr;
        // In this game type a player without a team is no target, nor is one on the thrower's
        // team.
        if (!p->ctfteam || (thrower && thrower->ctfteam == p->ctfteam))
            return LOOK_SKIP;
    }
    const fixed_t d = P_Distance3D(ring, mo);
    if (d > ((ring->flags2 & OF2_RAILRING) ? 256 : 512) * FRACUNIT)
        return LOOK_SKIP;
    if (!P_HasLineOfSight(ring, mo))
        return LOOK_SKIP;
    // A ring that is no seeker takes only a ring-shielded player within 128 units. Another player
    // who passed the tests above ends the walk for this call, so no later slot is tried.
    if (!(ring->flags2 & OF2_SEEKER) && (!p->powers[PW_RINGSHIELD] || d > 128 * FRACUNIT))
        return LOOK_END;
    return LOOK_TAKE;
}

// True on odd level tics while the fuse is between 1 and 69, which makes the object flicker as it
// runs out. A fuse of 0 does not blink.
static bool P_Blinks(const mobj_t *mo)
{
    return (leveltime & 1) && mo->fuse >= 1 && mo->fuse <= 69;
}

// Leaves a trail, blinks near the end of the fuse, then either homes on the tracer or looks for
// one. The search is skipped in a call that homes.
void A_THROWNRING(mobj_t *ring)
{
    if (leveltime % 5 == 0 && !(ring->flags2 & OF2_RAILRING)) {
        if (ring->flags2 & OF2_AUTORING) {
            mobj_t *trail = P_NewObject(ring->x, ring->y, ring->z, TYPE_TRAIL);
            trail->flags = (trail->flags & ~OF_COLORMASK) | (1u << OF_COLORSHIFT);
        } else {
            P_NewObject(ring->x, ring->y, ring->z, TYPE_RING_SPARK);
        }
    }
    if (P_Blinks(ring))
        ring->flags2 |= OF2_HIDDEN;
    else
        ring->flags2 &= ~OF2_HIDDEN;

    // Dropped before the tracer is read below, since its object may be gone or dead.
    if (ring->tracer && (!P_ObjectPresent(ring->tracer) || ring->tracer->health <= 0))
        ring->tracer = nullptr;
    mobj_t *tracer = ring->tracer;
    const bool seeker = ring->flags2 & OF2_SEEKER;
    // A plain ring lets go of a shielded player beyond 128 units, the same limit at which it may
    // take one; a seeker holds on.
    if (tracer && tracer->player && tracer->player->powers[PW_RINGSHIELD] && !seeker &&
        P_Distance3D(ring, tracer) > 128 * FRACUNIT) {
        ring->tracer = tracer = nullptr;
    }
    if (tracer && (seeker || (tracer->player && tracer->player->powers[PW_RINGSHIELD]))) {
        // The homing speed of a thrown ring is half its type's.
        const int32_t threshold = ring->threshold;
        // Raised for the one call and put back after it, so the ring's own threshold survives.
        ring->threshold = 32000;
        P_HomeOnTracer(ring, tracer);
        ring->threshold = threshold;
        return;
    }
    // An unsuccessful look leaves the old tracer in place.
    if (mobj_t *found = P_RingLook(ring, P_JudgeThrownRingTarget))
        ring->tracer = found;
}

// Takes a living player, or a dead one in plorns_mode, who wears the ring shield. A horizontal
// distance of exactly 512 units still counts, a height difference of exactly 512 does not. There
// is no sight test, and since this never returns LOOK_END an unfit player does not stop the walk.
static lookverdict_t P_JudgeAttractTarget(mobj_t *ring, player_t *p)
{
    const mobj_t *mo = p->mo;
    if ((mo->health <= 0 && !plorns_mode) || !p->powers[PW_RINGSHIELD])
        return LOOK_SKIP;
    const fixed_t dx = fixed_t(uint32_t(mo->x) - uint32_t(ring->x));
    const fixed_t dy = fixed_t(uint32_t(mo->y) - uint32_t(ring->y));
    const int64_t dz = int64_t(mo->z) - ring->z;
    if (P_RoughDistance(dx, dy) > 512 * FRACUNIT || dz <= -512 * FRACUNIT || dz >= 512 * FRACUNIT)
        return LOOK_SKIP;
    return LOOK_TAKE;
}

// Moves a ring between two types: the loose one, and the pulled one that flies to a ring-shielded
// player. Each change spawns the other type on the spot and makes the old ring vanish.
void A_ATTRACTCHASE(mobj_t *ring)
{
    if (ring->flags2 & OF2_HOMING)
        return;
    // Both fields hold type numbers here, so the two ring types must name each other's forms in
    // their info for the swap to work.
    const int loose_type = ring->info->reactiontime, pulled_type = ring->info->painchance;
    const bool loose = ring->type == loose_type;
    if (loose && P_Blinks(ring))
        ring->flags2 |= OF2_HIDDEN;
    else
        ring->flags2 &= ~OF2_HIDDEN;

    const mobj_t *holder = ring->target;
    if (!loose && P_ObjectPresent(holder) && holder->player &&
        !holder->player->powers[PW_RINGSHIELD]) {
        // Its puller lost the shield: it falls loose again.
        if (loose_type > 0 && P_ValidType(loose_type)) {
            mobj_t *n = P_NewObject(ring->x, ring->y, ring->z, loose_type);
            // The momentum is carried over so that the ring goes on along its path.
            n->momx = ring->momx;
            n->momy = ring->momy;
            n->momz = ring->momz;
            n->flags |= OF_RINGMARK;
        }
        P_EnterState(ring, S_VANISH);
        return;
    }

    if (mobj_t *found = P_RingLook(ring, P_JudgeAttractTarget))
        ring->tracer = found;
    mobj_t *tracer = ring->tracer;
    // The tracer may be one from an earlier call, so it is checked again even when the look found
    // nobody.
    if (!P_ObjectPresent(tracer) || !tracer->player || tracer->health <= 0)
        return;
    if (loose) {
        if (pulled_type > 0 && P_ValidType(pulled_type)) {
            mobj_t *n = P_NewObject(ring->x, ring->y, ring->z, pulled_type);
            // The mark is only ever removed here: a pulled ring keeps the one its type gives it
            // just when the loose ring had it too.
            if (!(ring->flags & OF_RINGMARK))
                n->flags &= ~OF_RINGMARK;
            // The target is needed as well as the tracer: the shield test above reads the target
            // to notice when the puller loses the shield.
            n->target = n->tracer = tracer;
        }
        P_EnterState(ring, S_VANISH);
        return;
    }
    ring->flags2 &= ~OF2_UNCLAMPED;
    P_SteerTowardTracer(ring, tracer, 0);
}
