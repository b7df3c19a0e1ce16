/*
 * Fills the state, object type and sprite name tables, and the added sound and music entries, from
 * compact rows. P_PrepareFreeTableSlots lays down the static rows and empties the free slots, then
 * P_AddModTableRows writes the rows above them and sets the translucency levels; the initialiser
 * at the end runs both in that order. Sprite names must be in place before a state run is written,
 * because a run finds its sprite by name. P_BackupObjectTables copies the three live tables and
 * P_RestoreObjectTables puts chosen ones back.
 */
#include "play/p_info.h"

#include "play/p_action.h"
#include "play/p_mobj.h"
#include "sound/s_sound.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

// The index is the state number that spawnstate, deathstate and nextstate refer to, so a row can't
// move without changing those references. Numbers below NUMSTATICSTATES hold the static rows,
// those from there to 2119 are free, and mod_state_runs fills from 2120 up.
state_t state_table[NUMSTATES];
// The index is the object type number. The static rows come first, the slots up to 372 are free
// with doomednum -1, and mod_type_rows fills 373 to 442.
mobjtype_t mobjtype_table[NUMMOBJTYPES];
// Four characters and a terminating zero per sprite. A zero first character marks an unused slot,
// which the name lookup passes over.
char sprite_names[NUMSPRITES][5];
// The built-in light types: kind, y offset, corona colour and radius, dynamic
// colour and radius; rows 29 and up stay empty for the scripts' LIGHT blocks.
light_t light_types[NUMLIGHTTYPES] = {
    {0, 0, 0, 0x00000000, 24, 0x00000000, 0, 0},    {3, 0, 0, 0x0000E0FF, 16, 0x0000E0FF, 32, 0},
    {2, 0, 0, 0xFF00E0FF, 32, 0xFF00E0FF, 128, 0},  {3, 0, 0, 0xE0FFFFFF, 8, 0xE0FFFFFF, 64, 0},
    {2, 0, 0, 0x10FFAAAA, 16, 0x10FFAAAA, 128, 0},  {2, 0, 0, 0x602B7337, 32, 0x602B7337, 128, 0},
    {2, 0, 0, 0x60CB0000, 32, 0x60CB0000, 128, 0},  {2, 0, 0, 0x601F7BAF, 32, 0x601F7BAF, 128, 0},
    {2, 0, 0, 0x600000CB, 32, 0x600000CB, 128, 0},  {2, 0, 0, 0x60010101, 32, 0x60FF00FF, 128, 0},
    {2, 0, 0, 0x60FFFFFF, 32, 0x60FFFFFF, 128, 0},  {2, 0, 0, 0x606060F0, 0, 0x302070FF, 32, 0},
    {2, 0, 0, 0x60B0F0F0, 0, 0x30B0F0F0, 100, 0},   {3, 0, 14, 0x6070FF70, 60, 0x4070FF70, 100, 0},
    {3, 0, 14, 0x705070FF, 60, 0x405070FF, 100, 0}, {3, 0, 0, 0xFF00FF00, 64, 0xFF00FF00, 256, 0},
    {3, 0, 0, 0xFF0080FF, 64, 0xFF0080FF, 256, 0},  {3, 0, 0, 0xFFE080FF, 64, 0xFFE080FF, 256, 0},
    {3, 0, 0, 0xFFFF0000, 64, 0xFFFF0000, 256, 0},  {3, 0, 0, 0xFF0000FF, 64, 0xFF0000FF, 256, 0},
    {3, 0, 0, 0xFFFF8080, 64, 0xFFFF8080, 256, 0},  {3, 0, 0, 0xFFE0E0E0, 64, 0xFFE0E0E0, 256, 0},
    {2, 0, 0, 0x606060FF, 0, 0x606060FF, 100, 0},   {2, 0, 0, 0x6060FF60, 120, 0x6060FF60, 100, 0},
    {2, 0, 0, 0x60FF6060, 120, 0x60FF6060, 100, 0}, {3, 0, 6, 0x60FFFFFF, 16, 0x30FFFFFF, 32, 0},
    {2, 0, 6, 0x60FFAAAA, 16, 0x30FFAAAA, 64, 0},   {2, 0, 6, 0x60FF00FF, 16, 0x30FF00FF, 32, 0},
    {3, 0, 0, 0xE0FFFFFF, 64, 0xE0FFFFFF, 384, 0},
};
// Runs parallel to sprite_names. Writing a name through P_SetSpriteName also resets the entry
// here, so a light has to be assigned after the sprite has its name.
light_t *sprite_lights[NUMSPRITES];
// Its value is copied into sprite_lights at the moment a name is written. Changing it later
// doesn't alter the entries already set.
light_t *default_sprite_light;

// The three backup arrays hold zeros until P_BackupObjectTables runs, so a restore is meaningful
// only after a backup. Each has the same type and size as its live table, which lets one memcpy
// move the whole of it.
static state_t backup_states[NUMSTATES];
static mobjtype_t backup_types[NUMMOBJTYPES];
// Covers the names only; sprite_lights has no copy, so restoring the names leaves the light
// assignments as they are.
static char backup_sprite_names[NUMSPRITES][5];

// Set while translucency is Off: the level setter then only clears.
static bool translucency_clear_only;

// Value 0 makes the callback strip the level bits from the listed states; any other value writes
// their levels again.
cvar_t cv_translucency = {"translucency", "On", CVF_AUTOSAVE | CVF_ACTION, cv_onoff,
                          P_TranslucencyChanged};

// One whole unit in 16.16 fixed point, so 32 * U is 2097152. Row values written without it, such
// as a mass of 16 or a speed of 0x1A0, go into the table as plain integers.
constexpr int32_t U = 1 << 16;

// Scans from slot 0, so the lowest number wins when two slots carry the same name. Only four
// characters are compared and case matters: "PLRNX" finds "PLRN", while "plrn" doesn't. The result
// is -1 when nothing matches, and the caller has to test for that before using it as an index.
int P_SpriteNumForName(const char *name)
{
    // The test of the first character keeps unused slots out of the search; without it an empty
    // search text would match the first free slot.
    for (int i = 0; i < NUMSPRITES; i++)
        if (sprite_names[i][0] && std::strncmp(sprite_names[i], name, 4) == 0)
            return i;
    return -1;
}

// Writes one name and gives the sprite the default light. The number isn't range checked, so
// callers must stay within 0..NUMSPRITES - 1.
static void P_SetSpriteName(int number, const char *name)
{
    // All five bytes are cleared first, so a shorter name leaves no characters of the previous one
    // behind and the terminator is already there.
    std::memset(sprite_names[number], 0, 5);
    // At most four bytes are copied, which leaves the fifth as the terminator; a longer name is
    // cut to its first four characters.
    std::memcpy(sprite_names[number], name, std::min<size_t>(4, std::strlen(name)));
    // A slot that gets a new name must not keep the light chosen for the sprite it held before.
    sprite_lights[number] = default_sprite_light;
}

// Expands one run into the consecutive states first..last, both included. For the walking run
// {2121, 2128, "PLRN", 1, 4, ...}, state 2121 gets frame 1 and state 2128 gets frame 8, each lasts
// 4 tics, and 2128 leads back to 2121. The state numbers aren't range checked, so a run has to lie
// inside state_table. Each field is overwritten, including translucency bits set earlier.
void P_WriteStateRun(const staterun_t &run)
{
    // Looked up once, since the whole run shares a sprite. The name must already be in
    // sprite_names at this point.
    int sprite = P_SpriteNumForName(run.sprite);
    for (int s = run.first; s <= run.last; s++) {
        state_t &st = state_table[s];
        // An unknown name falls back to SPR_DISS, so that -1 never gets into the table as a sprite
        // number.
        st.sprite = sprite < 0 ? SPR_DISS : sprite;
        // The frame counts up by one per state from the run's base: the run 2448..2451 with base 4
        // gets frames 4, 5, 6 and 7. Flag bits in the base, such as FF_FULLBRIGHT in the turret
        // runs, are carried into each state.
        st.frame = run.frame + (s - run.first);
        st.tics = run.tics;
        // The rows store an action as an index, which is turned into the table's action value
        // here. All states of a run get the same one, so a state that needs its own action needs
        // its own run.
        st.action = P_ActionForIndex(run.action);
        st.var1 = run.var1;
        st.var2 = run.var2;
        // Inside a run each state leads to the following number, and only the last one takes the
        // run's own next value. A loop names its first state there, as 2304..2307 does with 2304;
        // a one-state run such as 2170 can name itself.
        st.nextstate = s == run.last ? run.next : s + 1;
    }
}

// Replaces the whole record of type r.number, so nothing from an earlier row survives. The number
// isn't range checked.
void P_WriteTypeRow(const typerow_t &r)
{
    // The values are matched by position, so this list has to follow the member order of the
    // table's record; swapping two neighbours of the same type would still build and put the
    // values into the wrong members. The cast keeps the flag bits and makes the conversion to a
    // signed value explicit, as braces reject an implicit narrowing.
    mobjtype_table[r.number] = {
        r.doomednum,   r.spawnstate,  r.spawnhealth, r.seestate,       r.seesound,   r.reactiontime,
        r.attacksound, r.painstate,   r.painchance,  r.painsound,      r.meleestate, r.missilestate,
        r.deathstate,  r.xdeathstate, r.deathsound,  r.speed,          r.radius,     r.height,
        r.mass,        r.damage,      r.activesound, int32_t(r.flags), r.raisestate};
}

// Works in two layers: first every static slot gets a neutral default, then the runs and rows
// overwrite the slots they cover. Numbers that no row mentions therefore end up with known
// contents, also when the function runs a second time over changed tables.
void P_WriteStaticRows()
{
    // The names go first because the state runs below look up their sprites in them.
    for (int i = 0; i < NUMSTATICSPRITES; i++)
        P_SetSpriteName(i, static_sprite_names[i]);
    // The default state shows SPR_DISS frame 0 with tics -1, no action and next state 0. It stays
    // in place for each static number that no run covers.
    for (int s = 0; s < NUMSTATICSTATES; s++)
        state_table[s] = {SPR_DISS, 0, -1, nullptr, 0, 0, 0};
    // A cleared row would carry doomednum 0, which is a number like any other, so the default is
    // set to -1 to mark a type without a map number.
    for (int t = 0; t < NUMSTATICTYPES; t++) {
        mobjtype_table[t] = {};
        mobjtype_table[t].doomednum = -1;
    }
    // The runs have to come after the defaults; the other way round the loop above would wipe
    // them.
    for (int i = 0; i < num_static_state_runs; i++)
        P_WriteStateRun(static_state_runs[i]);
    for (int i = 0; i < num_static_type_rows; i++)
        P_WriteTypeRow(static_type_rows[i]);
}

// Brings the tables to the state that P_AddModTableRows builds on: static rows written, free slots
// emptied. It also undoes script changes to the slots it covers. Since it rewrites the static
// states without their translucency levels and blanks sprite 319, P_AddModTableRows has to follow
// each call.
void P_PrepareFreeTableSlots()
{
    P_WriteStaticRows();
    // Sprites 191 to 318 get numbered placeholder names: 191 becomes "F001" and 318 becomes
    // "F128". Each is exactly four characters long, so it fits a slot uncut and a lookup can find
    // it.
    for (int i = 191; i <= 318; i++) {
        char name[8];
        std::snprintf(name, sizeof name, "F%03d", i - 190);
        P_SetSpriteName(i, name);
    }
    // Slot 319 is left without a name here; P_AddModTableRows later writes "SPED" into it, the
    // first of its fifty names.
    std::memset(sprite_names[319], 0, 5);
    // The free states are zeroed completely, so their tics are 0 and not the -1 of the static
    // defaults. The bound 2120 is the first state of mod_state_runs, and the two have to move
    // together.
    for (int s = NUMSTATICSTATES; s < 2120; s++)
        state_table[s] = {};
    // Same default as for the static types, up to 372, just below the first number in
    // mod_type_rows.
    for (int t = NUMSTATICTYPES; t < 373; t++) {
        mobjtype_table[t] = {};
        mobjtype_table[t].doomednum = -1;
    }
}

// The position fixes the sprite number: entry 0 is sprite 319 and entry 49 is 368, so inserting a
// name shifts all those after it. The state runs name their sprites by text, but code or scripts
// that use numbers depend on this order. The size 50 is repeated in the loop of P_AddModTableRows.
static const char *const mod_sprite_names[50] = {
    "SPED", "FLYM", "POWR", "DEVL", "ANGE", "ATTV", "RNDM", "KTEX", "MSTR", "SHEL", // 319..328
    "RSHL", "NANA", "PEEL", "FAKE", "FAIK", "BOOM", "BOMB", "SHL2", "SRTV", "GRTV", // 329..338
    "RINV", "YLBX", "TION", "RTEX", "BUNY", "MNKY", "EGLE", "CHKN", "PIGY", "SEEL", // 339..348
    "PNGN", "TEDY", "TRTL", "FLAG", "PALM", "CHES", "CHIP", "BRDY", "HEDG", "SPRZ", // 349..358
    "TWEE", "HYDR", "FANQ", "TRUB", "VEMO", "SNIF", "FOLT", "KELV", "DARO", "FLTH", // 359..368
};

// first, last, sprite, frame, tics, action, var1, var2, next of the last
static const staterun_t mod_state_runs[] = {
    // the player's body
    {2120, 2120, "PLRN", 0, 1, ACT_NONE, 0, 0, 2120}, // standing
    {2121, 2128, "PLRN", 1, 4, ACT_NONE, 0, 0, 2121}, // walking
    {2129, 2132, "PLRN", 9, 4, ACT_NONE, 0, 0, 2129}, // running
    {2133, 2136, "PLRN", 13, 2, ACT_NONE, 0, 0, 2133},
    {2137, 2137, "PLRN", 17, -1, ACT_NONE, 0, 0, 2121},
    {2138, 2138, "PLRN", 18, -1, ACT_NONE, 0, 0, 0},
    {2139, 2146, "PLRN", 19, 2, ACT_NONE, 0, 0, 2139},
    {2147, 2147, "PLRN", 27, -1, ACT_NONE, 0, 0, 2120}, // pain
    {2148, 2148, "PLRN", 28, 8, ACT_FALL, 0, 0, 2149},  // death
    {2149, 2149, "PLRN", 29, 7, ACT_NONE, 0, 0, 2150},
    {2150, 2150, "PLRN", 30, -1, ACT_NONE, 0, 0, 0},
    {2151, 2151, "PLRN", 31, 4, ACT_NONE, 0, 0, 2151}, // super and Plorns-mode alternatives
    {2152, 2153, "PLRN", 32, 2, ACT_NONE, 0, 0, 2152},
    {2154, 2154, "PLRN", 34, -1, ACT_NONE, 0, 0, 2121},
    {2155, 2155, "PLRN", 35, -1, ACT_NONE, 0, 0, 0},
    {2156, 2157, "PLRN", 36, 1, ACT_NONE, 0, 0, 2156}, // kart-mode alternatives
    {2158, 2161, "PLRN", 38, 4, ACT_NONE, 0, 0, 2158},
    {2162, 2163, "PLRN", 42, 2, ACT_NONE, 0, 0, 2162},
    {2164, 2164, "PLRN", 44, 2, ACT_NONE, 0, 0, 2164},
    {2165, 2165, "PLRN", 45, -1, ACT_NONE, 0, 0, 0},
    {2166, 2166, "PLRN", 46, -1, ACT_NONE, 0, 0, 2156}, // kart pain
    {2167, 2167, "PLRN", 47, 8, ACT_FALL, 0, 0, 2168},  // kart death
    {2168, 2168, "PLRN", 48, 7, ACT_NONE, 0, 0, 2169},
    {2169, 2169, "PLRN", 49, -1, ACT_NONE, 0, 0, 0},
    {2170, 2170, "PLRN", 0, 1, ACT_NONE, 0, 0, 2170}, // plain game
    {2171, 2178, "PLRN", 1, 4, ACT_NONE, 0, 0, 2171},
    {2179, 2182, "PLRN", 9, 4, ACT_NONE, 0, 0, 2179}, // run cycle, halfrun 0
    {2183, 2186, "PLRN", 9, 4, ACT_NONE, 0, 0, 2183}, // halfrun 1
    {2187, 2192, "PLRN", 13, 2, ACT_NONE, 0, 0, 2187},
    {2193, 2196, "PLRN", 9, 4, ACT_NONE, 0, 0, 2193}, // halfrun 2
    {2197, 2200, "PLRN", 13, 2, ACT_NONE, 0, 0, 2197},
    {2201, 2207, "PLRN", 13, 2, ACT_NONE, 0, 0, 2201}, // other alternatives
    {2208, 2208, "PLRN", 18, -1, ACT_NONE, 0, 0, 0},
    {2209, 2210, "PLRN", 19, 2, ACT_NONE, 0, 0, 2209},
    {2211, 2211, "PLRN", 19, 2, ACT_NONE, 0, 0, 2211},
    {2212, 2217, "PLRN", 20, 2, ACT_NONE, 0, 0, 2212},
    {2218, 2229, "PLRN", 50, 2, ACT_NONE, 0, 0, 2218},
    {2230, 2230, "PLRN", 31, 1, ACT_NONE, 0, 0, 2230},
    {2231, 2231, "PLRN", 32, 4, ACT_NONE, 0, 0, 2231},
    {2232, 2232, "PLRN", 33, 2, ACT_NONE, 0, 0, 2232},
    {2233, 2234, "PLRN", 27, -1, ACT_NONE, 0, 0, 2170}, // pain
    {2235, 2235, "PLRN", 28, 8, ACT_FALL, 0, 0, 2236},
    {2236, 2236, "PLRN", 29, 7, ACT_NONE, 0, 0, 2237},
    {2237, 2237, "PLRN", 30, -1, ACT_NONE, 0, 0, 0},
    // further player frames, two-state loops
    {2238, 2238, "PLRN", 0, -1, ACT_NONE, 0, 0, 2239},
    {2239, 2239, "PLRN", 1, -1, ACT_NONE, 0, 0, 2238},
    {2240, 2241, "PLRN", 2, 1, ACT_NONE, 0, 0, 2240},
    {2242, 2243, "PLRN", 4, 1, ACT_NONE, 0, 0, 2242},
    {2244, 2245, "PLRN", 6, 1, ACT_NONE, 0, 0, 2244},
    {2246, 2247, "PLRN", 8, 1, ACT_NONE, 0, 0, 2246},
    {2248, 2249, "PLRN", 10, 1, ACT_NONE, 0, 0, 2248},
    {2250, 2251, "PLRN", 12, 1, ACT_NONE, 0, 0, 2250},
    {2252, 2253, "PLRN", 14, 1, ACT_NONE, 0, 0, 2252},
    {2254, 2255, "PLRN", 16, 1, ACT_NONE, 0, 0, 2254},
    {2256, 2257, "PLRN", 18, 1, ACT_NONE, 0, 0, 2256},
    // scenery loops
    {2258, 2261, "SPED", 0, 4, ACT_NONE, 0, 0, 2258},
    {2262, 2265, "FLYM", 0, 4, ACT_NONE, 0, 0, 2262},
    {2266, 2269, "POWR", 0, 4, ACT_NONE, 0, 0, 2266},
    {2270, 2273, "FLAM", 0, 3, ACT_NONE, 0, 0, 2270},
    {2274, 2274, "DEVL", 0, -1, ACT_NONE, 0, 0, 2274},
    {2275, 2275, "ANGE", 0, -1, ACT_NONE, 0, 0, 2275},
    // item boxes: picture and flicker, then pop, power and vanish
    {2276, 2276, "ATTV", 0, 2, ACT_NONE, 0, 0, 2277},
    {2277, 2277, "KTEX", 0, 1, ACT_NONE, 0, 0, 2276},
    {2278, 2278, "ATTV", 1, 18, ACT_MONITORPOP, 0, 0, 2279},
    {2279, 2279, "ATTV", 1, 18, ACT_AIRBOX, 0, 0, S_VANISH},
    {2280, 2280, "RNDM", 0, 2, ACT_NONE, 0, 0, 2281}, // random box
    {2281, 2281, "RTEX", 0, 1, ACT_NONE, 0, 0, 2280},
    {2282, 2282, "RNDM", 1, 1, ACT_ITEMPOP, 0, 0, S_VANISH},
    {2283, 2283, "MSTR", 0, 2, ACT_NONE, 0, 0, 2284},
    {2284, 2284, "KTEX", 0, 1, ACT_NONE, 0, 0, 2283},
    {2285, 2285, "MSTR", 1, 18, ACT_MONITORPOP, 0, 0, 2286},
    {2286, 2286, "MSTR", 1, 18, ACT_INVINCIBILITY, 0, 0, S_VANISH},
    {2287, 2287, "SHEL", 0, 2, ACT_NONE, 0, 0, 2288},
    {2288, 2288, "KTEX", 0, 1, ACT_NONE, 0, 0, 2287},
    {2289, 2289, "SHEL", 1, 18, ACT_MONITORPOP, 0, 0, 2290},
    {2290, 2290, "SHEL", 1, 18, ACT_JUMPSHIELD, 0, 0, S_VANISH},
    {2291, 2291, "RSHL", 0, 2, ACT_NONE, 0, 0, 2292},
    {2292, 2292, "KTEX", 0, 1, ACT_NONE, 0, 0, 2291},
    {2293, 2293, "RSHL", 1, 18, ACT_MONITORPOP, 0, 0, 2294},
    {2294, 2294, "RSHL", 1, 18, ACT_RINGSHIELD, 0, 0, S_VANISH},
    {2295, 2295, "SRTV", 0, 2, ACT_NONE, 0, 0, 2296},
    {2296, 2296, "KTEX", 0, 1, ACT_NONE, 0, 0, 2295},
    {2297, 2297, "SRTV", 1, 18, ACT_MONITORPOP, 0, 0, 2298},
    {2298, 2298, "SRTV", 1, 18, ACT_FIRESHIELD, 0, 0, S_VANISH},
    {2299, 2299, "GRTV", 0, 2, ACT_NONE, 0, 0, 2300},
    {2300, 2300, "RTEX", 0, 1, ACT_NONE, 0, 0, 2299},
    {2301, 2301, "GRTV", 1, 18, ACT_MONITORPOP, 0, 0, 2302},
    {2302, 2302, "GRTV", 1, 18, ACT_WATERSHIELD, 0, 0, S_VANISH},
    {2303, 2303, "TION", 0, -1, ACT_NONE, 0, 0, 2303},
    {2304, 2307, "PEEL", 0, 2, ACT_NONE, 0, 0, 2304}, // placed hazard
    {2308, 2308, "PEEL", 4, 8, ACT_NONE, 0, 0, S_VANISH},
    {2309, 2309, "BOOM", 0, 2, ACT_NONE, 0, 0, 2310},
    {2310, 2310, "RTEX", 0, 1, ACT_NONE, 0, 0, 2309},
    {2311, 2311, "BOOM", 1, 18, ACT_MONITORPOP, 0, 0, 2312},
    {2312, 2312, "BOOM", 1, 18, ACT_BOMBSHIELD, 0, 0, S_VANISH},
    {2313, 2316, "FAIK", 0, 2, ACT_NONE, 0, 0, 2313}, // placed hazard
    {2317, 2317, "FAIK", 4, 8, ACT_NONE, 0, 0, S_VANISH},
    {2318, 2318, "NANA", 0, 2, ACT_NONE, 0, 0, 2319},
    {2319, 2319, "RTEX", 0, 1, ACT_NONE, 0, 0, 2318},
    {2320, 2320, "NANA", 1, 18, ACT_MONITORPOP, 0, 0, 2321},
    {2321, 2321, "NANA", 1, 18, ACT_RINGBOX, 0, 0, S_VANISH},
    {2322, 2322, "FAKE", 0, 2, ACT_NONE, 0, 0, 2323},
    {2323, 2323, "RTEX", 0, 1, ACT_NONE, 0, 0, 2322},
    {2324, 2324, "FAKE", 1, 18, ACT_MONITORPOP, 0, 0, 2325},
    {2325, 2325, "FAKE", 1, 18, ACT_SUPERSNEAKERS, 0, 0, S_VANISH},
    // icons that rise from popped capsules and kart boxes, one state each
    // giving its item (entered from the icon's spawn state 1194..1205)
    {2326, 2326, "ATTV", 2, 18, ACT_AIRBOX, 0, 0, S_VANISH},        // 380 air tank
    {2327, 2327, "ATTV", 3, 18, ACT_INVINCIBILITY, 0, 0, S_VANISH}, // 387 star
    {2328, 2328, "MSTR", 2, 18, ACT_SUPERSNEAKERS, 0, 0, S_VANISH}, // 389 mushroom
    {2329, 2329, "MSTR", 3, 18, ACT_RINGBOX, 0, 0, S_VANISH},       // 412 super ring
    {2330, 2330, "SHEL", 2, 18, ACT_JUMPSHIELD, 0, 0, S_VANISH},    // 391 shell
    {2331, 2331, "SHEL", 3, 18, ACT_RINGBOX, 0, 0, S_VANISH},       // 414 silver ring
    {2332, 2332, "RSHL", 2, 18, ACT_RINGSHIELD, 0, 0, S_VANISH},    // 393 red shell
    {2333, 2333, "RSHL", 3, 18, ACT_BOMBSHIELD, 0, 0, S_VANISH},    // 401 bomb
    {2334, 2334, "SRTV", 2, 18, ACT_FIRESHIELD, 0, 0, S_VANISH},    // 395 banana
    {2335, 2335, "SRTV", 3, 18, ACT_FIRESHIELD, 0, 0, S_VANISH},    // 420 fire capsule
    {2336, 2336, "RINV", 0, 18, ACT_WATERSHIELD, 0, 0, S_VANISH},   // 398 fake item
    {2337, 2337, "RINV", 1, 18, ACT_INVINCIBILITY, 0, 0, S_VANISH}, // 418 invincibility
    // 2338..2341 stay zero
    // kart-mode items riding behind their holder
    {2342, 2343, "FAIK", 0, 1, ACT_KARTITEMS, 0, 0, 2342},
    {2344, 2345, "BOMB", 0, 1, ACT_KARTITEMS, 0, 0, 2344},
    {2346, 2347, "PEEL", 0, 1, ACT_KARTITEMS, 0, 0, 2346},
    {2348, 2351, "SHLL", 0, 1, ACT_KARTITEMS, 0, 0, 2348},
    {2352, 2355, "SHL2", 0, 1, ACT_KARTITEMS, 0, 0, 2352},
    {2356, 2356, "DISS", 0, -1, ACT_NONE, 0, 0, 0}, // Plorns-mode end state of type 55
    // dropped bomb: armed loop, then the blast into the explosion
    {2357, 2358, "BOMB", 0, 1, ACT_MINEARMED, 0, 0, 2357},
    {2359, 2359, "DISS", 0, 1, ACT_BOMBBLAST, 74, 0, 603},
    // random capsule picture and its sparkle
    {2360, 2360, "RNDM", 2, 2, ACT_NONE, 0, 0, 2361},
    {2361, 2361, "RTEX", 0, 1, ACT_NONE, 0, 0, 2360},
    {2362, 2365, "RTEX", 1, 2, ACT_NONE, 0, 0, 2366},
    {2366, 2366, "RTEX", 5, -1, ACT_NONE, 0, 0, 0},
    {2367, 2367, "DISS", 0, -1, ACT_NONE, 0, 0, 0},
    {2368, 2368, "TNT1", 0, 1, ACT_LOOK, 1, 0, 2368},
    {2369, 2369, "TNT1", 0, 1, ACT_FACETARGET, 0, 0, 2369},
    // animals
    {2370, 2372, "BUNY", 0, 2, ACT_MOUSETHINK, 0, 0, 2370},
    {2373, 2375, "MNKY", 0, 2, ACT_MOUSETHINK, 0, 0, 2373},
    {2376, 2378, "PIGY", 0, 2, ACT_MOUSETHINK, 0, 0, 2376},
    {2379, 2381, "SEEL", 0, 2, ACT_MOUSETHINK, 0, 0, 2379},
    {2382, 2384, "TEDY", 0, 2, ACT_MOUSETHINK, 0, 0, 2382},
    {2385, 2387, "TRTL", 0, 2, ACT_MOUSETHINK, 0, 0, 2385},
    {2388, 2391, "EGLE", 0, 2, ACT_CHASE, 0, 0, 2388},
    {2392, 2392, "CHKN", 0, 64, ACT_NONE, 0, 0, 2393},
    {2393, 2393, "CHKN", 1, 2, ACT_BUNNYHOP, 6, 3, 2394},
    {2394, 2394, "CHKN", 2, 2, ACT_CHASE, 0, 0, 2393},
    {2395, 2395, "PNGN", 0, 64, ACT_NONE, 0, 0, 2396},
    {2396, 2396, "PNGN", 1, 2, ACT_BUNNYHOP, 6, 3, 2397},
    {2397, 2397, "PNGN", 2, 2, ACT_CHASE, 0, 0, 2396},
    {2398, 2400, "TION", 1, 3, ACT_NONE, 0, 0, 0},
    // random capsule, turret, yellow box
    {2401, 2401, "RINV", 1, 2, ACT_NONE, 0, 0, 2402},
    {2402, 2402, "RTEX", 0, 1, ACT_NONE, 0, 0, 2401},
    {2403, 2403, "RINV", 2, 1, ACT_CAPSULEPOP, 0, 0, S_VANISH},
    {2404, 2404, "TRET", FF_FULLBRIGHT, 35, ACT_TURRETSTOP, 0, 0, 2405},
    {2405, 2405, "TRET", FF_FULLBRIGHT, 35, ACT_TURRETFIRE, 0, 0, 2405},
    {2406, 2406, "YLBX", 0, 2, ACT_NONE, 0, 0, 2407},
    {2407, 2407, "KTEX", 0, 1, ACT_NONE, 0, 0, 2406},
    {2408, 2408, "YLBX", 1, 18, ACT_MONITORPOP, 0, 0, 2409},
    {2409, 2409, "YLBX", 1, 18, ACT_RINGSHIELD, 0, 0, S_VANISH},
    // scenery and enemies
    {2410, 2410, "FLAG", 0, -1, ACT_NONE, 0, 0, 2410},
    {2411, 2411, "PALM", 0, -1, ACT_NONE, 0, 0, 2411},
    {2412, 2419, "CHES", 0, 2, ACT_CHEESENCHIPS, 1, 0, 2412},
    {2420, 2427, "CHIP", 0, 2, ACT_CHEESENCHIPS, 2, 0, 2420},
    {2428, 2435, "BRDY", 0, 2, ACT_CHEESENCHIPS, 3, 0, 2428},
    {2436, 2443, "HEDG", 0, 4, ACT_NONE, 0, 0, 2436},
    {2444, 2447, "SHL2", 0, 2, ACT_THROWNRING, 0, 0, 2444}, // thrown shell
    {2448, 2451, "SHL2", 4, 2, ACT_NONE, 0, 0, 0},
    {2452, 2452, "SPRZ", 0, -1, ACT_NONE, 0, 0, 2452}, // spring at rest
    {2453, 2455, "SPRZ", 1, 2, ACT_NONE, 0, 0, 2456},
    {2456, 2456, "SPRZ", 4, 2, ACT_PAIN, 0, 0, 2452},
    {2457, 2458, "BUS2", 0, -1, ACT_NONE, 0, 0, 0},
    {2459, 2460, "TWEE", 0, -1, ACT_NONE, 0, 0, 0},
    {2461, 2462, "HYDR", 0, -1, ACT_NONE, 0, 0, 0},
    {2463, 2463, "PODK", 1, 20, ACT_BUNNYHOP, 7, 0, 1169},
    {2464, 2465, "FANQ", 0, 20, ACT_BUNNYHOP, 7, 0, 2464},
    {2466, 2467, "TRUB", 0, 20, ACT_BUNNYHOP, 7, 0, 2466},
    {2468, 2469, "VEMO", 0, 20, ACT_BUNNYHOP, 7, 0, 2468},
    {2470, 2471, "SNIF", 0, 20, ACT_BUNNYHOP, 7, 0, 2470},
    {2472, 2475, "FOLT", 0, 4, ACT_NONE, 0, 0, 2472},
    {2476, 2479, "KELV", 0, 4, ACT_NONE, 0, 0, 2476},
    {2480, 2480, "DARO", 0, -1, ACT_NONE, 0, 0, 2480},
    {2481, 2481, "FLTH", 0, -1, ACT_NONE, 0, 0, 2481},
};

// Shared by the item box and capsule rows below, from 379 to 419, so a change here alters them
// together.
constexpr uint32_t CAPSULE_FLAGS = OF_ITEMBOX | OF_DAMAGEABLE | OF_BLOCKING;
// Types 423 to 425 spell out 0x2001210, which is this value without the 0x8000 bit, so a change
// here doesn't reach them.
constexpr uint32_t ICON_FLAGS =
    0x2009210; // scenery, riser, passes through, weightless, no blockmap
// Given to types 402 to 410. Type 404, the one whose states use the EGLE sprite, adds OF_HOVERS
// and OF_WEIGHTLESS to it.
constexpr uint32_t ANIMAL_FLAGS = 0x40000000;

// Each row names its own number, so the order of the rows doesn't matter to P_WriteTypeRow, but
// the designated members must follow their declaration order. Members left out take the defaults
// of typerow_t. A box row with an icon stores the icon's type number in damage: 379 holds 380, the
// row after it, and 411 holds 412. In the icon rows the same member holds 62 * U, so its meaning
// depends on the type. Renumbering an icon means changing its box as well.
static const typerow_t mod_type_rows[] = {
    {.number = 373, .doomednum = 300, .spawnstate = 2258, .flags = OF_SCENERY | OF_PASSTHROUGH},
    {.number = 374, .doomednum = 301, .spawnstate = 2262, .flags = OF_SCENERY | OF_PASSTHROUGH},
    {.number = 375, .doomednum = 302, .spawnstate = 2266, .flags = OF_SCENERY | OF_PASSTHROUGH},
    {.number = 376,
     .doomednum = 303,
     .spawnstate = 2270,
     .radius = 8 * U,
     .height = 32 * U,
     .flags = OF_FIERY | OF_WEIGHTLESS | OF_TOUCHABLE},
    {.number = 377, .doomednum = 306, .spawnstate = 2274, .flags = OF_BLOCKING},
    {.number = 378, .doomednum = 307, .spawnstate = 2275, .flags = OF_BLOCKING},
    {.number = 379,
     .doomednum = 308,
     .spawnstate = 2276,
     .spawnhealth = 1,
     .painstate = 2276,
     .deathstate = 2278,
     .deathsound = 22,
     .speed = 0x1A0,
     .height = 32 * U,
     .damage = 380,
     .flags = CAPSULE_FLAGS},
    {.number = 380,
     .spawnstate = 1194,
     .seesound = 134,
     .reactiontime = 10,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = ICON_FLAGS},
    {.number = 381,
     .doomednum = 304,
     .spawnstate = 373,
     .seestate = 374,
     .painsound = 25,
     .speed = 24 * U,
     .height = 16 * U,
     .damage = 48 * U,
     .flags = OF_SPRINGY | OF_BLOCKING},
    {.number = 382,
     .doomednum = 309,
     .spawnstate = 373,
     .seestate = 374,
     .painsound = 25,
     .speed = 20 * U,
     .height = 16 * U,
     .damage = 16 * U,
     .flags = OF_SPRINGY | OF_BLOCKING},
    {.number = 383,
     .doomednum = 310,
     .spawnstate = 373,
     .seestate = 374,
     .painsound = 25,
     .speed = 24 * U,
     .height = 16 * U,
     .damage = 32 * U,
     .flags = OF_SPRINGY | OF_BLOCKING},
    {.number = 384,
     .doomednum = 311,
     .spawnstate = 2280,
     .spawnhealth = 1,
     .painstate = 2280,
     .deathstate = 2282,
     .deathsound = 22,
     .speed = 0x1A0,
     .height = 32 * U,
     .flags = CAPSULE_FLAGS},
    {.number = 385, .spawnstate = 2362, .flags = OF_PASSTHROUGH},
    // kart item boxes, each followed by its icon
    {.number = 386,
     .spawnstate = 2299,
     .spawnhealth = 1,
     .painstate = 2299,
     .deathstate = 2301,
     .deathsound = 22,
     .speed = 0x181,
     .height = 32 * U,
     .damage = 387,
     .flags = CAPSULE_FLAGS},
    {.number = 387,
     .spawnstate = 1195,
     .reactiontime = 10,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = ICON_FLAGS},
    {.number = 388,
     .spawnstate = 2309,
     .spawnhealth = 1,
     .painstate = 2309,
     .deathstate = 2311,
     .deathsound = 22,
     .speed = 0x181,
     .height = 32 * U,
     .damage = 389,
     .flags = CAPSULE_FLAGS},
    {.number = 389,
     .spawnstate = 1196,
     .reactiontime = 10,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = ICON_FLAGS},
    {.number = 390,
     .spawnstate = 2318,
     .spawnhealth = 1,
     .painstate = 2318,
     .deathstate = 2320,
     .deathsound = 22,
     .speed = 0x181,
     .height = 32 * U,
     .damage = 391,
     .flags = CAPSULE_FLAGS},
    {.number = 391,
     .spawnstate = 1198,
     .reactiontime = 10,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = ICON_FLAGS},
    {.number = 392,
     .spawnstate = 2322,
     .spawnhealth = 1,
     .painstate = 2322,
     .deathstate = 2324,
     .deathsound = 22,
     .speed = 0x181,
     .height = 32 * U,
     .damage = 393,
     .flags = CAPSULE_FLAGS},
    {.number = 393,
     .spawnstate = 1200,
     .reactiontime = 10,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = ICON_FLAGS},
    {.number = 394,
     .spawnstate = 2280,
     .spawnhealth = 1,
     .painstate = 2280,
     .deathstate = 2282,
     .deathsound = 22,
     .speed = 0x181,
     .height = 32 * U,
     .damage = 395,
     .flags = CAPSULE_FLAGS},
    {.number = 395,
     .spawnstate = 1202,
     .reactiontime = 10,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = ICON_FLAGS},
    {.number = 396,
     .doomednum = 312,
     .spawnstate = 2304,
     .deathstate = 2308,
     .damage = 1,
     .flags = OF_PROJECTILE | OF_DAMAGEABLE | OF_TOUCHABLE},
    {.number = 397,
     .spawnstate = 2401,
     .spawnhealth = 1,
     .painstate = 2401,
     .deathstate = 2403,
     .deathsound = 22,
     .speed = 0x181,
     .height = 32 * U,
     .damage = 398,
     .flags = CAPSULE_FLAGS},
    {.number = 398,
     .spawnstate = 1204,
     .reactiontime = 10,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = ICON_FLAGS},
    {.number = 399,
     .doomednum = 313,
     .spawnstate = 2313,
     .deathstate = 2317,
     .damage = 1,
     .flags = OF_PROJECTILE | OF_DAMAGEABLE | OF_TOUCHABLE},
    {.number = 400,
     .spawnstate = 2406,
     .spawnhealth = 1,
     .painstate = 2406,
     .deathstate = 2408,
     .deathsound = 22,
     .speed = 0x181,
     .height = 32 * U,
     .damage = 401,
     .flags = CAPSULE_FLAGS},
    {.number = 401,
     .spawnstate = 1201,
     .reactiontime = 10,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = ICON_FLAGS},
    // animals
    {.number = 402, .spawnstate = 2370, .speed = 15 * U, .mass = 16, .flags = ANIMAL_FLAGS},
    {.number = 403, .spawnstate = 2373, .speed = 8, .mass = 16, .flags = ANIMAL_FLAGS},
    {.number = 404,
     .spawnstate = 2388,
     .speed = 5 * U,
     .mass = 16,
     .flags = ANIMAL_FLAGS | OF_HOVERS | OF_WEIGHTLESS},
    {.number = 405, .spawnstate = 2392, .speed = 2 * U, .mass = 16, .flags = ANIMAL_FLAGS},
    {.number = 406, .spawnstate = 2376, .speed = 15 * U, .mass = 16, .flags = ANIMAL_FLAGS},
    {.number = 407, .spawnstate = 2379, .speed = 8, .mass = 16, .flags = ANIMAL_FLAGS},
    {.number = 408, .spawnstate = 2395, .speed = 2 * U, .mass = 16, .flags = ANIMAL_FLAGS},
    {.number = 409, .spawnstate = 2382, .speed = 5 * U, .mass = 16, .flags = ANIMAL_FLAGS},
    {.number = 410, .spawnstate = 2385, .speed = 2 * U, .mass = 16, .flags = ANIMAL_FLAGS},
    // capsules and their icons
    {.number = 411,
     .doomednum = 314,
     .spawnstate = 2283,
     .spawnhealth = 1,
     .painstate = 2283,
     .deathstate = 2285,
     .deathsound = 22,
     .speed = 0x1A0,
     .height = 32 * U,
     .damage = 412,
     .flags = CAPSULE_FLAGS},
    {.number = 412,
     .spawnstate = 1197,
     .seesound = 23,
     .reactiontime = 10,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = ICON_FLAGS},
    {.number = 413,
     .doomednum = 315,
     .spawnstate = 2287,
     .spawnhealth = 1,
     .painstate = 2287,
     .deathstate = 2289,
     .deathsound = 22,
     .speed = 0x1A0,
     .height = 32 * U,
     .damage = 414,
     .flags = CAPSULE_FLAGS},
    {.number = 414,
     .spawnstate = 1199,
     .seesound = 23,
     .reactiontime = 25,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = ICON_FLAGS},
    {.number = 415,
     .doomednum = 316,
     .spawnstate = 2401,
     .spawnhealth = 1,
     .painstate = 2401,
     .deathstate = 2403,
     .deathsound = 22,
     .speed = 0x1A0,
     .height = 32 * U,
     .flags = CAPSULE_FLAGS},
    {.number = 416, .spawnstate = 2362, .flags = OF_PASSTHROUGH},
    {.number = 417,
     .doomednum = 305,
     .spawnstate = 2291,
     .spawnhealth = 1,
     .painstate = 2291,
     .deathstate = 2293,
     .deathsound = 22,
     .speed = 0x1A0,
     .height = 32 * U,
     .damage = 418,
     .flags = CAPSULE_FLAGS},
    {.number = 418,
     .spawnstate = 1205,
     .reactiontime = 25,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = ICON_FLAGS},
    {.number = 419,
     .doomednum = 317,
     .spawnstate = 2295,
     .spawnhealth = 1,
     .painstate = 2295,
     .deathstate = 2297,
     .deathsound = 22,
     .speed = 0x1A0,
     .height = 32 * U,
     .damage = 420,
     .flags = CAPSULE_FLAGS},
    {.number = 420,
     .spawnstate = 1203,
     .seesound = 34,
     .reactiontime = 25,
     .speed = 2 * U,
     .radius = 8 * U,
     .height = 14 * U,
     .damage = 62 * U,
     .flags = ICON_FLAGS},
    // scenery
    {.number = 421, .doomednum = 318, .spawnstate = 2410, .flags = OF_SCENERY},
    {.number = 422, .doomednum = 319, .spawnstate = 2411, .flags = OF_SCENERY},
    {.number = 423, .spawnstate = 2412, .radius = 64 * U, .height = 64 * U, .flags = 0x2001210},
    {.number = 424, .spawnstate = 2420, .radius = 64 * U, .height = 64 * U, .flags = 0x2001210},
    {.number = 425, .spawnstate = 2428, .radius = 64 * U, .height = 64 * U, .flags = 0x2001210},
    {.number = 426, .doomednum = 320, .spawnstate = 2436, .flags = OF_SCENERY},
    {.number = 427,
     .spawnstate = 2444,
     .deathstate = 2448,
     .speed = 90 * U,
     .radius = 8 * U,
     .height = 16 * U,
     .damage = 1,
     .flags = (15u << OF_COLORSHIFT) | OF_NOBLOCKLINK}, // thrown shell
    {.number = 428,
     .doomednum = 321,
     .spawnstate = 2452,
     .seestate = 2453,
     .radius = 20 * U,
     .height = 16 * U,
     .damage = 20 * U,
     .flags = OF_SPRINGY | OF_WEIGHTLESS | OF_BLOCKING},
    {.number = 429, .doomednum = 322, .spawnstate = 2457, .flags = OF_SCENERY},
    {.number = 430,
     .doomednum = 323,
     .radius = 1 * U,
     .height = 2 * U,
     .flags = OF_NOSECTORLINK | OF_NOBLOCKLINK | OF_WEIGHTLESS | OF_PASSTHROUGH}, // waypoint
    {.number = 431,
     .spawnstate = 2357,
     .painchance = 128 * U,
     .deathstate = 2359,
     .height = 24 * U,
     .mass = 245,
     .damage = 1,
     .activesound = 1758}, // dropped bomb
    {.number = 432, .spawnstate = 603, .radius = 2 * U, .height = 4 * U},
    {.number = 433, .doomednum = 328, .spawnstate = 2459, .flags = OF_SCENERY},
    {.number = 434, .doomednum = 329, .spawnstate = 2461, .flags = OF_SCENERY},
    {.number = 435, .doomednum = 330, .spawnstate = 2464, .flags = OF_FOE | OF_DAMAGEABLE},
    {.number = 436, .doomednum = 331, .spawnstate = 2466, .flags = OF_FOE | OF_DAMAGEABLE},
    {.number = 437, .doomednum = 332, .spawnstate = 2468, .flags = OF_FOE | OF_DAMAGEABLE},
    {.number = 438, .doomednum = 333, .spawnstate = 2470, .flags = OF_FOE | OF_DAMAGEABLE},
    {.number = 439, .doomednum = 324, .spawnstate = 2472, .flags = OF_SCENERY},
    {.number = 440, .doomednum = 325, .spawnstate = 2476, .flags = OF_SCENERY},
    {.number = 441, .doomednum = 326, .spawnstate = 2480, .flags = OF_SCENERY},
    {.number = 442, .doomednum = 327, .spawnstate = 2481, .flags = OF_SCENERY},
};

// Sounds 1738..1759: name, singular, priority, flags.
struct soundrow_t {
    const char *name;
    // The rows below are filled by position: {"popr", 0, 127, 8} has singular 0, priority 127 and
    // flags 8.
    int32_t singular, priority, flags;
};
// The position gives the sound number, so new sounds belong at the end. Entry 20, "bomb", is sound
// 1758, the number that type 431 uses as its activesound; an insertion before it would make that
// type play another sound.
static const soundrow_t mod_sound_rows[] = {
    {"boop", 1, 64, 0},   {"beep", 1, 64, 0},    {"menu2", 1, 1, 0},   {"grind", 0, 1, 0},
    {"boost", 0, 1, 0},   {"lvlup", 0, 1, 0},    {"board", 0, 48, 8},  {"bike", 0, 48, 8},
    {"kart1", 0, 48, 16}, {"kart2", 0, 48, 16},  {"kart3", 0, 48, 16}, {"jump2", 0, 60, 0},
    {"skate", 0, 48, 16}, {"bounce", 0, 48, 16}, {"sfloat", 0, 60, 0}, {"sfall", 0, 60, 0},
    {"popr", 0, 127, 8},  {"bmper2", 0, 127, 0}, {"pulpul", 0, 64, 0}, {"mlap", 1, 64, 0},
    {"bomb", 1, 64, 0},   {"dwnind", 1, 64, 0},
};
constexpr int FIRST_MOD_SOUND = 1738;
// 1738 plus the 22 rows gives 1760. Adding a row without raising NUMSFX stops the build, instead
// of letting the copy loop run past the last sound number.
static_assert(FIRST_MOD_SOUND + std::size(mod_sound_rows) == NUMSFX);

// Music slots 1050..1054.
static const char *const mod_music_names[] = {"mfin", "rfin", "menu", "opmenu", "ngguu"};
constexpr int FIRST_MOD_MUSIC = 1050;
// The same guard for music: 1050 plus 5 names must equal NUMMUSIC, so the names fill the slots up
// to the last one.
static_assert(FIRST_MOD_MUSIC + std::size(mod_music_names) == NUMMUSIC);

// Declared ahead because P_AddModTableRows calls it, while its definition stands below with the
// table of ranges.
static void P_ApplyTranslucencyLevels();

// Writes the added sounds, music, sprite names, states and types, and finishes with the
// translucency levels. It expects the static rows and names to be in place, since some runs use
// static sprites such as "SHLL" or "PODK". Running it again gives the same result, because each
// step overwrites its slots and adds nothing to them.
void P_AddModTableRows()
{
    for (size_t i = 0; i < std::size(mod_sound_rows); i++) {
        const soundrow_t &row = mod_sound_rows[i];
        sfxrecord_t &s = sfx_table[FIRST_MOD_SOUND + i];
        // Entry 0 serves as the template: members that the rows don't mention are taken from it,
        // then the four known ones are replaced. The copy has to come first or it would undo them.
        s = sfx_table[0];
        s.name = row.name;
        s.singular = row.singular;
        s.priority = row.priority;
        s.flags = row.flags;
    }
    for (size_t i = 0; i < std::size(mod_music_names); i++) {
        musicslot_t &m = music_table[FIRST_MOD_MUSIC + i];
        // Only the name differs from music slot 0; whatever else that slot holds is taken over.
        m = music_table[0];
        m.name = mod_music_names[i];
    }
    // Must stand before the state runs. If the runs came first, P_WriteStateRun wouldn't find
    // "SPED" or "KTEX" and would give those states SPR_DISS.
    for (int i = 0; i < 50; i++)
        P_SetSpriteName(319 + i, mod_sprite_names[i]);
    // Touches only the state numbers listed in the runs; 2338 to 2341 are in none of them and keep
    // what they held.
    for (const staterun_t &run : mod_state_runs)
        P_WriteStateRun(run);
    for (const typerow_t &row : mod_type_rows)
        P_WriteTypeRow(row);
    // The shipped look is translucency On, so the backups hold the levels.
    P_ApplyTranslucencyLevels();
}

// Takes a copy of the three live tables as they are now and replaces the previous one. The call
// belongs after the rows are written and before anything that a later restore should undo, because
// changes already made become part of the backup.
void P_BackupObjectTables()
{
    std::memcpy(backup_sprite_names, sprite_names, sizeof sprite_names);
    std::memcpy(backup_states, state_table, sizeof state_table);
    std::memcpy(backup_types, mobjtype_table, sizeof mobjtype_table);
}

// The mask picks the tables: 1 for sprite names, 2 for states, 4 for object types. The bits
// combine, so 6 restores states and types and leaves the names alone, 7 restores all three, and 0
// does nothing.
void P_RestoreObjectTables(int mask)
{
    if (mask & 1)
        std::memcpy(sprite_names, backup_sprite_names, sizeof sprite_names);
    // The frame words come back with the translucency levels they had at backup time, whatever
    // cv_translucency holds now. P_TranslucencyChanged brings the listed states in line with the
    // setting again.
    if (mask & 2)
        std::memcpy(state_table, backup_states, sizeof state_table);
    if (mask & 4)
        std::memcpy(mobjtype_table, backup_types, sizeof mobjtype_table);
}

// Sets the translucency level in the frame words of the states first..last, both included, and
// leaves their frame numbers and other flag bits alone. While translucency_clear_only is set, it
// removes the level and ignores the argument.
void P_SetStateTranslucency(int first, int last, int level)
{
    // A missing or reversed end means a single state: (210, 0, 2) and (210, 200, 2) both change
    // state 210 only.
    if (last <= 0 || last < first)
        last = first;
    for (int s = first; s <= last; s++) {
        // Numbers outside the table are skipped one by one, so a range that hangs over either end
        // still changes the states inside it.
        if (s < 0 || s >= NUMSTATES)
            continue;
        // The old level has to go first because the new one is added and not or-ed in; without
        // this, setting level 1 twice would leave level 2.
        state_table[s].frame &= ~FF_TRANSMASK;
        // The level isn't masked, so it must fit the bits of FF_TRANSMASK; a larger one would
        // carry into other bits of the frame word.
        if (!translucency_clear_only)
            state_table[s].frame += level << FF_TRANSSHIFT;
    }
}

// The translucent states and their levels.
static const int translucent_ranges[25][3] = {
    {204, 208, 1}, {209, 209, 1},   {210, 210, 2},   {211, 211, 3},   {454, 454, 1},
    {919, 922, 4}, {1114, 1127, 1}, {234, 241, 1},   {226, 233, 1},   {242, 249, 1},
    {258, 265, 1}, {250, 257, 1},   {2280, 2282, 1}, {2313, 2315, 1}, {2342, 2343, 1},
    {266, 269, 4}, {270, 273, 1},   {274, 277, 2},   {278, 281, 3},   {315, 316, 1},
    {317, 318, 1}, {319, 320, 1},   {445, 453, 1},   {565, 565, 1},   {639, 639, 1},
};

// Walks the ranges above, which don't overlap, so their order has no effect. Ranges such as
// 2280..2282 lie among the added states; this must therefore run after the state runs, which
// overwrite the whole frame word. It can be repeated freely, as each level is cleared before it is
// set.
static void P_ApplyTranslucencyLevels()
{
    for (const auto &r : translucent_ranges)
        P_SetStateTranslucency(r[0], r[1], r[2]);
}

// Brings the listed states in line with cv_translucency. With the value 0 they are all cleared to
// level 0, otherwise each range gets its own level back from the table. Levels given to states
// outside these ranges stay as they are in both cases.
void P_TranslucencyChanged()
{
    // The flag carries the choice down to P_SetStateTranslucency, so the same walk over the ranges
    // serves both settings.
    translucency_clear_only = cv_translucency.value == 0;
    P_ApplyTranslucencyLevels();
    // Put back at once so the flag covers only this pass; other callers of P_SetStateTranslucency
    // can then still set a level while the setting is Off.
    translucency_clear_only = false;
}

// The tables are program data: filled before anything runs, so code and tests
// that never go through the start-up sequence see the shipped contents. The
// start-up sequence writes the same rows again.
static const bool tables_filled = (P_PrepareFreeTableSlots(), P_AddModTableRows(), true);
