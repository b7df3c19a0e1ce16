// The object-placement mode and the live map-thing array.
#include "play/p_objplace.h"

#include "core/con_console.h"
#include "core/cvar_vars.h"
#include "core/m_flags.h"
#include "core/tables.h"
#include "core/z_zone.h"
#include "game/d_ticcmd.h"
#include "play/p_game.h"
#include "play/p_info.h"
#include "play/p_level.h"
#include "play/p_map.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_setup.h"
#include "play/p_tick.h"
#include "play/p_user.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

int32_t Var(const char *name)
{
    // A name that isn't registered reads as 0, which callers here take as off, no grid or no fixed
    // number.
    const cvar_t *var = CVAR_Lookup(name);
    return var ? var->value : 0;
}

// Whole units of a 16.16 value, halves and other fractions cut toward zero.
int32_t WholeUnits(int64_t v)
{
    return int32_t(v / FRACUNIT);
}

// Scales the full 32-bit turn to 0..359. The product is formed in 64 bits because angle times 360
// overflows 32; 0x40000000 gives 90, and anything just under it gives 89.
int32_t WholeDegrees(angle_t a)
{
    return int32_t((uint64_t(a) * 360) >> 32);
}

// The byte angle of d degrees: 256 steps a turn, cut toward zero.
int32_t ByteAngle(int32_t degrees)
{
    // 90 gives 64 and 359 gives 255. A negative angle stays negative, so -90 gives -64, which has
    // the same low byte as 192.
    return degrees * 256 / 360;
}

// A link into the old array, moved to the new one. With removed >= 0 the
// record at that index is gone: links to it become null and later ones move
// down by one. Links outside the old array are left alone.
void Repoint(mapthing_t *&link, const mapthing_t *old, int32_t count, mapthing_t *fresh,
             int32_t removed)
{
    // The slot one past the end counts as outside, and so does everything when there was no old
    // array.
    if (!link || !old || link < old || link >= old + count)
        return;
    int32_t i = int32_t(link - old);
    if (removed >= 0 && i == removed)
        link = nullptr;
    else
        link = fresh + (removed >= 0 && i > removed ? i - 1 : i);
}

// Moves the known links into the map-thing array over to its copy. count is the old record count,
// and removed is -1 when a record was appended. Call it once fresh is filled and before the old
// block is released, since links are recognised by their address within the old array.
void RepointAll(const mapthing_t *old, int32_t count, mapthing_t *fresh, int32_t removed)
{
    std::vector<const mobj_t *> live;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        // The cast relies on the thinker sitting at the very start of the object; the function
        // check above shows that this thinker belongs to one.
        mobj_t *m = reinterpret_cast<mobj_t *>(t);
        Repoint(m->spawnpoint, old, count, fresh, removed);
        live.push_back(m);
    }
    // A record keeps its object only while that object is still in play, so
    // no record of the new array names a freed one.
    std::sort(live.begin(), live.end());
    // One record fewer after a removal, one more after an append; the appended record is still
    // zeroed here, so its object link is null.
    int32_t fresh_count = removed >= 0 ? count - 1 : count + 1;
    for (int32_t i = 0; i < fresh_count; i++)
        if (fresh[i].mobj && !std::binary_search(live.begin(), live.end(), fresh[i].mobj))
            fresh[i].mobj = nullptr;
    for (mapthing_t *&s : player_starts)
        Repoint(s, old, count, fresh, removed);
    for (mapthing_t *&s : match_starts)
        Repoint(s, old, count, fresh, removed);
    for (mapthing_t *&s : red_team_starts)
        Repoint(s, old, count, fresh, removed);
    for (mapthing_t *&s : blue_team_starts)
        Repoint(s, old, count, fresh, removed);
    for (auto &kind : hunt_spots)
        for (mapthing_t *&s : kind)
            Repoint(s, old, count, fresh, removed);
    // Every slot of the queue is visited, used or not; a stale or empty slot that doesn't point
    // into the old array is left as it is.
    for (itemrespawn_t &q : item_respawn_queue)
        Repoint(q.thing, old, count, fresh, removed);
    // STAND-IN(play/p_inter): the flags' home things are kept there unseen;
    // the map-thing array keeps its flag records, so they are not deleted here.
}

// A new array of count records (zone tag of level data, at least one byte).
mapthing_t *NewArray(int32_t count)
{
    // Removing the last record asks for zero records, and the one-byte minimum still yields a real
    // block.
    size_t size = count > 0 ? size_t(count) * sizeof(mapthing_t) : 1;
    void *block = Z_AllocBlock(size, ZT_LEVEL, nullptr, 3);
    // Zeroing matters because RepointAll reads the object link of a new record before the caller
    // has filled it in.
    std::memset(block, 0, size);
    return static_cast<mapthing_t *>(block);
}

// Things whose options keep five low bits for flags, so their height starts at bit 5 instead of
// bit 4. PlaceThing uses this to choose the shift and the height limit.
bool FiveBitThing(int number)
{
    return (number >= THING_PLAYER1 && number <= THING_PLAYER4) || number == THING_MATCHSTART ||
           number == THING_TEAMSTART1 || number == THING_TEAMSTART2 ||
           (number >= THING_PLAYER5 && number <= THING_PLAYER32);
}

// A type outside the table gives -1, the same value P_PlaceTypeSelectable refuses, so callers need
// no range check of their own.
int MapThingNumber(int type)
{
    return type >= 0 && type < NUMMOBJTYPES ? int(mobjtype_table[type].doomednum) : -1;
}

// The preview object the player's object targets, or null: other rules may
// aim the target elsewhere, and only a preview never thinks.
mobj_t *Preview(const mobj_t *mo)
{
    mobj_t *t = mo->target;
    return P_ObjectPresent(t) && (t->flags & OF_NOTHINK) ? t : nullptr;
}

// Walks from the current type in the given direction, wrapping at the ends, until a selectable
// type turns up. The try count bounds the walk to one pass over the range, so it ends even if
// nothing qualifies.
void StepSelection(player_t *p, int step)
{
    int type = p->placetype;
    for (int tries = 0; tries <= PLACE_LASTTYPE; tries++) {
        type += step;
        if (step < 0 && type <= 0)
            type = PLACE_LASTTYPE;
        else if (step > 0 && type > PLACE_LASTTYPE)
            type = 0;
        if (P_PlaceTypeSelectable(type))
            break;
    }
    p->placetype = type;
    CON_Output("Current mapthing is %d\n", MapThingNumber(type));
}

// The height in whole units the snapto rule gives the thing at the preview.
int32_t PlaceHeight(const mobj_t *mo, const mobj_t *preview, const sector_t *sector, bool ceiling)
{
    // Heights are widened to 64 bits so that the difference of two far-apart 16.16 values can't
    // overflow. For ceiling things the result is measured downward from the sector's ceiling,
    // otherwise upward from its floor.
    int64_t floor = sector->floorheight, top = sector->ceilingheight;
    int64_t tall = preview->height;
    switch (Var("snapto")) {
    case 0: {
        int64_t h = ceiling ? top - mo->z : int64_t(mo->z) - floor;
        int32_t grid = Var("grid");
        if (grid <= 0)
            return WholeUnits(h);
        // The height follows the grid as x and y do: the nearest step.
        return int32_t(P_SnapToPlaceGrid(fixed_t(h)) / FRACUNIT);
    }
    // Rests the thing on the surface under the cursor, which may be higher than the sector's
    // floor: with floorz at 64 units and the floor at 16, the height is 48.
    case 1:
        return WholeUnits(ceiling ? top - mo->floorz : int64_t(mo->floorz) - floor);
    case 2:
        return WholeUnits(ceiling ? top - mo->ceilingz - tall
                                  : int64_t(mo->ceilingz) - tall - floor);
    case 3: {
        int64_t half = (int64_t(mo->ceilingz) - mo->floorz) / 2;
        return WholeUnits(ceiling ? top - half - tall / 2 : half - tall / 2 - floor);
    }
    // An unknown rule gives height 0, which puts the thing right at the sector's floor or ceiling.
    default:
        return 0;
    }
}

// Needs a live preview, which the caller checks, because flags and height are read from it. Both
// height refusals come before the record is appended, so a refused placement leaves the map
// untouched.
void PlaceThing(player_t *p)
{
    mobj_t *mo = p->mo;
    mobj_t *preview = Preview(mo);
    const sector_t *sector = mo->subsector->sector;
    bool ceiling = (preview->flags & OF_SPAWNCEILING) != 0;
    int32_t fixednum = Var("mapthingnum");
    int32_t h = PlaceHeight(mo, preview, sector, ceiling);
    // The width of the flag field follows the preview's flags or the fixed number, because that
    // number may replace the type in the record.
    bool five = (preview->flags & OF_BOSSTYPE) || FiveBitThing(fixednum);
    int shift = five ? 5 : 4;
    int32_t most = five ? PLACE_MAXHEIGHT5 : PLACE_MAXHEIGHT;
    const char *where = ceiling ? "below top ceiling" : "above bottom floor";
    if (h > most) {
        CON_Output("Sorry, you're too %s to place this object (max: %d %s).\n",
                   ceiling ? "low" : "high", int(most), where);
        return;
    }
    if (h < 0) {
        // Below the floor (above the ceiling) has no height the options can carry.
        CON_Output("Sorry, you're too %s to place this object (min: 0 %s).\n",
                   ceiling ? "high" : "low", where);
        return;
    }
    // Height sits above the flag bits: 40 units with shift 4 give 640, and objflags of 2 makes it
    // 642. The flags are added, not masked, so objflags must stay below 1 << shift or it changes
    // the height.
    int32_t options = h << shift;
    // Flag 0x2000: the type takes no option bits.
    if (!(preview->flags & 0x2000))
        options += Var("objflags");
    fixed_t x = mo->x, y = mo->y;
    if (Var("grid") > 0) {
        x = P_SnapToPlaceGrid(x);
        y = P_SnapToPlaceGrid(y);
    }
    int32_t number = MapThingNumber(p->placetype);
    // Appending replaces the whole array, so t holds good only until the next append or removal.
    mapthing_t *t = P_AppendMapThing();
    // The record keeps whole units, rounded down, so 100.5 becomes 100 and -0.5 becomes -1. The
    // live object below keeps the fraction when the grid is off.
    t->x = int16_t(x >> FRACBITS);
    t->y = int16_t(y >> FRACBITS);
    t->angle = int16_t(WholeDegrees(mo->angle));
    // The fixed number changes only the type written to the record; the object spawned now is
    // still the selected one.
    if (fixednum) {
        t->type = int16_t(fixednum);
        CON_Output("Placed object mapthingum %d, not the one below.\n", int(fixednum));
    } else {
        t->type = int16_t(number);
    }
    t->options = int16_t(options);
    t->z = int16_t(sector->floorheight >> FRACBITS);
    // Built back from h rather than taken from the cursor, so the object stands at the height the
    // options encode.
    fixed_t z = ceiling ? sector->ceilingheight - h * FRACUNIT : sector->floorheight + h * FRACUNIT;
    mobj_t *thing = P_NewObject(x, y, z, p->placetype);
    thing->angle = mo->angle;
    // Record and object point at each other. DeleteNearby finds the record through spawnpoint, and
    // RepointAll keeps that link right as the array is replaced.
    thing->spawnpoint = t;
    t->mobj = thing;
    CON_Output("Placed object type %d at %d, %d, %d, %d\n", number, int(t->x), int(t->y),
               int(thing->z >> FRACBITS), int(t->angle));
    // Blocks further placements until P_ObjectPlaceTic sees the fire button released.
    p->attackdown = 1;
}

// Deletes the objects within the cursor's radius along with their map records. It runs on each tic
// the taunt button is held, so moving the cursor with it held clears a path.
void DeleteNearby(player_t *p)
{
    mobj_t *mo = p->mo;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function != P_ObjectTic)
            continue;
        mobj_t *m = reinterpret_cast<mobj_t *>(t);
        // Skips the cursor itself, its preview, and objects already vanishing, which would
        // otherwise be deleted again on the next tic.
        if (m == mo || m == Preview(mo) || m->state == &state_table[S_VANISH])
            continue;
        // Nesting the approximation folds the height difference in, so the reach is limited
        // vertically as well.
        fixed_t d = P_RoughDistance(P_RoughDistance(m->x - mo->x, m->y - mo->y), m->z - mo->z);
        if (d >= mo->radius)
            continue;
        // Without a record there is nothing to take out of the array, so the object stays.
        if (!m->spawnpoint) {
            CON_Output("You cannot delete this item because it doesn't have a mapthing!\n");
            continue;
        }
        // The index is valid against the current array only. P_RemoveMapThing swaps the array and
        // shifts the other objects' spawnpoints, so the same subtraction works for the next object
        // found.
        int32_t index = int32_t(m->spawnpoint - map_things);
        P_EnterState(m, S_VANISH);
        CON_Output("Deleting...\n");
        P_RemoveMapThing(index);
        CON_Output("Deleted.\n");
    }
}

// Forward and sideways input are applied as two separate relocations; sideways is a quarter turn
// to the right of the facing, and the angle wraps by itself.
void MoveCursor(player_t *p)
{
    mobj_t *mo = p->mo;
    const ticcmd_t &cmd = p->cmd;
    struct {
        int move;
        angle_t angle;
    } pushes[] = {{cmd.forwardmove, mo->angle}, {cmd.sidemove, mo->angle - ANG90}};
    for (const auto &push : pushes) {
        if (!push.move)
            continue;
        // A quarter unit per step of the move.
        fixed_t length = push.move * (1 << 14);
        // A move of 50 makes a length of 12.5 units, split into x and y by the fine tables.
        mo->momx = FixedProduct(length, fine_cosine[push.angle >> ANGLETOFINESHIFT]);
        mo->momy = FixedProduct(length, fine_sine[push.angle >> ANGLETOFINESHIFT]);
        P_RelocateObject(mo, mo->x + mo->momx, mo->y + mo->momy, mo->z);
        // Momentum exists only for the length of the relocation; left set, it would carry over
        // into later movement.
        mo->momx = mo->momy = 0;
    }
}

// Keeps one preview at the cursor. If the selected type is unchanged the object just follows;
// otherwise the old one vanishes and a new one takes its place.
void UpdatePreview(player_t *p)
{
    mobj_t *mo = p->mo;
    mobj_t *preview = Preview(mo);
    if (preview && preview->type == p->placetype) {
        P_RelocateObject(preview, mo->x, mo->y, mo->z);
        preview->angle = mo->angle;
        return;
    }
    if (preview)
        P_EnterState(preview, S_VANISH);
    preview = P_NewObject(mo->x, mo->y, mo->z, p->placetype);
    // OF_NOTHINK is also the mark by which Preview recognises this object, so it must stay set for
    // as long as the preview lives.
    preview->flags |= OF_NOTHINK | OF_PASSTHROUGH;
    // The link flag may change only while the object is off the map, so that unlinking goes by the
    // same flags as the linking did.
    P_DetachFromMap(preview);
    preview->flags |= OF_NOBLOCKLINK;
    P_AttachToMap(preview);
    // A tic count of -1 holds the current state forever, so the preview doesn't animate away.
    preview->tics = -1;
    preview->angle = mo->angle;
    mo->target = preview;
}

} // namespace

bool P_ObjectPlaceOn()
{
    return Var("objectplace") != 0;
}

// Applies a new value of objectplace. Switching off is handled first and works anywhere; switching
// on outside a level or in a net or multiplayer game sets the variable back to 0.
void P_ObjectPlaceChanged()
{
    cvar_t *var = CVAR_Lookup("objectplace");
    if (!var)
        return;
    // May be null when no player object exists; both branches then skip the object's part.
    mobj_t *mo = player_slots[0].mo;
    if (!var->value) {
        // The cursor becomes a body again; its preview goes.
        if (mo) {
            if (P_ObjectPresent(mo->target) && (mo->target->flags & OF_NOTHINK))
                P_EnterState(mo->target, S_VANISH);
            mo->target = nullptr;
            // Types that are weightless by nature keep the flag.
            if (!(mo->info->flags & OF_WEIGHTLESS))
                mo->flags &= ~uint32_t(OF_WEIGHTLESS);
        }
        return;
    }
    if (gamestate != GS_LEVEL) {
        CON_Output("You have to be in a level to use this.\n");
        CVAR_SetIntSilently(var, 0);
        return;
    }
    if (netgame || multiplayer) {
        CON_Output("No, dummy, you can't use this in multiplayer!\n");
        CVAR_SetIntSilently(var, 0);
        return;
    }
    // STAND-IN(game/g_game): the modified-game warning of the game flow.
    modifiedgame = true;
    if (mo) {
        mo->flags |= OF_WEIGHTLESS | OF_PASSTHROUGH;
        mo->momx = mo->momy = mo->momz = 0;
    }
}

bool P_PlaceTypeSelectable(int type)
{
    // Covers both types outside the table and those with no map number, which couldn't be saved as
    // a record.
    if (MapThingNumber(type) == -1)
        return false;
    // Both ends of a range are included, so a single type is written as a pair of equal numbers.
    struct {
        int first, last;
    } refused[] = {{20, 20},   {23, 24},   {58, 65},   {98, 98},   {154, 167},
                   {176, 176}, {180, 181}, {192, 192}, {226, 226}, {242, 242}};
    for (const auto &r : refused)
        if (type >= r.first && type <= r.last)
            return false;
    return true;
}

// Rounds to the nearest multiple of the grid, with ties going up; a grid of 0 or less leaves the
// value alone.
fixed_t P_SnapToPlaceGrid(fixed_t coordinate)
{
    int64_t step = int64_t(Var("grid")) * FRACUNIT;
    if (step <= 0)
        return coordinate;
    int64_t c = coordinate;
    int64_t rest = c % step;
    // The remainder takes the sign of the coordinate, so negatives are shifted into 0..step-1.
    // With grid 32, -40 leaves -8, which becomes 24; down is -64, and as 48 is at least 32 the
    // result is -32.
    if (rest < 0)
        rest += step;
    int64_t down = c - rest;
    return fixed_t(rest * 2 >= step ? down + step : down);
}

// One tic of placement mode: turn and raise the cursor, change the selection, place or delete,
// then move sideways. The preview is updated last so that it ends the tic at the cursor's final
// position.
void P_ObjectPlaceTic(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo || !mo->subsector)
        return;
    const ticcmd_t &cmd = p->cmd;
    // The command angle is the top half of the full angle; the unsigned cast keeps a negative
    // value from being sign-extended first.
    mo->angle = angle_t(uint16_t(cmd.angle)) << 16;
    fixed_t step = Var("speed") * FRACUNIT;
    if (cmd.buttons & BT_JUMP)
        P_RelocateObject(mo, mo->x, mo->y, mo->z + step);
    else if (cmd.buttons & BT_USE)
        P_RelocateObject(mo, mo->x, mo->y, mo->z - step);
    mo->momz = 0;

    // Jump and use move the cursor vertically here, so their held-button flags are free to make
    // each camera button step once per press.
    if ((cmd.buttons & BT_CAMLEFT) && !p->usedown) {
        StepSelection(p, -1);
        p->usedown = 1;
    } else if ((cmd.buttons & BT_CAMRIGHT) && !p->jumpdown) {
        StepSelection(p, 1);
        p->jumpdown = 1;
    }
    if ((cmd.buttons & BT_FIRE) && !p->attackdown && Preview(mo))
        PlaceThing(p);
    if (cmd.buttons & BT_TAUNT)
        DeleteNearby(p);
    if (!(cmd.buttons & BT_FIRE))
        p->attackdown = 0;
    if (!(cmd.buttons & BT_CAMLEFT))
        p->usedown = 0;
    if (!(cmd.buttons & BT_CAMRIGHT))
        p->jumpdown = 0;
    MoveCursor(p);
    UpdatePreview(p);
}

// Grows the array by one and returns the new, zeroed record for the caller to fill. Any pointer
// into the old array that RepointAll doesn't cover is dead after this.
mapthing_t *P_AppendMapThing()
{
    int32_t count = num_things > 0 && map_things ? num_things : 0;
    mapthing_t *fresh = NewArray(count + 1);
    if (count)
        std::memcpy(fresh, map_things, size_t(count) * sizeof(mapthing_t));
    mapthing_t *old = map_things;
    // Links must move before the old block is released, and the globals switch over only after
    // that.
    RepointAll(old, count, fresh, -1);
    map_things = fresh;
    num_things = count + 1;
    Z_ReleaseBlock(old);
    return &fresh[count];
}

// An index outside the array is ignored. The rest keep their order, which is what lets Repoint
// lower later links by one: removing 2 of 5 leaves 0, 1, 3, 4 at 0 to 3.
void P_RemoveMapThing(int32_t index)
{
    int32_t count = num_things > 0 && map_things ? num_things : 0;
    if (index < 0 || index >= count)
        return;
    mapthing_t *fresh = NewArray(count - 1);
    for (int32_t i = 0, j = 0; i < count; i++)
        if (i != index)
            fresh[j++] = map_things[i];
    mapthing_t *old = map_things;
    RepointAll(old, count, fresh, index);
    map_things = fresh;
    num_things = count - 1;
    Z_ReleaseBlock(old);
}

// Placement while flying: each button drops its own kind of record at the flyer's position, once
// per press. Several player fields serve as held-button flags here.
void P_MareFlightPlaceTic(player_t *p)
{
    mobj_t *mo = p->mo;
    if (!mo || !mo->subsector)
        return;
    // Both are set again on each tic, so neither runs down while placing.
    p->flighttime = 3;
    p->drillmeter = 35;
    const uint8_t buttons = p->cmd.buttons;
    const int32_t objflags = Var("objflags");
    const int32_t pitch = p->flightpitch;
    const int16_t x = int16_t(mo->x >> FRACBITS), y = int16_t(mo->y >> FRACBITS);
    const sector_t *sector = mo->subsector->sector;
    const int32_t h = WholeUnits(int64_t(mo->z) - sector->floorheight);
    const int32_t facing = WholeDegrees(mo->angle);
    // One new record at the object's spot, spawned by the pattern or the
    // single-thing spawner.
    auto place = [&](int type, int angle, int options, bool pattern) {
        // The record is completed before spawning because the spawner is handed nothing else.
        mapthing_t *t = P_AppendMapThing();
        t->x = x;
        t->y = y;
        t->angle = int16_t(angle);
        t->type = int16_t(type);
        t->options = int16_t(options);
        t->z = int16_t(sector->floorheight >> FRACBITS);
        if (pattern)
            P_SpawnPatternThing(t);
        else
            P_SpawnMapThing(t);
    };

    if ((buttons & BT_FIRE) && !p->attackdown) {
        int s = pitch >= 90 && pitch <= 270 ? 90 : -90;
        // Two byte angles share the field, the sideways facing above and the pitch below. Facing 0
        // with pitch 100 gives 256 * 64 + 71 = 16455. A negative facing still leaves the right
        // bits: -64 reads as 192 in the high byte.
        int angle = 256 * ByteAngle((facing + s) % 360) + ByteAngle(pitch % 360);
        // The height goes in unshifted here, with no room for flag bits.
        place(57, angle, h, true);
        p->attackdown = 1;
    }
    if (!(buttons & BT_FIRE))
        p->attackdown = 0;

    if (!(buttons & BT_LIGHTDASH)) {
        // weapondelay is the held-button flag for this key: nonzero after a placement, and zeroed
        // while the key is up.
        p->weapondelay = 0;
    } else if (!p->weapondelay) {
        if (h > PLACE_MAXHEIGHT) {
            CON_Output("Sorry, you're too high to place this object (max: 4095 above bottom "
                       "floor).\n");
            return;
        }
        place(82, facing % 360, h * 16, false);
        p->weapondelay = 1225;
    }

    if ((buttons & BT_CAMRIGHT) && !p->bklumpcount) {
        place(2014, 0, h * 16 + objflags, true);
        p->bklumpcount = 1;
    }
    if (!(buttons & BT_CAMRIGHT))
        p->bklumpcount = 0;

    if ((buttons & BT_CAMLEFT) && !p->jumped) {
        CON_Output("Z is %d\n", int(h));
        CON_Output("Z is %d\n", int(h * 16));
        place(37, 0, h * 16 + objflags, true);
        p->jumped = 1;
    }
    if (!(buttons & BT_CAMLEFT))
        p->jumped = 0;

    // With no number set, the use button places nothing.
    const int32_t fixednum = Var("mapthingnum");
    if ((buttons & BT_USE) && !p->usedown && fixednum) {
        int angle;
        if (P_ObjectPresent(mo->target) && (mo->target->flags & OF_MAPOPTION)) {
            angle = pitch;
        } else {
            // Mirrors the pitch, then turns a result in 91..269 by half a circle so it points into
            // the other half: pitch 120 becomes 240, then 60, while pitch 45 becomes 315 and
            // stays.
            angle = (360 - pitch) % 360;
            if (angle >= 91 && angle <= 269)
                angle = (angle + 180) % 360;
        }
        bool five = fixednum == 16 || fixednum == 2008;
        // The limits keep the shifted height within 16 bits: 2047 * 32 is 65504 and 4095 * 16 is
        // 65520.
        if (five && h >= 2048) {
            CON_Output("Sorry, you're too high to place this object (max: 2047 above bottom "
                       "floor).\n");
            return;
        }
        if (h >= 4096) {
            CON_Output("Sorry, you're too high to place this object (max: 4095 above bottom "
                       "floor).\n");
            return;
        }
        int shift = five ? 5 : fixednum == 3006 ? 0 : 4;
        // Type 3006 carries no height, only the flags. Otherwise 100 units with shift 4 and
        // objflags of 3 give 1603, and shifting back prints 100.
        int options = (fixednum == 3006 ? 0 : h << shift) + objflags;
        static const int pattern_types[] = {57,   84,   44,   76,   77,   47, 2014,
                                            2007, 2048, 2010, 2046, 2047, 37};
        // Numbers in the list go to the pattern spawner and the rest to the single-thing one; a
        // new pattern type has to be added there to spawn properly.
        bool pattern = false;
        for (int t : pattern_types)
            pattern = pattern || t == fixednum;
        place(fixednum, angle, options, pattern);
        CON_Output("Spawned at %d\n", int(uint16_t(options) >> shift));
        p->usedown = 1;
    }
    if (!(buttons & BT_USE))
        p->usedown = 0;
}
