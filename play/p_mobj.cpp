/*
 * Creates map objects, moves them through the state table, removes them, and turns a level's map
 * things into objects or start spots. P_NewObject builds a record from its type row;
 * P_SpawnMapThing calls it after filtering by skill, game type and item rules, P_SpawnPatternThing
 * while laying out hoops, circles and lines. Entering a state looks for a mode-dependent
 * substitute, then runs actions and passes through zero-length states until one lasts. While a
 * level loads, spawn actions wait for P_RunDeferredActions. Removal only retires a record, so
 * P_ForgetRetiredObjects has to clear references before it is freed.
 */
#include "play/p_mobj.h"
#include "render/r_things.h"

#include "core/con_console.h"
#include "core/m_random.h"
#include "core/z_zone.h"
#include "game/g_spawn.h" // G_PlayerReborn: the game flow resets a reborn record
#include "play/b_bot.h"
#include "play/p_effects.h"
#include "play/p_game.h"
#include "play/p_lineexec.h"
#include "play/p_maputl.h"
#include "play/p_objtic.h"
#include "play/p_race.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "play/p_weather.h"
#include "render/r_main.h"
#include "sound/s_sound.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>

// Parameters of the running action, written by P_CallAction. A nested action overwrites them and
// they are not restored, so an action must read them before it enters another state.
int32_t action_var1, action_var2;
// The anchor of a circular list; an empty list is the anchor linked to itself, so appending needs
// no null checks.
deferredaction_t deferred_actions = {&deferred_actions, &deferred_actions, nullptr, 0};
itemrespawn_t item_respawn_queue[ITEMQUESIZE];
// Ring-buffer indices: write is the next free entry, read the oldest one still waiting, and equal
// indices mean an empty queue.
int32_t item_respawn_write, item_respawn_read;

constexpr int32_t FLASHINGTICS_DEFAULT = 105;

// Cycle detection: entry s holds (next state of s) + 1 for every state entered
// by the outermost call; nested calls use a table of their own.
static int32_t state_visits[NUMSTATES];
// Nesting depth of state entry. Depth 1 uses the static table above; deeper calls get a fresh one,
// so an action that enters a state the outer call has already passed is not mistaken for a cycle.
static int32_t state_depth;
static int32_t player_state_visits[NUMSTATES];
static int32_t player_state_depth;

static bool P_TypeIn(int type, std::span<const int> set)
{
    for (int t : set)
        if (t == type)
            return true;
    return false;
}

// Types by the rules the spawner gives them; the rows of those without a
// name in play/p_info.h come from the scripts.
// A fuse of 300..349 tics, as the animals.
static constexpr int fused_types[] = {26, 27, 92};
// No blockmap links in the unmodified game.
static constexpr int unlinked_types[] = {13, 72, 127, 128, 129, 130, 195};
static constexpr int recoloured_type = 74; // always colour 6
static constexpr int plain_type = 93;      // keeps its flags as they are
static constexpr int unclamped_types[] = {MT_RING,
                                          MT_COIN,
                                          71,
                                          115,
                                          116,
                                          117,
                                          118,
                                          119,
                                          175,
                                          MT_SHIELDORB_R,
                                          MT_SHIELDORB_J,
                                          MT_SHIELDORB_F,
                                          MT_SHIELDORB_W,
                                          MT_SHIELDORB_B};
// Queued for respawn when removed, unless dropped.
static constexpr int respawning_types[] = {MT_RING, 115, 116, 117, 118, 119, MT_COIN};
// Placed 32 units higher with option 8.
static constexpr int first_boxed_type = 114, last_boxed_type = 119;
static constexpr int raised_types[] = {104, 93, 89, 90, 3, MT_BOSS}; // 33 units up
static constexpr int high_types[] = {232, 233};                      // 288 units up
// Turned by an eighth of a right angle more with option 8.
static constexpr int turned_types[] = {56, 57, 106, 107};
// The weapon-ring pickups, placed only where rings are thrown.
static constexpr int first_weapon_ring = 115, last_weapon_ring = 119;
static constexpr int TYPE_RANDOMBOX = 132, TYPE_TELEPORTBOX = 131;
static constexpr int TYPE_UNKEPT_BOX = 47; // dropped by the frequency rule whatever it is set to

static const cvchoice_t matchboxes_choices[] = {
    {0, "Normal"}, {1, "Random"}, {2, "Non-Random"}, {3, "None"}, {0, nullptr}};
static const cvchoice_t raceboxes_choices[] = {
    {0, "Normal"}, {1, "Random"}, {2, "Teleports"}, {3, "None"}, {0, nullptr}};
cvar_t cv_specialrings = {"specialrings", "On", CVF_NETVAR, cv_onoff, nullptr, 1};
cvar_t cv_ringslinger = {"ringslinger", "No", CVF_ACTION | CVF_NETVAR | CVF_NOHELP, cv_yesno};
cvar_t cv_matchboxes = {"matchboxes", "Normal", CVF_NETVAR, matchboxes_choices};
cvar_t cv_race_itemboxes = {"race_itemboxes", "Normal", CVF_NETVAR, raceboxes_choices};
cvar_t cv_randomtv = {"randomtv", "On", CVF_NETVAR, cv_onoff, nullptr, 1};
cvar_t cv_itemtv = {"itemtv", "On", CVF_NETVAR, cv_onoff, nullptr, 1};
cvar_t cv_capsuletv = {"capsuletv", "On", CVF_NETVAR, cv_onoff, nullptr, 1};

struct boxfrequency_t {
    int type;
    const cvar_t *frequency;
};
// The boxes that the frequency rule keeps only while their item is not Off;
// the race's longer list goes on past the match's.
static const boxfrequency_t box_frequencies[] = {
    {6, &cv_superring},      {7, &cv_silverring},  {9, &cv_invincibility}, {14, &cv_ringshield},
    {17, &cv_supersneakers}, {132, &cv_randomtv},  {379, &cv_airtank},     {386, &cv_star},
    {388, &cv_mushroom},     {390, &cv_shell},     {392, &cv_redshell},    {394, &cv_banana},
    {397, &cv_fakeitem},     {400, &cv_bomb},      {15, &cv_fireshield},   {10, &cv_watershield},
    {48, &cv_bombshield},    {49, &cv_jumpshield}, {384, &cv_itemtv},      {415, &cv_capsuletv},
};
// The match rule looks only at this many leading rows, which end with type 400. A row inserted
// among them shifts the boundary, so this number has to move with it.
static constexpr size_t match_box_rows = 14;

// Tells whether a box may stay under its own frequency setting. Types without a row in the
// searched part are kept, so in a match type 15 passes whatever cv_fireshield says, while in a
// race it is dropped when that is 0.
static bool P_BoxFrequencyKeeps(int type, bool race)
{
    if (type == TYPE_UNKEPT_BOX)
        return false;
    const size_t rows = race ? std::size(box_frequencies) : match_box_rows;
    for (size_t i = 0; i < rows; i++)
        if (box_frequencies[i].type == type)
            return box_frequencies[i].frequency->value != 0;
    return true;
}

// The values of `matchboxes` and `race_itemboxes`; the third differs.
enum { BOXES_NORMAL, BOXES_RANDOM, BOXES_NONRANDOM, BOXES_NONE };
constexpr int BOXES_TELEPORTS = BOXES_NONRANDOM;

// The game type's item-box rule: the type the box becomes, or -1 when it is
// not placed. Non-Random in a match also drops the thing's option bit 8.
static int P_ItemBoxRule(int type, mapthing_t *mthing)
{
    const bool itembox = mobjtype_table[type].flags & int32_t(OF_ITEMBOX);
    if (current_gametype == GT_MATCH || current_gametype == GT_TAG || current_gametype == GT_CTF) {
        switch (cv_matchboxes.value) {
        case BOXES_NORMAL:
            return P_BoxFrequencyKeeps(type, false) ? type : -1;
        case BOXES_RANDOM:
            return itembox ? TYPE_RANDOMBOX : type;
        case BOXES_NONRANDOM:
            // The bit is cleared in the map thing itself, which is why P_SpawnMapThing reads the
            // options again after this call.
            mthing->options = int16_t(mthing->options & ~8);
            return P_BoxFrequencyKeeps(type, false) ? type : -1;
        default:
            return itembox ? -1 : type;
        }
    }
    if (current_gametype == GT_RACE) {
        switch (cv_race_itemboxes.value) {
        case BOXES_NORMAL:
            return P_BoxFrequencyKeeps(type, true) ? type : -1;
        case BOXES_RANDOM:
            return itembox ? TYPE_RANDOMBOX : type;
        case BOXES_TELEPORTS:
            return itembox ? TYPE_TELEPORTBOX : type;
        default:
            return itembox ? -1 : type;
        }
    }
    return type;
}

// A height some whole units from another; map heights and options can add up
// past the fixed-point range, so the sum is held inside it (and off the two
// values that mean "on the floor" and "on the ceiling").
static fixed_t P_HeightPlus(fixed_t base, int64_t units, fixed_t less = 0)
{
    // The sum is made in 64 bits so it cannot wrap before it is clamped. units are whole map units
    // but less is already fixed point: a ceiling at 512, units -16 and a height of 48 give 448
    // units.
    const int64_t z = int64_t(base) + units * FRACUNIT - less;
    return z <= int64_t(ONFLOORZ)     ? ONFLOORZ + 1
           : z >= int64_t(ONCEILINGZ) ? ONCEILINGZ - 1
                                      : fixed_t(z);
}

// Gives 0 for a type outside the table, so callers can centre an object on a point without
// checking the number first.
fixed_t P_TypeHeight(int type)
{
    return type >= 0 && type < NUMMOBJTYPES ? mobjtype_table[type].height : 0;
}

static void P_CallAction(mobj_t *object, const state_t *st)
{
    // Both parameters must be in place before the call, because the action receives nothing but
    // the object.
    action_var1 = st->var1;
    action_var2 = st->var2;
    st->action(object);
}

// Builds a complete object from its type row and links it into the map and the thinker list. The
// type must be a valid row, as it is not checked here. z may be ONFLOORZ or ONCEILINGZ, which are
// resolved against the sector found at x and y.
mobj_t *P_NewObject(fixed_t x, fixed_t y, fixed_t z, int type)
{
    mobj_t *mo = static_cast<mobj_t *>(Z_AllocBlock(sizeof(mobj_t), ZT_LEVEL, nullptr, 0));
    // Everything not set below, such as target, tracer, player and spawnpoint, starts as zero or
    // null.
    std::memset(mo, 0, sizeof *mo);
    mobjtype_t *info = &mobjtype_table[type];
    mo->x = x;
    mo->y = y;
    mo->type = type;
    mo->info = info;
    mo->radius = info->radius;
    mo->height = info->height;
    mo->flags = uint32_t(info->flags);
    mo->health = info->spawnhealth;
    // Above skill 3 the reaction time stays at the zero left by the memset.
    if (game_skill <= 3)
        mo->reactiontime = info->reactiontime;

    // A spawn state outside the table falls back to S_NULL, so the state pointer is valid from the
    // start.
    int spawn = info->spawnstate >= 0 && info->spawnstate < NUMSTATES ? info->spawnstate : S_NULL;
    state_t *st = &state_table[spawn];
    mo->state = st;
    mo->sprite = st->sprite;
    mo->frame = st->frame;
    mo->tics = st->tics;
    mo->lastlook = -1;
    mo->friction = ORIG_FRICTION;
    mo->movefactor = 2048;

    if (P_TypeIn(type, fused_types) || (type >= MT_FIRSTANIMAL && type <= MT_LASTANIMAL)) {
        mo->fuse = 300 + M_GameRandom() % 50;
    } else if (P_TypeIn(type, unlinked_types)) {
        if (!modifiedgame)
            mo->flags |= OF_NOBLOCKLINK;
    } else if (type == recoloured_type) {
        // The old colour bits are cleared first, since OR alone would mix the two colour numbers.
        mo->flags = (mo->flags & ~OF_COLORMASK) | (6u << OF_COLORSHIFT);
    } else if (type == plain_type) {
    } else {
        if (P_TypeIn(type, unclamped_types))
            mo->flags2 |= OF2_UNCLAMPED;
        if ((plorns_mode || kart_mode) && (mo->flags & OF_ITEMBOX))
            mo->flags &= ~OF_BLOCKING;
    }

    // The flags have to be final here, OF_NOBLOCKLINK above all, and x and y must be set. The call
    // fills in the subsector that the next two lines read.
    P_AttachToMap(mo);
    mo->floorz = mo->subsector->sector->floorheight;
    mo->ceilingz = mo->subsector->sector->ceilingheight;

    if (z == ONFLOORZ) {
        mo->statusflags |= OS_ONFLOOR;
        mo->z = mo->floorz;
        // At this point the flag can only have come from the type row. The map spawners set it
        // after this function returns, and P_SpawnPatternThing adds the 32 units itself for things
        // 2014 and 10005.
        if ((type == MT_RING || type == MT_COIN) && (mo->flags & OF_MAPOPTION))
            mo->z += 32 * FRACUNIT;
    } else if (z == ONCEILINGZ) {
        mo->z = mo->ceilingz - mo->height;
    } else {
        mo->z = z;
    }

    mo->thinker.function = P_ObjectTic;
    P_AppendThinker(&mo->thinker);

    // Only types flagged for it run their spawn action. During loading the action is queued,
    // because the rest of the level may not exist yet; otherwise it runs now and may even remove
    // the object about to be returned.
    if (st->action && (mo->flags & OF_SPAWNACTION)) {
        if (level_loading)
            P_DeferStateAction(mo, spawn);
        else
            P_CallAction(mo, st);
    }
    return mo;
}

// Counts removals since the last clearing walk; nonzero means that pointers to retired records may
// still be about.
int32_t retired_objects_pending;

// A removal only marks the object retired; references to it are cleared in one
// walk before the world tic frees any retired record, so every machine sees a
// retired target as absent from its removal on (P_ObjectPresent) and no
// reference outlives the record.
void P_ForgetRetiredObjects()
{
    retired_objects_pending = 0;
    // The null test covers a thinker list that has not been set up yet.
    for (thinker_t *t = thinker_anchor.next; t && t != &thinker_anchor; t = t->next) {
        if (t->function == P_ExecutorDelayTic)
            P_ExecutorDelayForget(t);
        // The cast below is valid only for thinkers run by P_ObjectTic, and it relies on the
        // thinker lying at the very start of mobj_t.
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *other = reinterpret_cast<mobj_t *>(t);
        if (other->target && P_IsRetired(&other->target->thinker))
            other->target = nullptr;
        if (other->tracer && P_IsRetired(&other->tracer->thinker))
            other->tracer = nullptr;
    }
    for (player_t &p : player_slots)
        if (p.viewobject && P_IsRetired(&p.viewobject->thinker))
            p.viewobject = nullptr;
}

// Takes the object out of the map, stops its sounds and retires it. A second removal returns at
// once, so nothing is detached or counted twice. The record stays readable until the world tic
// frees it.
void P_RemoveWithoutRespawn(mobj_t *object)
{
    if (P_IsRetired(&object->thinker))
        return;
    P_DetachFromMap(object);
    S_SilenceOrigin(object);
    P_RetireThinker(&object->thinker);
    retired_objects_pending++;
}

// Removes an object and, for rings, coins and weapon rings that came from a map thing, notes the
// thing and the time for a respawn. The retired test comes first so that a repeated call cannot
// queue the same thing twice.
void P_DeleteObject(mobj_t *object)
{
    if (P_IsRetired(&object->thinker))
        return;
    if (object->spawnpoint && P_TypeIn(object->type, respawning_types) &&
        !(object->flags2 & OF2_DROPPED)) {
        item_respawn_queue[item_respawn_write].thing = object->spawnpoint;
        item_respawn_queue[item_respawn_write].time = leveltime;
        // The mask wraps the index and needs ITEMQUESIZE to be a power of two.
        item_respawn_write = (item_respawn_write + 1) & (ITEMQUESIZE - 1);
        // When write catches up with read the queue is full, so the oldest entry is given up.
        // Otherwise equal indices would make a full queue look empty.
        if (item_respawn_write == item_respawn_read)
            item_respawn_read = (item_respawn_read + 1) & (ITEMQUESIZE - 1);
    }
    P_RemoveWithoutRespawn(object);
}

// The racing-mode state alternatives; -1 when none applies.
static int P_RacingAlternative(int type, int state)
{
    struct alt_t {
        int type;
        bool kart; // else the Plorns mode
        int from, to;
    };
    static const alt_t alts[] = {
        {MT_SHIELDORB_B, true, 250, 2348}, {MT_SHIELDORB_B, true, 251, 2349},
        {MT_SHIELDORB_B, true, 252, 2350}, {MT_SHIELDORB_B, true, 253, 2351},
        {MT_SHIELDORB_J, true, 226, 2352}, {MT_SHIELDORB_J, true, 227, 2353},
        {MT_SHIELDORB_J, true, 228, 2354}, {MT_SHIELDORB_J, true, 229, 2355},
        {MT_SHIELDORB_F, true, 234, 2342}, {MT_SHIELDORB_F, true, 235, 2343},
        {MT_SHIELDORB_W, true, 242, 2344}, {MT_SHIELDORB_W, true, 243, 2345},
        {MT_SHIELDORB_R, true, 258, 2346}, {MT_SHIELDORB_R, true, 259, 2347},
        {MT_TURRET, false, 1130, 2404},    {MT_TURRET, false, 1131, 2405},
    };
    // In this mode the twelve states 353 to 364 all become the single state 2356.
    if (type == MT_BOOSTRING && plorns_mode && state >= 353 && state <= 364)
        return 2356;
    for (const alt_t &a : alts)
        if (a.type == type && a.from == state && (a.kart ? kart_mode : plorns_mode))
            return a.to;
    return -1;
}

// Puts the object in a state without running its action; tics_row, when
// given, supplies the durations of states 0..2237. A state outside the table
// removes the object: false then.
static bool P_TakeState(mobj_t *object, int state, const int32_t *tics_row)
{
    if (state <= S_NULL || state >= NUMSTATES) {
        // The state is cleared before the removal. P_DeleteObject is used here, so a ring whose
        // states run out is queued for respawn like one removed directly.
        object->state = nullptr;
        P_DeleteObject(object);
        return false;
    }
    state_t *st = &state_table[state];
    object->state = st;
    object->sprite = st->sprite;
    object->frame = st->frame;
    // Per-player durations cover only the states below NUMPLAYERSTATES; beyond that the shared
    // table counts even when a row is given.
    object->tics = tics_row && state < NUMPLAYERSTATES ? tics_row[state] : st->tics;
    return true;
}

// The state loop shared by objects and players' objects.
static int P_RunStateLoop(mobj_t *object, int state, int32_t *visits, const int32_t *tics_row)
{
    // Each pass enters one state and runs its action; a state of 0 tics is left again at once. The
    // result is 1 while the object exists and 0 once it has been removed, after which the caller
    // must not go on using it.
    for (;;) {
        if (!P_TakeState(object, state, tics_row))
            return 0;
        state_t *st = object->state;
        if (st->action) {
            P_CallAction(object, st);
            // The action may have removed its own object, and then neither the next state nor the
            // tics may be worked out from it.
            if (P_IsRetired(&object->thinker))
                return 0;
        }
        int next = P_StateAfter(object, st);
        // The entry doubles as a link, so P_ClearVisits can follow the path later. Adding 1 keeps
        // 0 free to mean "not entered": after state 10 with successor 11, visits[10] is 12.
        visits[state] = next + 1;
        // The object's tics are tested, not the state's, so a duration changed by the action, or
        // by a state it entered, decides whether the loop stops.
        if (object->tics != 0)
            return 1;
        // Going back to a state already passed in this call would loop forever without a tic going
        // by. The object stays in the state it has reached.
        if (next >= 0 && next < NUMSTATES && visits[next] != 0) {
            CON_Output("Warning: State Cycle Detected\n");
            return 1;
        }
        state = next;
    }
}

// Walks the links left by the loop from its first state and zeroes just those entries, which is
// cheaper than wiping the whole table. A cycle ends the walk too, because its first entry is
// already 0 when it comes round again.
static void P_ClearVisits(int32_t *visits, int state)
{
    while (state >= 0 && state < NUMSTATES && visits[state] != 0) {
        int next = visits[state] - 1;
        visits[state] = 0;
        state = next;
    }
}

// Shared by the object and player entry points, which pass their own table and depth counter. The
// depth must be lowered again after the loop whatever its result, or later calls would count as
// nested.
static int P_EnterStateWith(mobj_t *object, int state, int32_t *table, int32_t &depth,
                            const int32_t *tics_row)
{
    // Actions that enter states which run actions again nest without end when
    // a script points a state back at itself; such a chain stops where it is.
    if (depth >= MAXSTATENESTING) {
        CON_Output("Warning: State Cycle Detected\n");
        return P_IsRetired(&object->thinker) ? 0 : 1;
    }
    depth++;
    int result;
    if (depth == 1) {
        result = P_RunStateLoop(object, state, table, tics_row);
    } else {
        // Nested calls put a whole table on the stack, up to MAXSTATENESTING - 1 of them at once,
        // so the size of one is bounded at compile time.
        static_assert(sizeof(int32_t) * NUMSTATES < 16384, "nested visit table fits the stack");
        int32_t fresh[NUMSTATES] = {};
        result = P_RunStateLoop(object, state, fresh, tics_row);
    }
    depth--;
    // Only the outermost call used the static table, so it alone has entries to clear before the
    // next one.
    if (depth == 0)
        P_ClearVisits(table, state);
    return result;
}

// Enters a state and runs its action, after swapping in the racing-mode substitute if there is
// one. No substitute is itself replaced for the same type, so the call below goes one level deep.
int P_EnterState(mobj_t *object, int state)
{
    int alt = P_RacingAlternative(object->type, state);
    if (alt >= 0) {
        P_EnterState(object, alt);
        return 1;
    }
    return P_EnterStateWith(object, state, state_visits, state_depth, nullptr);
}

// Sets state, sprite, frame and tics and nothing else: no action, no racing substitute and no
// passing through zero-length states. The result is 0 when the state was invalid and the object
// was removed.
int P_JumpToState(mobj_t *object, int state)
{
    return P_TakeState(object, state, nullptr) ? 1 : 0;
}

// Counts one tic off the current state and enters the next when it runs out. A duration of -1
// lasts until something else changes the state. As 0 means the object is gone, callers have to
// check the result.
int P_AgeState(mobj_t *object)
{
    if (object->tics == -1)
        return 1;
    object->tics--;
    if (object->tics == 0 && object->state)
        return P_EnterState(object, P_StateAfter(object, object->state));
    return 1;
}

struct statemap_t {
    int from, to;
};

// The first matching row wins and -1 means no match, which is free to use because state numbers
// are not negative.
static int P_MapState(const statemap_t *map, int count, int state)
{
    for (int i = 0; i < count; i++)
        if (map[i].from == state)
            return map[i].to;
    return -1;
}

// Takes the length with sizeof, so the argument must be a real array and not a pointer.
#define P_MAP(table, state) P_MapState(table, int(sizeof table / sizeof table[0]), state)

// The player's own substitutions; -1 when none maps the state.
static int P_PlayerAlternative(mobj_t *object, player_t *p, int state)
{
    static const statemap_t super_plorns[] = {
        {2129, 2151}, {2133, 2152}, {2137, 2154}, {2138, 2155}};
    static const statemap_t super_plain[] = {{2120, 2230}, {2121, 2231}, {2129, 2232}};
    static const statemap_t kart[] = {{2120, 2156}, {2121, 2158}, {2129, 2162},
                                      {2133, 2164}, {2138, 2165}, {2147, 2166},
                                      {2148, 2167}, {2149, 2168}, {2150, 2169}};
    static const statemap_t plain[] = {{2120, 2170}, {2121, 2171}, {2133, 2201}, {2137, 2201},
                                       {2138, 2208}, {2139, 2211}, {2140, 2212}, {2147, 2234},
                                       {2148, 2235}, {2149, 2236}, {2150, 2237}};
    static const statemap_t halfrun0[] = {{2129, 2179}, {2130, 2180}, {2131, 2181}, {2132, 2182}};
    static const statemap_t halfrun1[] = {{2129, 2183}, {2130, 2184}, {2131, 2185}, {2132, 2186}};
    static const statemap_t halfrun2[] = {{2129, 2193}, {2130, 2194}, {2131, 2195}, {2132, 2196}};

    // The super state counts only for characters with charflag 0x10. Its maps are tried before the
    // mode maps, and a state they lack falls through: outside the kart and Plorns modes 2129
    // becomes 2232, but 2133 still becomes 2201.
    bool super = p->powers[PW_SUPER] != 0 && (p->charflags & 0x10);
    int to;
    if (super && plorns_mode && (to = P_MAP(super_plorns, state)) >= 0)
        return to;
    const state_t *cur = object->state;
    // State 2147 and its kart and plain substitutes are being left here. A power of exactly 105
    // drops to 104, and this happens once even though P_EnterPlayerState calls itself with the
    // substitute, because 104 no longer matches.
    if (cur == &state_table[2147] || cur == &state_table[2166] || cur == &state_table[2234])
        if (p->powers[PW_FLASHING] == FLASHINGTICS_DEFAULT)
            p->powers[PW_FLASHING]--;
    if (super && !plorns_mode && (to = P_MAP(super_plain, state)) >= 0)
        return to;
    if (kart_mode && !plorns_mode && (to = P_MAP(kart, state)) >= 0)
        return to;
    if (!kart_mode && !plorns_mode) {
        if ((to = P_MAP(plain, state)) >= 0)
            return to;
        // States 2129 to 2132 depend on the halfrun value: 2129 becomes 2179 for 0, 2183 for 1 and
        // 2193 for 2. Any other value leaves the state as it is.
        if (p->halfrun == 1)
            return P_MAP(halfrun1, state);
        if (p->halfrun == 2)
            return P_MAP(halfrun2, state);
        if (p->halfrun == 0)
            return P_MAP(halfrun0, state);
    }
    return -1;
}

// The player's counterpart of P_EnterState. It adds the substitutions above and the player's own
// state durations, and keeps a separate visit table and depth. An object without a player goes
// through with the shared durations.
int P_EnterPlayerState(mobj_t *object, int state)
{
    player_t *p = object->player;
    const int32_t *row = nullptr;
    if (p) {
        int to = P_PlayerAlternative(object, p, state);
        if (to >= 0) {
            P_EnterPlayerState(object, to);
            return 1;
        }
        ptrdiff_t slot = p - player_slots;
        // A record outside the player_slots array has no row of durations and uses those of the
        // state table.
        if (slot >= 0 && slot < MAXPLAYERS)
            row = player_state_tics[slot];
    }
    return P_EnterStateWith(object, state, player_state_visits, player_state_depth, row);
}

// Appends at the tail, so the actions later run in the order their objects were made. The state
// number is kept, so the action of that state runs even if the object has moved on by then.
void P_DeferStateAction(mobj_t *object, int state)
{
    deferredaction_t *node = static_cast<deferredaction_t *>(
        Z_AllocBlock(sizeof(deferredaction_t), ZT_LEVEL, nullptr, 0));
    node->object = object;
    node->state = state;
    node->next = &deferred_actions;
    node->prev = deferred_actions.prev;
    deferred_actions.prev->next = node;
    deferred_actions.prev = node;
}

void P_ClearDeferredActions()
{
    // Only the anchor is reset and no node is released, which lets P_RunDeferredActions walk the
    // chain it has just detached.
    deferred_actions.next = deferred_actions.prev = &deferred_actions;
}

void P_RunDeferredActions()
{
    deferredaction_t *node = deferred_actions.next;
    // The list is emptied before the walk, so an action deferred while this runs starts a new list
    // and waits for the next call. The old chain still ends at the anchor, which stops the loop.
    P_ClearDeferredActions();
    while (node != &deferred_actions) {
        // The link is read before the node is released below.
        deferredaction_t *next = node->next;
        const state_t *st = &state_table[node->state];
        // An object removed while the level was built has no business acting.
        if (st->action && !P_IsRetired(&node->object->thinker))
            P_CallAction(node->object, st);
        Z_ReleaseBlock(node);
        node = next;
    }
}

// What a placed object of some types takes from its map thing once it
// exists; false when nothing more is set up (the object may be gone).
typedef bool (*thingsetup_t)(mobj_t *mo, const mapthing_t *mthing, const sector_t *sec);

struct thingsetuprow_t {
    int type;
    thingsetup_t setup;
};

// Health from the angle, else three quarters of the sector's height.
static bool P_SetUpSectorSized(mobj_t *mo, const mapthing_t *mthing, const sector_t *sec)
{
    const int angle = mthing->angle;
    // A sector's height can pass the 32-bit range when floor and ceiling are far apart.
    const int64_t units = (int64_t(sec->ceilingheight) - sec->floorheight) >> FRACBITS;
    // With no angle given, a sector from 0 to 256 units gives a health of 192.
    mo->health = angle ? angle : int32_t(units * 3 / 4);
    return true;
}

static bool P_SetUpThreshold44(mobj_t *mo, const mapthing_t *mthing, const sector_t *)
{
    // An angle of 0 counts as not set and selects the default.
    mo->threshold = mthing->angle ? mthing->angle : 44;
    return true;
}

static bool P_SetUpThreshold69(mobj_t *mo, const mapthing_t *mthing, const sector_t *)
{
    mo->threshold = mthing->angle ? mthing->angle : 69;
    return true;
}

// The boost ring's size follows the rules in force; its look is options & 15.
static bool P_SetUpBoostRing(mobj_t *mo, const mapthing_t *mthing, const sector_t *)
{
    const int opt = uint16_t(mthing->options);
    // The low four bits serve twice: options 0x23 give a threshold of 3 and a start three states
    // after the spawn state.
    mo->threshold = opt & 15;
    mobjtype_table[MT_BOOSTRING].radius = (plorns_mode ? 64 : 32) * FRACUNIT;
    mobjtype_table[MT_BOOSTRING].height = (plorns_mode ? 128 : 64) * FRACUNIT;
    // This ring was made from the sizes of the rules before; a level loaded
    // after one of other rules must not keep them.
    mo->radius = mobjtype_table[MT_BOOSTRING].radius;
    mo->height = mobjtype_table[MT_BOOSTRING].height;
    // Entering the state can remove the ring, and false then keeps P_SpawnMapThing from touching
    // it again.
    return P_EnterState(mo, mo->info->spawnstate + (opt & 15)) != 0;
}

// Health in the low 10 bits of the angle, threshold above them.
static bool P_SetUpSplitAngle10(mobj_t *mo, const mapthing_t *mthing, const sector_t *)
{
    const int angle = mthing->angle;
    // An angle of 5130 is 5 * 1024 + 10, so health becomes 10 and threshold 5.
    mo->health = angle & 1023;
    mo->threshold = angle >> 10;
    return true;
}

// Health in the low 8 bits of the angle, threshold above them.
static bool P_SetUpSplitAngle8(mobj_t *mo, const mapthing_t *mthing, const sector_t *)
{
    const int angle = mthing->angle;
    // An angle of 770 is 3 * 256 + 2, so health becomes 2 and threshold 3.
    mo->health = angle & 255;
    mo->threshold = angle >> 8;
    return true;
}

static bool P_SetUpAngleHealth(mobj_t *mo, const mapthing_t *mthing, const sector_t *)
{
    // Zero or a negative angle leaves the health of the type row.
    if (mthing->angle > 0)
        mo->health = mthing->angle;
    return true;
}

// The boss keeps its type's speed as the height it rises to.
static bool P_SetUpBoss(mobj_t *mo, const mapthing_t *, const sector_t *)
{
    mo->watertop = mo->info->speed;
    return true;
}

static bool P_SetUpNothingMore(mobj_t *, const mapthing_t *, const sector_t *)
{
    // False ends the set-up in P_SpawnMapThing, so such an object gets no angle, no option flags
    // and no link from its map thing.
    return false;
}

// Types other than the named ones take their rows from the scripts.
static constexpr thingsetuprow_t thing_setups[] = {
    {11, P_SetUpSectorSized},  {68, P_SetUpThreshold44},          {146, P_SetUpThreshold44},
    {243, P_SetUpThreshold69}, {MT_BOOSTRING, P_SetUpBoostRing},  {207, P_SetUpSplitAngle10},
    {20, P_SetUpSplitAngle8},  {MT_WAYPOINT, P_SetUpSplitAngle8}, {166, P_SetUpAngleHealth},
    {MT_BOSS, P_SetUpBoss},    {181, P_SetUpNothingMore},
};

static bool P_IsAxisThing(int t)
{
    return t == THING_AXIS1 || t == THING_AXIS2 || t == THING_AXIS3;
}

// The axis things and two more are placed on every skill.
static bool P_IsAnySkillThing(int t)
{
    return P_IsAxisThing(t) || t == THING_ANYSKILL1 || t == THING_ANYSKILL2;
}

// Turns one map thing into a start spot, a hunt spot, an object or nothing. The tests go from the
// thing's number to its table row and then to the type after the item-box rule. The thing itself
// may be changed on the way: its type, options, z and mobj.
void P_SpawnMapThing(mapthing_t *mthing)
{
    int t = mthing->type;
    if (t == THING_NONE)
        return;
    if (t == THING_MATCHSTART || t == THING_TEAMSTART1 || t == THING_TEAMSTART2) {
        mapthing_t **list = t == THING_MATCHSTART   ? match_starts
                            : t == THING_TEAMSTART1 ? red_team_starts
                                                    : blue_team_starts;
        int32_t &count = t == THING_MATCHSTART   ? num_deathmatch_starts
                         : t == THING_TEAMSTART1 ? num_redteam_starts
                                                 : num_blueteam_starts;
        const int32_t limit = t == THING_MATCHSTART ? MAX_MATCH_STARTS : MAX_TEAM_STARTS;
        // Starts beyond the limit are ignored. The thing becomes THING_NONE either way, so
        // handling it again does nothing.
        if (count >= 0 && count < limit)
            list[count++] = mthing;
        mthing->type = THING_NONE;
        return;
    }
    if ((t >= THING_PLAYER1 && t <= THING_PLAYER4) || (t >= THING_PLAYER5 && t <= THING_PLAYER32)) {
        // Starts 5..32 are stored as numbers 5..32.
        if (t >= THING_PLAYER5)
            t -= THING_PLAYER5 - 5;
        mthing->type = int16_t(t);
        // The array counts from 0, so the start numbered 7 goes to entry 6. A later start with the
        // same number replaces an earlier one.
        player_starts[t - 1] = mthing;
        return;
    }
    if (t >= THING_FIRSTMARKER && t <= THING_LASTMARKER)
        return;
    // Hoops and ring patterns are placed by the pattern spawner.
    static constexpr int pattern_things[] = {57,   84,   44,   76,   77,   47, 2014,
                                             2007, 2048, 2010, 2046, 2047, 37, 10005};
    if (P_TypeIn(t, pattern_things))
        return;
    if (!P_IsAnySkillThing(t)) {
        // Option bit 1 stands for skills up to 1, bit 2 for skill 2 and bit 4 for anything higher.
        int bit = game_skill <= 1 ? 1 : game_skill == 2 ? 2 : 4;
        if (!(mthing->options & bit))
            return;
    }
    int type = -1;
    // The first row with the thing's number wins if several share it.
    for (int i = 0; i < NUMMOBJTYPES; i++)
        if (mobjtype_table[i].doomednum == t) {
            type = i;
            break;
        }
    if (type < 0) {
        CON_Output("P_SpawnMapThing: Unknown type %d at (%d, %d)\n", t, mthing->x, mthing->y);
        return;
    }
    const mobjtype_t *info = &mobjtype_table[type];
    // For these types the speed field holds a bit mask, and a thing whose bit is already in
    // emeralds is not placed.
    if (type >= 234 && type <= 241 && (info->speed & emeralds))
        return;
    const bool rings_thrown = current_gametype == GT_MATCH || current_gametype == GT_TAG ||
                              current_gametype == GT_CTF || cv_ringslinger.value;
    if (type >= first_weapon_ring && type <= last_weapon_ring &&
        !(cv_specialrings.value && rings_thrown))
        return;
    if (type >= 99 && type <= 101) {
        int k = type - 99;
        const int opt = uint16_t(mthing->options);
        // Hunt spots make no object here. The thing is kept in one of three lists and its z
        // becomes an absolute height: a floor at 64 with options 0x80 gives 72. Outside coop, or
        // with a full list, it is dropped.
        if (current_gametype == GT_COOP && hunt_spot_count[k] < MAX_HUNT_SPOTS) {
            // The shift is done on an unsigned value, so a negative coordinate keeps its bits
            // without a signed left shift.
            fixed_t hx = fixed_t(uint32_t(int32_t(mthing->x)) << 16);
            fixed_t hy = fixed_t(uint32_t(int32_t(mthing->y)) << 16);
            mthing->z =
                int16_t((R_LocateSubsector(hx, hy)->sector->floorheight >> FRACBITS) + (opt >> 4));
            hunt_spots[k][hunt_spot_count[k]++] = mthing;
        }
        return;
    }
    if (current_gametype == GT_MATCH && (info->flags & int32_t(OF_FOE | OF_BOSSTYPE)))
        return;
    type = P_ItemBoxRule(type, mthing);
    if (type < 0)
        return;
    // The rule may have changed both the type and the options, so neither can be reused from
    // above.
    info = &mobjtype_table[type];
    const int opt = uint16_t(mthing->options);
    if (type == 73 && current_gametype != GT_COOP && current_gametype != GT_RACE)
        return;
    // The very hard skill leaves the helping boxes out of the special stages.
    static constexpr int sstage_skipped_types[] = {6, 7, 10, 14, 15, 48, 49};
    if (game_skill == 5 && current_map >= sstage_start && current_map <= sstage_end &&
        P_TypeIn(type, sstage_skipped_types))
        return;
    if ((type == MT_REDFLAG || type == MT_BLUEFLAG) && current_gametype != GT_CTF)
        return;
    if (type == MT_TOKEN &&
        (token_count >= 30 || (uint32_t(tokens_collected) & (1u << token_count)) ||
         current_gametype != GT_COOP))
        return;
    const int offset = opt >> 4;
    fixed_t x = fixed_t(uint32_t(int32_t(mthing->x)) << 16);
    fixed_t y = fixed_t(uint32_t(int32_t(mthing->y)) << 16);
    const sector_t *sec = R_LocateSubsector(x, y)->sector;
    const bool axis = P_IsAxisThing(t);
    fixed_t z;
    if (axis) {
        z = ONFLOORZ;
    } else if (!(info->flags & int32_t(OF_SPAWNCEILING))) {
        // The -1 differs from a height of 0: it gives ONFLOORZ, which makes P_NewObject set
        // OS_ONFLOOR, while 0 units gives the floor height as an ordinary z.
        int units = -1; // on the floor
        // Types 114 to 119 always get an explicit height: options 0x28 give 32 + 2 = 34 units. For
        // the others an offset in the options replaces the type's own lift, so a raised type with
        // offset 10 stands at 10, not 33.
        if (type >= first_boxed_type && type <= last_boxed_type)
            units = (opt & 8 ? 32 : 0) + offset;
        else if (offset)
            units = offset;
        else if (P_TypeIn(type, raised_types))
            units = 33;
        else if (P_TypeIn(type, high_types))
            units = 288;
        z = units < 0 ? ONFLOORZ : P_HeightPlus(sec->floorheight, units);
        mthing->z = int16_t(units < 0 ? 0 : z >> FRACBITS);
    } else if (offset) {
        // The offset counts downwards here and the object's height is taken off as well, so it is
        // the top that hangs that far below the ceiling.
        z = P_HeightPlus(sec->ceilingheight, -offset, info->height);
        mthing->z = int16_t(z >> FRACBITS);
    } else {
        z = ONCEILINGZ;
        mthing->z = 32767;
    }

    mobj_t *mo = P_NewObject(x, y, z, type);
    mo->spawnpoint = mthing;

    const int angle = mthing->angle;
    for (const thingsetuprow_t &row : thing_setups)
        if (row.type == type) {
            // The setup may already have removed the object, so nothing below may run after a
            // false result.
            if (!row.setup(mo, mthing, sec))
                return;
            break;
        }
    if (mo->flags & OF_BOSSTYPE) {
        if (opt & 16)
            mo->flags2 |= 0x4000;
        mthing->z = int16_t((sec->floorheight >> FRACBITS) + (opt >> 5));
    }
    if (axis) {
        // The options are split at bit 10: 2053 is 2 * 1024 + 5, so threshold becomes 2 and health
        // 5. A zero upper part leaves the threshold alone.
        if (opt >> 10)
            mo->threshold = opt >> 10;
        mo->flags2 |= 2;
        mo->health = opt & 1023;
        if (type == MT_AXIS) {
            // Bit 0x4000 of the angle is a flag and the 14 bits below it are the radius in map
            // units: 0x4100 sets the flag and a radius of 256.
            if (angle & 0x4000)
                mo->flags |= OF_MAPOPTION;
            if (angle > 0)
                mo->radius = (angle & 0x3FFF) * FRACUNIT;
        }
    }

    if (type == MT_TOKEN) {
        // Health carries the token's own bit, in the numbering that tokens_collected is tested
        // with. The count goes up afterwards, so the next token made gets the next bit.
        mo->health = int32_t(1u << token_count);
        token_count++;
        P_NewObject(mo->x, mo->y, mo->z, 81);
    } else if (type == 3 && (opt & 8)) {
        // Four objects of type 103 start at the same point, facing 0, 90, 180 and 270 degrees, and
        // find their centre through target.
        for (int k = 0; k < 4; k++) {
            mobj_t *orbit = P_NewObject(mo->x, mo->y, mo->z, 103);
            orbit->angle = angle_t(k) * ANG90;
            orbit->target = mo;
        }
    } else if (type == MT_STARPOST) {
        mo->health = (opt & 31) + 1;
        bool seen = false;
        // Counts distinct starpost numbers, not posts: posts numbered 1, 1 and 2 add 2 to
        // mare_count. The new post is already in the thinker list and has to be left out, or it
        // would always find itself.
        for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next)
            if (t != &mo->thinker && t->function == P_ObjectTic &&
                reinterpret_cast<mobj_t *>(t)->type == MT_STARPOST &&
                reinterpret_cast<mobj_t *>(t)->health == mo->health)
                seen = true;
        if (!seen)
            mare_count++;
    } else if (type == MT_PULLPOINT || type == MT_PUSHPOINT) {
        // Bit 8 wins when both bits are set.
        mo->health = (opt & 8) ? 1 : (opt & 16) ? 2 : 0;
    }

    if (mo->tics > 0)
        mo->tics = 1 + M_GameRandom() % mo->tics;

    mo->angle = M_DegreesToAngle(fixed_t(angle) * FRACUNIT);
    const bool pushable = mo->flags & OF_SHOVABLE;
    // On a shovable object bits 8 and 16 together have a meaning of their own, so the effects of
    // the single bits below are skipped.
    if ((opt & 8) && (opt & 16) && pushable) {
        mo->flags2 |= OF2_FALLSTRAIGHT;
    } else {
        if (opt & 8) {
            if (P_TypeIn(type, turned_types))
                mo->angle += ANG90 / 4;
            if (pushable) {
                // Bit 8 fixes the object in place: it can no longer be shoved but can be stood on.
                mo->flags &= ~OF_SHOVABLE;
                mo->flags2 |= OF2_STANDABLE;
            }
            if (!P_IsAnySkillThing(t))
                mo->flags |= OF_MAPOPTION;
        }
        if ((opt & 16) && pushable) {
            mo->flags |= OF_BOUNCES;
            mo->flags2 |= 0x200000;
        }
    }
    mthing->mobj = mo;
}

// A point of a circle in the vertical plane through the thing, turned by yaw.
static void P_CirclePoint(angle_t a, fixed_t r, angle_t yaw, fixed_t *dx, fixed_t *dy, fixed_t *dz)
{
    // The cosine part lies along yaw and the sine part is the height, so an angle of 90 degrees is
    // the top of the circle, straight above its centre.
    const fixed_t h = FixedProduct(r, fine_cosine[a >> ANGLETOFINESHIFT]);
    *dz = FixedProduct(r, fine_sine[a >> ANGLETOFINESHIFT]);
    *dx = FixedProduct(h, fine_cosine[yaw >> ANGLETOFINESHIFT]);
    *dy = FixedProduct(h, fine_sine[yaw >> ANGLETOFINESHIFT]);
}

// Makes one object facing the thing's angle. It gets no spawnpoint here, so a ring made this way
// respawns only if the caller sets one.
static mobj_t *P_PatternObject(mapthing_t *mt, fixed_t x, fixed_t y, fixed_t z, int type,
                               bool phase)
{
    mobj_t *mo = P_NewObject(x, y, z, type);
    if (phase && mo->tics > 0)
        mo->tics = 1 + M_GameRandom() % mo->tics;
    mo->angle = M_DegreesToAngle(fixed_t(mt->angle) * FRACUNIT);
    return mo;
}

static void P_SpawnCircle(mapthing_t *mt, fixed_t x, fixed_t y, fixed_t base, int count, int radius,
                          angle_t step, bool alternate, int only)
{
    const angle_t yaw = M_DegreesToAngle(fixed_t(mt->angle) * FRACUNIT);
    for (int i = 0; i < count; i++) {
        // A type in only overrides the rest. Otherwise alternate puts type 175 at the even places
        // and rings at the odd ones.
        int type = only >= 0 ? only : alternate ? ((i & 1) ? MT_RING : 175) : MT_RING;
        fixed_t dx, dy, dz;
        P_CirclePoint(angle_t(i) * step, radius * FRACUNIT, yaw, &dx, &dy, &dz);
        // The base is lowered by half the object's height and raised by dz, so its middle and not
        // its foot lies on the circle. With a height of 24 and dz of 96 it stands 84 above the
        // base.
        P_PatternObject(mt, x + dx, y + dy, P_HeightPlus(base, 0, P_TypeHeight(type) / 2 - dz),
                        type, true);
    }
}

// A point of the hoop, tilted by pitch about x and turned by yaw about z.
static void P_HoopPoint(angle_t a, fixed_t r, angle_t pitch, angle_t yaw, fixed_t *ox, fixed_t *oy,
                        fixed_t *oz)
{
    // The circle starts upright in the x-z plane. Pitch moves part of its height into y, then yaw
    // turns x and y. At a pitch of 90 degrees the hoop lies flat and oz is 0.
    const fixed_t px = FixedProduct(r, fine_cosine[a >> ANGLETOFINESHIFT]);
    const fixed_t pz0 = FixedProduct(r, fine_sine[a >> ANGLETOFINESHIFT]);
    const fixed_t cp = fine_cosine[pitch >> ANGLETOFINESHIFT],
                  sp = fine_sine[pitch >> ANGLETOFINESHIFT];
    const fixed_t py = -FixedProduct(pz0, sp), pz = FixedProduct(pz0, cp);
    const fixed_t cy = fine_cosine[yaw >> ANGLETOFINESHIFT],
                  sy = fine_sine[yaw >> ANGLETOFINESHIFT];
    *ox = FixedProduct(px, cy) - FixedProduct(py, sy);
    *oy = FixedProduct(px, sy) + FixedProduct(py, cy);
    *oz = pz;
}

static void P_SpawnHoop(mapthing_t *mt, fixed_t x, fixed_t y, const sector_t *sec)
{
    const int opt = uint16_t(mt->options);
    // The whole options word is the height in units here; no bits are set aside for flags.
    const fixed_t z = P_HeightPlus(sec->floorheight, opt);
    mobj_t *centre = P_NewObject(x, y, z, 173);
    centre->flags |= OF_NOTHINK;
    // The low byte of the angle is the pitch and the high byte the yaw, each as a 256th of a turn:
    // 64 gives 90 degrees.
    const int pitchdeg = (mt->angle & 255) * 360 / 256,
              yawdeg = ((mt->angle >> 8) & 255) * 360 / 256;
    centre->movedir = pitchdeg;
    centre->movecount = yawdeg;
    const angle_t pitch = M_DegreesToAngle(pitchdeg * FRACUNIT),
                  yaw = M_DegreesToAngle(yawdeg * FRACUNIT);
    // The negative last argument adds half the centre's height, so the hoop is built around its
    // middle.
    const fixed_t mid = P_HeightPlus(z, 0, -(centre->height / 2));
    mobj_t *last = centre;
    // Links each new piece behind the last one, giving a two-way chain that begins at the centre
    // object.
    auto chain = [&](mobj_t *mo) {
        last->hnext = mo;
        mo->hprev = last;
        last = mo;
    };
    // The outer ring has 32 pieces of type 171, one every 11.25 degrees at radius 96. They know
    // their number and their centre.
    for (int i = 0; i < 32; i++) {
        fixed_t dx, dy, dz;
        P_HoopPoint(angle_t(i) * (ANG90 / 8), 96 * FRACUNIT, pitch, yaw, &dx, &dy, &dz);
        mobj_t *seg =
            P_NewObject(x + dx, y + dy, P_HeightPlus(mid, 0, P_TypeHeight(171) / 2 - dz), 171);
        seg->movedir = i;
        seg->fuse = 0;
        seg->target = centre;
        if (xmas_mode && (i & 1))
            seg->flags = (seg->flags & ~OF_COLORMASK) | (15u << OF_COLORSHIFT);
        chain(seg);
    }
    // The two inner rings of 16 objects each get no target, so the chain is what ties them to the
    // hoop.
    for (int r : {32, 64})
        for (int i = 0; i < 16; i++) {
            fixed_t dx, dy, dz;
            P_HoopPoint(angle_t(i) * (ANG90 / 4), r * FRACUNIT, pitch, yaw, &dx, &dy, &dz);
            chain(
                P_NewObject(x + dx, y + dy, P_HeightPlus(mid, 0, P_TypeHeight(172) / 2 - dz), 172));
        }
}

// Places the things that P_SpawnMapThing passes over as patterns. Only the single ring and coin,
// 2014 and 10005, look at the skill bits of the options.
void P_SpawnPatternThing(mapthing_t *mt)
{
    const int t = mt->type;
    const int opt = uint16_t(mt->options);
    const fixed_t x = fixed_t(uint32_t(int32_t(mt->x)) << 16);
    const fixed_t y = fixed_t(uint32_t(int32_t(mt->y)) << 16);
    const sector_t *sec = R_LocateSubsector(x, y)->sector;
    const fixed_t base = P_HeightPlus(sec->floorheight, opt >> 4);
    const bool sstage = current_map >= sstage_start && current_map <= sstage_end;
    // On skill 5 patterns are left out, except in the special stages and in levels with type bit
    // 0x40. Hoops and the things that place type 175 alone are exempt.
    if (t != 57 && t != 37 && t != 2048 && t != 2010 && game_skill == 5 && !sstage &&
        !(level_type & 0x40))
        return;
    switch (t) {
    case 57:
        P_SpawnHoop(mt, x, y, sec);
        return;
    case 37: {
        mobj_t *mo = P_PatternObject(mt, x, y, base, 175, true);
        mo->spawnpoint = mt;
        mo->flags |= OF_MAPOPTION;
        mt->mobj = mo;
        return;
    }
    case 2048:
        P_SpawnCircle(mt, x, y, base, 8, 96, ANG45, false, 175);
        return;
    case 2010:
        P_SpawnCircle(mt, x, y, base, 16, 192, ANG45, false, 175);
        return;
    case 2014:
    case 10005: {
        const int bit = game_skill <= 1 ? 1 : game_skill == 2 ? 2 : 4;
        if (!(opt & bit))
            return;
        const fixed_t z = P_HeightPlus(base, (opt & 8) ? 32 : 0);
        mobj_t *mo = P_PatternObject(mt, x, y, z, t == 2014 ? MT_RING : MT_COIN, true);
        // The spawnpoint is what lets P_DeleteObject queue this ring or coin for respawn. The
        // lines and circles below set none, so their rings do not come back through the queue.
        mo->spawnpoint = mt;
        mo->flags |= OF_MAPOPTION;
        mt->z = int16_t(z >> FRACBITS);
        mt->mobj = mo;
        return;
    }
    case 84:
    case 44: {
        const int gap = t == 84 ? 64 : 128;
        // Five rings stacked straight up, starting one gap above the base: 64 to 320 units for
        // thing 84, 128 to 640 for thing 44.
        for (int i = 1; i <= 5; i++) {
            mobj_t *mo = P_PatternObject(mt, x, y, P_HeightPlus(base, i * gap), MT_RING, true);
            if (opt & 8)
                mo->flags |= OF_MAPOPTION;
        }
        return;
    }
    case 76:
    case 77: {
        const int count = t == 76 ? 5 : 10;
        // The integer division rounds the direction down to a multiple of 45 degrees, so 100
        // becomes 90.
        const angle_t dir = M_DegreesToAngle(fixed_t(mt->angle / 45 * 45) * FRACUNIT);
        for (int i = 1; i <= count; i++) {
            // Each step goes 64 units forward and, below, 64 units up, which makes a diagonal
            // line.
            fixed_t along = i * 64 * FRACUNIT;
            mobj_t *mo =
                P_PatternObject(mt, x + FixedProduct(along, fine_cosine[dir >> ANGLETOFINESHIFT]),
                                y + FixedProduct(along, fine_sine[dir >> ANGLETOFINESHIFT]),
                                P_HeightPlus(base, i * 64), MT_RING, true);
            if (opt & 8)
                mo->flags |= OF_MAPOPTION;
        }
        return;
    }
    case 47:
        P_SpawnCircle(mt, x, y, base, 8, 96, ANG45, false, -1);
        return;
    case 2007:
        // Sixteen steps of 22.5 degrees make one full turn.
        P_SpawnCircle(mt, x, y, base, 16, 192, ANG45 / 2, false, -1);
        return;
    case 2046:
        P_SpawnCircle(mt, x, y, base, 8, 96, ANG45, true, -1);
        return;
    case 2047:
        P_SpawnCircle(mt, x, y, base, 16, 192, ANG45 / 2, true, -1);
        return;
    default:
        return;
    }
}

// STAND-IN(play/p_mobj): a player's body as a type-0 object on the floor at
// the spot, linked to him.
mapthing_t *match_starts[MAX_MATCH_STARTS];
mapthing_t *red_team_starts[MAX_TEAM_STARTS];
mapthing_t *blue_team_starts[MAX_TEAM_STARTS];
mapthing_t *hunt_spots[3][MAX_HUNT_SPOTS];
// The number of used entries in each row of hunt_spots; entries beyond it are not meaningful.
int32_t hunt_spot_count[3];
int32_t token_count;
// A bit mask in the numbering that the health of a token object uses.
int32_t tokens_collected;
int32_t mare_count;

// Called after a player has been put into the level; may be null.
void (*player_spawn_notice)();

// Gives the player a new body at the thing and links body, record and thing to each other. The
// record must be reset before the body is made, since the rings, skin and powers read below come
// from it.
void P_SpawnPlayerAtThing(mapthing_t *thing, int playernum)
{
    player_t *p = &player_slots[playernum];
    if (p->playerstate == PST_REBORN)
        G_PlayerReborn(playernum);
    mobj_t *mo = P_NewObject(fixed_t(uint32_t(int32_t(thing->x)) << 16),
                             fixed_t(uint32_t(int32_t(thing->y)) << 16), ONFLOORZ, MT_PLAYER);
    mo->angle = M_DegreesToAngle(fixed_t(thing->angle) * FRACUNIT);
    mo->spawnpoint = thing;
    thing->mobj = mo;
    // Health is one more than the rings, so a player without rings has 1 and not 0.
    mo->health = p->rings + 1;
    mo->player = p;
    // A reborn record holds none of the skin's movement values yet.
    if (skin_count > 0)
        R_SetPlayerSkinNum(p, p->skin);
    p->mo = mo;
    p->playerstate = PST_LIVE;
    // The eyes stand at the full height from the first frame, before a tic.
    p->viewheight = P_EyeHeight();
    // Needs both the new body's z, resolved from ONFLOORZ by P_NewObject, and the view height set
    // just above.
    p->viewz = mo->z + p->viewheight;
    // A Plorns racer who joins or comes back once his race has started is on
    // his board at once; at the start the racers mount theirs as the start
    // freeze ends (P_PlornsRide).
    constexpr int start_freeze_tics = 140;
    if (plorns_mode && P_IsRaceGame() && leveltime >= start_freeze_tics)
        p->powers[PW_RIDING] = 1;
    if (p->botrow)
        BOT_PlaceBesideOwner(playernum);
    if (player_spawn_notice)
        player_spawn_notice();
}

void P_RespawnPlayerAtCheckpoint(int playernum)
{
    // Without a start for the first player nothing happens, as the spawn function reads its thing
    // without a null test.
    if (player_starts[0])
        P_SpawnPlayerAtThing(player_starts[0], playernum);
}
