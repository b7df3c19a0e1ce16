/*
 * Binds action names and numbers to functions that act on a map object, checks the parameters a
 * state gives them, and carries out sound, flag, colour, spawn, movement, targeting and
 * state-choice actions. Parameters do not travel as arguments: the caller puts them in the shared
 * action_var1 and action_var2 just before the call, as A_DUALACTION does. Actions copy them into
 * locals first, because an action started from within another overwrites both. P_ActionVarsValid
 * can judge a whole state beforehand, yet the actions test states, types and sounds again when
 * they run and do nothing with a number outside its table.
 */
#include "play/p_action.h"
#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/m_random.h"
#include "core/tables.h"
#include "play/p_contact.h"
#include "play/p_level.h"
#include "play/p_lineexec.h"
#include "play/p_mobj.h"
#include "play/p_tick.h"
#include "play/p_user.h"
#include "render/r_main.h"
#include "sound/hw3_sound.h"
#include "sound/s_sound.h"

// A row's position is its action number in P_ActionForIndex, so inserting or moving a row
// renumbers those after it. The extra element leaves room for the closing null row.
const actionentry_t action_table[NUMNAMEDACTIONS + 1] = {
    {A_EXPLODE, "A_EXPLODE"},
    {A_PAIN, "A_PAIN"},
    {A_FALL, "A_FALL"},
    {A_MONITORPOP, "A_MONITORPOP"},
    {A_LOOK, "A_LOOK"},
    {A_CHASE, "A_CHASE"},
    {A_FACETARGET, "A_FACETARGET"},
    {A_SCREAM, "A_SCREAM"},
    {A_BOSSDEATH, "A_BOSSDEATH"},
    {A_CUSTOMPOWER, "A_CUSTOMPOWER"},
    {A_RINGSHIELD, "A_RINGSHIELD"},
    {A_RINGBOX, "A_RINGBOX"},
    {A_AIRBOX, "A_AIRBOX"},
    {A_ITEMPOP, "A_ITEMPOP"},
    {A_CAPSULEPOP, "A_CAPSULEPOP"},
    {A_KARTITEMS, "A_KARTITEMS"},
    {A_CHEESENCHIPS, "A_CHEESENCHIPS"},
    {A_INVINCIBILITY, "A_INVINCIBILITY"},
    {A_SUPERSNEAKERS, "A_SUPERSNEAKERS"},
    {A_BUNNYHOP, "A_BUNNYHOP"},
    {A_BUBBLESPAWN, "A_BUBBLESPAWN"},
    {A_BUBBLERISE, "A_BUBBLERISE"},
    {A_BUBBLECHECK, "A_BUBBLECHECK"},
    {A_EXTRALIFE, "A_EXTRALIFE"},
    {A_BOMBSHIELD, "A_BOMBSHIELD"},
    {A_JUMPSHIELD, "A_JUMPSHIELD"},
    {A_WATERSHIELD, "A_WATERSHIELD"},
    {A_FIRESHIELD, "A_FIRESHIELD"},
    {A_SCORERISE, "A_SCORERISE"},
    {A_ATTRACTCHASE, "A_ATTRACTCHASE"},
    {A_DROPMINE, "A_DROPMINE"},
    {A_FISHJUMP, "A_FISHJUMP"},
    {A_SIGNPLAYER, "A_SIGNPLAYER"},
    {A_THROWNRING, "A_THROWNRING"},
    {A_SETSOLIDSTEAM, "A_SETSOLIDSTEAM"},
    {A_UNSETSOLIDSTEAM, "A_UNSETSOLIDSTEAM"},
    {A_JETCHASE, "A_JETCHASE"},
    {A_JETBTHINK, "A_JETBTHINK"},
    {A_JETGTHINK, "A_JETGTHINK"},
    {A_JETGSHOOT, "A_JETGSHOOT"},
    {A_SHOOTBULLET, "A_SHOOTBULLET"},
    {A_MOUSETHINK, "A_MOUSETHINK"},
    {A_DETONCHASE, "A_DETONCHASE"},
    {A_CAPECHASE, "A_CAPECHASE"},
    {A_ROTATESPIKEBALL, "A_ROTATESPIKEBALL"},
    {A_SNOWBALL, "A_SNOWBALL"},
    {A_CRAWLACOMMANDERTHINK, "A_CRAWLACOMMANDERTHINK"},
    {A_SMOKETRAILER, "A_SMOKETRAILER"},
    {A_RINGEXPLODE, "A_RINGEXPLODE"},
    {A_MIXUP, "A_MIXUP"},
    {A_BOSSSCREAM, "A_BOSSSCREAM"},
    {A_INVINCIBLERIZE, "A_INVINCIBLERIZE"},
    {A_DEINVINCIBLERIZE, "A_DEINVINCIBLERIZE"},
    {A_BOSS2POGOSFX, "A_BOSS2POGOSFX"},
    {A_BOSSJETFUME, "A_BOSSJETFUME"},
    {A_DROVAKBOX, "A_DROVAKBOX"},
    {A_TURRETFIRE, "A_TURRETFIRE"},
    {A_SUPERTURRETFIRE, "A_SUPERTURRETFIRE"},
    {A_TURRETSTOP, "A_TURRETSTOP"},
    {A_SKIMCHASE, "A_SKIMCHASE"},
    {A_PUMAJUMP, "A_PUMAJUMP"},
    {A_1UPTHINKER, "A_1UPTHINKER"},
    {A_SKULLATTACK, "A_SKULLATTACK"},
    {A_CYBERATTACK, "A_CYBERATTACK"},
    {A_CYBERATTACK, "A_FIRESHOT"},
    {A_SUPERFIRESHOT, "A_SUPERFIRESHOT"},
    {A_SPARKFOLLOW, "A_SPARKFOLLOW"},
    {A_BUZZFLY, "A_BUZZFLY"},
    {A_SETREACTIONTIME, "A_SETREACTIONTIME"},
    {A_LINEDEFEXECUTE, "A_LINEDEFEXECUTE"},
    {A_PLAYSEESOUND, "A_PLAYSEESOUND"},
    {A_PLAYATTACKSOUND, "A_PLAYATTACKSOUND"},
    {A_PLAYACTIVESOUND, "A_PLAYACTIVESOUND"},
    {A_SPAWNOBJECTABSOLUTE, "A_SPAWNOBJECTABSOLUTE"},
    {A_SPAWNOBJECTRELATIVE, "A_SPAWNOBJECTRELATIVE"},
    {A_CHANGEANGLERELATIVE, "A_CHANGEANGLERELATIVE"},
    {A_CHANGEANGLEABSOLUTE, "A_CHANGEANGLEABSOLUTE"},
    {A_PLAYSOUND, "A_PLAYSOUND"},
    {A_FINDTARGET, "A_FINDTARGET"},
    {A_FINDTRACER, "A_FINDTRACER"},
    {A_SETTICS, "A_SETTICS"},
    {A_CHANGECOLORRELATIVE, "A_CHANGECOLORRELATIVE"},
    {A_CHANGECOLORABSOLUTE, "A_CHANGECOLORABSOLUTE"},
    {A_MOVERELATIVE, "A_MOVERELATIVE"},
    {A_MOVEABSOLUTE, "A_MOVEABSOLUTE"},
    {A_SETTARGETSTARGET, "A_SETTARGETSTARGET"},
    {A_SETOBJECTFLAGS, "A_SETOBJECTFLAGS"},
    {A_SETOBJECTFLAGS2, "A_SETOBJECTFLAGS2"},
    {A_RANDOMSTATE, "A_RANDOMSTATE"},
    {A_RANDOMSTATERANGE, "A_RANDOMSTATERANGE"},
    {A_DUALACTION, "A_DUALACTION"},
    {nullptr, "NONE"},
};

actionf_t P_ActionForIndex(int index)
{
    // The bound stops before NUMNAMEDACTIONS, which keeps the closing row out of reach as an
    // action number.
    if (index >= 0 && index < NUMNAMEDACTIONS)
        return action_table[index].action;
    // This number and the next stand for actions that have no name in the table, so they are
    // matched one by one. Other numbers give null, which A_DUALACTION treats as a state without an
    // action.
    if (index == ACT_MINEARMED)
        return P_MineArmedAction;
    if (index == ACT_BOMBBLAST)
        return P_BombBlastAction;
    return nullptr;
}

bool P_ValidState(int32_t state)
{
    return state >= 0 && state < NUMSTATES;
}

bool P_ValidType(int32_t type)
{
    return type >= 0 && type < NUMMOBJTYPES;
}

bool P_ValidSound(int32_t sound)
{
    // Zero passes here because it is a valid table index; P_TypeSound is the stricter test that
    // also refuses zero before playing.
    return sound >= 0 && sound < NUMSFX;
}

// Tells whether a state's two parameters point inside the tables its action will use them with.
// Actions absent from the list pass whatever their parameters are.
bool P_ActionVarsValid(const state_t &st)
{
    struct varcheck_t {
        actionf_t action;
        char var1, var2; // 's' state, 'f' sound, 't' type in the low 16 bits, 0 any
    };
    // An action that takes a state, sound or type number needs a row here, or its parameters go
    // unchecked. For A_RANDOMSTATERANGE two valid ends are enough, since the states between them
    // are then valid too.
    static const varcheck_t checks[] = {
        {A_RANDOMSTATE, 's', 's'},       {A_RANDOMSTATERANGE, 's', 's'},  {A_PLAYSOUND, 'f', 0},
        {A_SPAWNOBJECTABSOLUTE, 0, 't'}, {A_SPAWNOBJECTRELATIVE, 0, 't'}, {A_DUALACTION, 's', 's'},
    };
    auto fits = [](char kind, int32_t v) {
        switch (kind) {
        case 's':
            return P_ValidState(v);
        case 'f':
            return P_ValidSound(v);
        case 't':
            // Only the low half is the type; the upper half of the same parameter holds a height.
            // With 0x00100005 the type tested is 5 and the 16 above it is ignored.
            return P_ValidType(v & 0xFFFF);
        default:
            return true;
        }
    };
    // The first matching row decides, so a second row for the same action would have no effect.
    for (const varcheck_t &c : checks)
        if (st.action == c.action)
            return fits(c.var1, st.var1) && fits(c.var2, st.var2);
    return true;
}

// A sound of the object's type; zero (and anything outside the sound table) plays nothing.
static bool P_TypeSound(int32_t sound)
{
    return sound > 0 && P_ValidSound(sound);
}

// Enters a state named by a script parameter; one outside the table is ignored.
static void P_EnterScriptState(mobj_t *object, int32_t state)
{
    if (P_ValidState(state))
        P_EnterState(object, state);
}

void A_EXPLODE(mobj_t *object)
{
    P_AreaDamage(object, object->target, object->info->damage);
}

void A_PAIN(mobj_t *object)
{
    if (P_TypeSound(object->info->painsound))
        S_PlaySfx(object, object->info->painsound);
}

void A_FALL(mobj_t *object)
{
    // Only flag bits change here; the object's momentum and state stay as they were.
    object->flags &= ~OF_BLOCKING;
    object->flags |= OF_WEIGHTLESS | OF_PASSTHROUGH | OF_HOVERS;
}

void A_FACETARGET(mobj_t *object)
{
    // Without a target both the angle and the OF_MAPOPTION bit are left alone.
    if (!object->target)
        return;
    object->flags &= ~OF_MAPOPTION;
    object->angle = R_AngleBetween(object->x, object->y, object->target->x, object->target->y);
}

void A_SCREAM(mobj_t *object)
{
    // Types 149 and 152 are the bursting shields: a scream near them is the pop.
    if (object->tracer && (object->tracer->type == 149 || object->tracer->type == 152)) {
        // Returning here makes this sound replace the type's death sound, so the two do not play
        // together.
        HW3S_PlaySfxAtHead(object, 76);
        return;
    }
    if (P_TypeSound(object->info->deathsound))
        HW3S_PlaySfxAtHead(object, object->info->deathsound);
}

void A_INVINCIBLERIZE(mobj_t *object)
{
    if (P_TypeSound(object->info->painsound))
        S_PlaySfx(object, object->info->painsound);
    object->movecount = 35;
    object->reactiontime = 1;
}

void A_DEINVINCIBLERIZE(mobj_t *object)
{
    // The count covers the current state's length plus 35 tics: a state of 10 tics gives 45. An
    // object without a state counts as length 0.
    object->movecount = (object->state ? object->state->tics : 0) + 35;
}

void A_SETREACTIONTIME(mobj_t *object)
{
    object->reactiontime = object->info->reactiontime;
}

void A_LINEDEFEXECUTE(mobj_t *object)
{
    const int32_t var1 = action_var1;
    // Tags from 1000 up belong to states: 1000 + the state being entered.
    int tag = var1 > 0 ? var1 : 1000 + int(object->state ? object->state - state_table : 0);
    // The state's number is its distance from the start of state_table, so state 120 runs tag
    // 1120. This applies for zero and negative parameters as well; an object without a state falls
    // back to tag 1000.
    if (devmode)
        CON_Output("A_LinedefExecute: Running mobjtype %d's sector with tag %d\n", object->type,
                   tag);
    // An object not linked to a subsector passes a null sector.
    P_TriggerExecutorsByTag(tag, object, object->subsector ? object->subsector->sector : nullptr);
}

void A_PLAYSEESOUND(mobj_t *object)
{
    if (P_TypeSound(object->info->seesound))
        HW3S_PlaySfxAtHead(object, object->info->seesound);
}

void A_PLAYATTACKSOUND(mobj_t *object)
{
    if (P_TypeSound(object->info->attacksound))
        HW3S_PlaySfxAtFront(object, object->info->attacksound);
}

void A_PLAYACTIVESOUND(mobj_t *object)
{
    if (P_TypeSound(object->info->activesound))
        S_PlaySfx(object, object->info->activesound);
}

void A_PLAYSOUND(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    if (!P_TypeSound(var1))
        return;
    // A second parameter of 0 ties the sound to the object; another value passes no origin.
    S_PlaySfx(var2 == 0 ? object : nullptr, var1);
}

// The signed upper and lower halves of a packed parameter, as whole map units.
static fixed_t P_UpperUnits(int32_t packed)
{
    // The cast to int16_t restores the sign, and the shift is done unsigned because the value may
    // be negative. For 0xFFF00020 the upper half 0xFFF0 becomes -16 units, while P_LowerUnits
    // reads 0x0020 as 32.
    return fixed_t(uint32_t(int32_t(int16_t(uint32_t(packed) >> 16))) << FRACBITS);
}

static fixed_t P_LowerUnits(int32_t packed)
{
    return fixed_t(uint32_t(int32_t(int16_t(uint32_t(packed) & 0xFFFF))) << FRACBITS);
}

void A_SPAWNOBJECTABSOLUTE(mobj_t *)
{
    // The first parameter packs x above y, the second packs z above the type. The object running
    // the action is unused, as the position is on the map itself.
    const int32_t var1 = action_var1, var2 = action_var2;
    const int type = var2 & 0xFFFF;
    if (!P_ValidType(type))
        return;
    P_NewObject(P_UpperUnits(var1), P_LowerUnits(var1), P_UpperUnits(var2), type);
}

void A_SPAWNOBJECTRELATIVE(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    if (devmode)
        CON_Output("A_SpawnObjectRelative called from object type %d, var1: %d, var2: %d\n",
                   object->type, var1, var2);
    const int type = var2 & 0xFFFF;
    if (!P_ValidType(type))
        return;
    // Wrapping sums: a script may place an object anywhere in the coordinate range.
    auto plus = [](fixed_t a, fixed_t b) { return fixed_t(uint32_t(a) + uint32_t(b)); };
    // The offsets follow the map axes and are not turned by the object's angle.
    P_NewObject(plus(object->x, P_UpperUnits(var1)), plus(object->y, P_LowerUnits(var1)),
                plus(object->z, P_UpperUnits(var2)), type);
}

// A random angle between the degree limits: the product of four game random
// bytes, each plus one, held inside the limits.
static angle_t P_RandomAngleWithin(int32_t lo_degrees, int32_t hi_degrees)
{
    // The four draws happen on each call whatever the limits are, so a call uses up the same count
    // of random numbers. Four factors of 256 make 2^32, which wraps to 0 and is then raised to the
    // lower limit.
    uint32_t r = uint32_t(M_GameRandom() + 1);
    const angle_t lo = M_DegreesToAngle(fixed_t(uint32_t(lo_degrees) << FRACBITS));
    const angle_t hi = M_DegreesToAngle(fixed_t(uint32_t(hi_degrees) << FRACBITS));
    r *= uint32_t(M_GameRandom() + 1);
    r *= uint32_t(M_GameRandom() + 1);
    r *= uint32_t(M_GameRandom() + 1);
    // Results outside the limits are clamped, not scaled, so they gather at the ends. With limits
    // of 90 and 180 degrees, four factors of 128 give 2^28, below the roughly 2^30 of 90 degrees,
    // and the answer is 90 degrees. Equal limits give exactly that angle. The upper limit is
    // applied last, so it wins if the limits are reversed.
    if (r < lo)
        r = lo;
    if (r > hi)
        r = hi;
    return r;
}

void A_CHANGEANGLERELATIVE(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    object->angle += P_RandomAngleWithin(var1, var2);
}

void A_CHANGEANGLEABSOLUTE(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    object->angle = P_RandomAngleWithin(var1, var2);
}

// The nearest (farthest when far) live object of the type, the earliest in
// the thinker list on a tie; null when there is none.
static mobj_t *P_FindObjectOfType(const mobj_t *from, int32_t type, bool far)
{
    mobj_t *best = nullptr;
    fixed_t best_dist = 0;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        // This test must come before the cast: the list also links thinkers that are not objects,
        // and retired ones must not become a target.
        if (t->function != P_ObjectTic || P_IsRetired(t))
            continue;
        mobj_t *mo = reinterpret_cast<mobj_t *>(t);
        if (mo->type != type)
            continue;
        // Distance is taken on the x and y plane only; height plays no part.
        fixed_t d = R_DistanceBetween(from->x, from->y, mo->x, mo->y);
        // The first match is taken whatever its distance, so the starting 0 is never compared.
        // Strict comparison then keeps the earlier of equals: for distances 300, 500, 500 a far
        // search returns the second object.
        if (!best || (far ? d > best_dist : d < best_dist)) {
            best = mo;
            best_dist = d;
        }
    }
    return best;
}

// Shared body of A_FINDTARGET and A_FINDTRACER, which differ in the pointer they pass. The first
// parameter is the type sought and a nonzero second one asks for the farthest. When nothing is
// found the old reference stays in place.
static void P_FindReference(mobj_t *object, mobj_t **reference, const char *who)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    if (devmode)
        CON_Output("%s called from object type %d, var1: %d, var2: %d\n", who, object->type, var1,
                   var2);
    mobj_t *found = P_FindObjectOfType(object, var1, var2 != 0);
    if (!found) {
        if (devmode)
            CON_Output("%s: Unable to find the specified object to target.\n", who);
        return;
    }
    *reference = found;
    if (devmode)
        CON_Output("%s: Found a target.\n", who);
}

void A_FINDTARGET(mobj_t *object)
{
    P_FindReference(object, &object->target, "A_FindTarget");
}

void A_FINDTRACER(mobj_t *object)
{
    P_FindReference(object, &object->tracer, "A_FindTracer");
}

void A_SETTICS(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    if (var1 == 0 && var2 == 0)
        return;
    // A nonzero first parameter is the new duration itself; otherwise the second acts only as a
    // switch that selects the object's threshold. Both at zero leave the tics alone.
    object->tics = var1 != 0 ? var1 : object->threshold;
}

void A_CHANGECOLORRELATIVE(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    uint32_t amount;
    if (var1 != 0) {
        if (!object->target)
            return;
        // The target's colour is taken still in its bit position, so it can be added without a
        // shift, unlike the plain number from the second parameter.
        amount = object->target->flags & OF_COLORMASK;
    } else {
        amount = uint32_t(var2) << OF_COLORSHIFT;
    }
    // The sum is not held to the field: past colour 15 it carries into the bits above.
    const uint32_t sum = (object->flags & OF_COLORMASK) + amount;
    // Colour 14 plus 3 makes 17: the field ends at 1 and the bit just above it is set.
    object->flags = (object->flags & ~OF_COLORMASK) | sum;
}

void A_CHANGECOLORABSOLUTE(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    uint32_t colour;
    if (var1 != 0) {
        if (!object->target)
            return;
        colour = object->target->flags & OF_COLORMASK;
    } else {
        colour = uint32_t(var2) << OF_COLORSHIFT;
    }
    object->flags = (object->flags & ~OF_COLORMASK) | colour;
}

// Degrees of a script parameter as a binary angle: one degree is 11930464.
static angle_t P_ScriptDegrees(int32_t degrees)
{
    // The factor is 2^32 / 360 rounded down, so 90 degrees gives 1073741760, 64 short of an exact
    // quarter turn. Negative degrees wrap to the matching angle the other way round.
    return angle_t(uint32_t(degrees) * 11930464u);
}

void A_MOVERELATIVE(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    // The direction is measured from where the object faces; A_MOVEABSOLUTE uses the same
    // parameters with a direction fixed to the map.
    P_AddMomentumToAngle(object, object->angle + P_ScriptDegrees(var1),
                         fixed_t(uint32_t(var2) << FRACBITS));
}

void A_MOVEABSOLUTE(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    P_SetPlanarMomentumToAngle(object, P_ScriptDegrees(var1), fixed_t(uint32_t(var2) << FRACBITS));
}

void A_SETTARGETSTARGET(mobj_t *object)
{
    mobj_t *target = object->target;
    if (!target)
        return;
    mobj_t *next = target->target;
    // The presence test comes first because the target may have no target of its own. If the next
    // object is not present or no longer runs as an object, the present target is kept.
    if (P_ObjectPresent(next) && next->thinker.function == P_ObjectTic)
        object->target = next;
}

// VAR2 2 adds the bits, 1 removes them, anything else replaces the word.
static void P_ChangeFlagWord(uint32_t &word)
{
    // With a word of 6 and a first parameter of 3, adding gives 7, removing gives 4 and replacing
    // gives 3.
    const int32_t var1 = action_var1, var2 = action_var2;
    if (var2 == 2)
        word |= uint32_t(var1);
    else if (var2 == 1)
        word &= ~uint32_t(var1);
    else
        word = uint32_t(var1);
}

void A_SETOBJECTFLAGS(mobj_t *object)
{
    // The colour field lives in this same word, so replacing the word also replaces the object's
    // colour.
    P_ChangeFlagWord(object->flags);
}

void A_SETOBJECTFLAGS2(mobj_t *object)
{
    P_ChangeFlagWord(object->flags2);
}

void A_RANDOMSTATE(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    // An odd random byte picks the first state, an even one the second. A pick outside the table
    // leaves the object in its state.
    P_EnterScriptState(object, (M_GameRandom() & 1) ? var1 : var2);
}

void A_RANDOMSTATERANGE(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    const int byte = M_GameRandom();
    // The ends may come in either order. 64 bits keep the span from overflowing, and since it is
    // at least 1 the remainder below is always defined.
    const int64_t lo = var1 < var2 ? var1 : var2, hi = var1 < var2 ? var2 : var1;
    // For states 10 to 12 and a byte of 200, 200 % 3 is 2 and state 12 is entered. One byte
    // reaches no further than 256 states above the lower end.
    P_EnterScriptState(object, int32_t(lo + byte % (hi - lo + 1)));
}

// How deep double actions nest inside each other; a script whose double
// actions name each other stops where the state chains stop.
static int32_t dual_depth;

// Runs the actions of two other states on the object, first then second, without entering those
// states. An action that looks at the object's state, such as A_LINEDEFEXECUTE without a tag,
// therefore still sees the one the object is in.
void A_DUALACTION(mobj_t *object)
{
    const int32_t var1 = action_var1, var2 = action_var2;
    if (devmode)
        CON_Output("A_DualAction called from object type %d, var1: %d, var2: %d\n", object->type,
                   var1, var2);
    // The counter is shared by all objects and measures calls now in progress, so each increment
    // needs its decrement on the way out. This early return comes before the increment for that
    // reason.
    if (dual_depth >= MAXSTATENESTING) {
        CON_Output("Warning: State Cycle Detected\n");
        return;
    }
    dual_depth++;
    const struct {
        int32_t state;
        const char *which;
    } calls[] = {{var1, "First"}, {var2, "Second"}};
    for (const auto &c : calls) {
        if (!P_ValidState(c.state))
            continue;
        const state_t &st = state_table[c.state];
        if (devmode)
            CON_Output("A_DualAction: Calling %s Action (state %d)...\n", c.which, c.state);
        if (!st.action)
            continue;
        // The called action reads its own state's parameters from the shared pair, so they must be
        // set right before the call. They are not put back afterwards.
        action_var1 = st.var1;
        action_var2 = st.var2;
        st.action(object);
        // The first action may have retired the object, and the second must not act on it then.
        // Leaving by break rather than return keeps the depth counter balanced.
        if (P_IsRetired(&object->thinker))
            break;
    }
    dual_depth--;
}
