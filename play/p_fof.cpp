/*
 * Turns the numbered specials of a loaded map into running level state: 3D floors, scrollers,
 * friction, pushers, lights and movers. P_StartMapSpecials drives the work: it resets the level's
 * globals, reads the sector specials, then walks the linedefs in separate passes whose order
 * matters. A block special pairs a control sector, the one on the line's front side, with the
 * target sectors found by the line's tag. P_AddFof hangs a block on a target, and the block reads
 * its heights, flats and light through pointers into the control sector. P_BlinkingHurtFofTic is
 * the one thinker defined here; the rest is set-up work.
 */
#include "play/p_fof.h"

#include "core/con_console.h"
#include "core/m_flags.h"
#include "core/z_zone.h"
#include "platform/i_system.h"
#include "play/p_ability.h"
#include "play/p_floor.h"
#include "play/p_game.h"
#include "play/p_header.h"
#include "play/p_inter.h"
#include "play/p_level.h"
#include "play/p_lights.h"
#include "play/p_map.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_plane.h"
#include "play/p_scroll.h"
#include "play/p_sectorutil.h"
#include "play/p_setup.h"
#include "play/p_user.h"
#include "render/r_data.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// A sector with special 991 can override this for the level; P_StartMapSpecials puts the default
// back first, so one map's gravity does not leak into the next.
fixed_t gravity_value = DEFAULT_GRAVITY;
// This flag and the two below are cleared by P_StartMapSpecials and raised while specials start:
// the first two in P_AddFof, the finish line by sector special 994.
int32_t level_has_item_blocks;
int32_t level_has_floating_fofs;
int32_t level_has_finish_line;

namespace
{

int32_t SectorNumber(const sector_t *s)
{
    // Pointer subtraction, so the sector must be an element of map_sectors; a null or copied
    // sector gives a meaningless number. Callers test for null first.
    return int32_t(s - map_sectors);
}

sector_t *ControlOf(const linedef_t *line)
{
    // The sidedef number is range-checked because a line may lack a front side; the null that
    // results reaches P_AddFof, which then adds nothing.
    int16_t side = line->sidenum[0];
    return side >= 0 && side < num_sidedefs ? map_sidedefs[side].sector : nullptr;
}

// Follows the friction and pushers of a control sector into a new target.
void CopySurfaceEffects(int32_t control, int32_t target)
{
    // The end of the list is noted before anything is added. Thinkers appended by the copying land
    // behind it, and both walks stop there, so a fresh copy is not itself visited and copied.
    thinker_t *last = thinker_anchor.prev;
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function == P_FrictionTic) {
            auto *f = reinterpret_cast<sectorfriction_t *>(t);
            if (f->affected == control)
                P_AddFriction(f->friction, f->movefactor, target, 1);
        }
        if (t == last)
            break;
    }
    for (thinker_t *t = thinker_anchor.next; t != &thinker_anchor; t = t->next) {
        if (t->function == P_PusherTic) {
            auto *p = reinterpret_cast<sectorpush_t *>(t);
            // The pusher keeps its magnitudes in whole units while P_AddPusher takes fixed point,
            // hence the shift back up; it goes through uint32_t because a magnitude may be
            // negative. The last argument names the control sector, where a pusher started
            // straight from a line gets -1.
            if (p->affected == control)
                P_AddPusher(p->kind, fixed_t(uint32_t(p->x_mag) << FRACBITS),
                            fixed_t(uint32_t(p->y_mag) << FRACBITS), p->source, target, control);
        }
        if (t == last)
            break;
    }
}

} // namespace

// Returns the new block, or null when an argument is missing or this control sector already has a
// block in this target. Callers that attach something to the block must therefore test the result.
// The control sector may be flat (ceiling equal to floor), but a ceiling below its floor ends the
// program with an error.
fof_t *P_AddFof(sector_t *target, sector_t *control, linedef_t *master, uint32_t flags)
{
    if (!target || !control || !master)
        return nullptr;
    if (control->ceilingheight < control->floorheight)
        I_FatalError("One of your FOFs with a tag of %d has a top height less than that of the "
                     "bottom.\n",
                     master->tag);
    // One control sector gives a target at most one block. If two lines pair the same two sectors,
    // the first line handled decides the flags and the second adds nothing.
    const int32_t targetnum = SectorNumber(target);
    for (int32_t i = 0; i < control->num_attached && control->attached_targets; i++)
        if (control->attached_targets[i] == targetnum)
            return nullptr;
    // The list grows by one entry per target and is held by realloc, not by the zone, so it must
    // not be released with the zone's calls.
    auto *grown = static_cast<int32_t *>(std::realloc(
        control->attached_targets, sizeof(int32_t) * size_t(control->num_attached + 1)));
    if (!grown)
        I_FatalError("No more free memory to AddFakeFloor");
    control->attached_targets = grown;
    control->attached_targets[control->num_attached++] = targetnum;

    auto *fof = static_cast<fof_t *>(Z_AllocBlock(sizeof(fof_t), ZT_LEVEL, nullptr, 0));
    *fof = fof_t{};
    // These are addresses, not copies: when a mover changes the control sector's floor or ceiling,
    // the block in every target follows with no further update. The control sector must outlive
    // the block.
    fof->top_height = &control->ceilingheight;
    fof->top_flat = &control->ceilingpic;
    fof->top_light = &control->lightlevel;
    fof->top_xoffset = &control->ceiling_xoffs;
    fof->top_yoffset = &control->ceiling_yoffs;
    fof->bottom_height = &control->floorheight;
    fof->bottom_flat = &control->floorpic;
    fof->bottom_xoffset = &control->floor_xoffs;
    fof->bottom_yoffset = &control->floor_yoffs;
    fof->control_number = SectorNumber(control);
    fof->flags = flags;
    fof->master_line = master;
    fof->target_sector = target;

    // Only friction and pushers that already run for the control sector can be copied, which is
    // why P_StartMapSpecials starts those before it handles the line specials.
    CopySurfaceEffects(fof->control_number, targetnum);

    fof->alpha = 255;
    if (flags & FOF_TRANSLUCENT) {
        int16_t side = master->sidenum[0];
        // For a translucent block the front side's upper texture number doubles as the alpha. A
        // positive number is used as it stands, say 200 for alpha 200; zero, a negative number or
        // a missing side gives 128.
        int32_t value = side >= 0 && side < num_sidedefs ? map_sidedefs[side].toptexture : 0;
        fof->alpha = value > 0 ? value : 128;
    }
    if (flags & FOF_SINK)
        level_has_sinking_fofs = 1;
    if (flags & (0x400000 | 0x2000000 | 0x4000000))
        level_has_breakable_fofs = 1;
    if (flags & FOF_ITEMBLOCK) {
        P_AddItemBlockFace(control, target, master);
        level_has_item_blocks = 1;
    }
    if (flags & FOF_COLLAPSE)
        control->collapse_state = 1;
    if (flags & FOF_FLOATING) {
        P_AddFofFloatCheck(control, target);
        level_has_floating_fofs = 1;
    }
    // New blocks go to the tail, so a target's list keeps the order in which its blocks were
    // added. The head's prev stays null from the clearing above.
    if (!target->ffloors) {
        target->ffloors = fof;
    } else {
        fof_t *last = target->ffloors;
        while (last->next)
            last = last->next;
        last->next = fof;
        fof->prev = last;
    }
    return fof;
}

// Calls back for every block actually added, for the blinking harmful kind.
template <typename F> static void AddFofsForTag(int32_t linenum, uint32_t flags, F &&added)
{
    if (linenum < 0 || linenum >= num_linedefs)
        return;
    linedef_t *line = &map_linedefs[linenum];
    sector_t *control = ControlOf(line);
    // The search resumes from the sector last found and ends on a negative number. Pairs that
    // P_AddFof turns down yield null and skip the callback.
    for (int32_t s = P_NextSectorByLineTag(line, -1); s >= 0; s = P_NextSectorByLineTag(line, s))
        if (fof_t *f = P_AddFof(&map_sectors[s], control, line, flags))
            added(f);
}

void P_AddFofsForTag(int32_t linenum, uint32_t flags)
{
    AddFofsForTag(linenum, flags, [](fof_t *) {});
}

// Reads up to four hex digits and stops at the first character that is not one: "00CF" gives 0xCF,
// and "1F" followed by a zero byte gives 0x1F. The result is at most 0xFFFF, so -1 can stand for
// "no value" without clashing with a real one, and flags above the low 16 bits cannot be set this
// way.
int32_t P_CustomFofFlags(const char text[8])
{
    char c0 = text[0];
    // The first character is held to a stricter test than the rest: a lower-case letter here means
    // no value, though the loop below accepts one in later places.
    if (!((c0 >= '0' && c0 <= '9') || (c0 >= 'A' && c0 <= 'F')))
        return -1;
    int32_t value = 0;
    for (int i = 0; i < 4; i++) {
        char c = text[i];
        int digit;
        // The low four bits are the digit: '7' is 0x37 and gives 7. For letters they count from 1,
        // so 'A' (0x41) gives 1 + 9 = 10.
        if (c >= '*' && c <= '?')
            digit = c & 15;
        else if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))
            digit = (c & 15) + 9;
        else
            break;
        value = value * 16 + digit;
    }
    return value;
}

// Longer lines make the floor more slippery. Length 100 gives friction 6143 + 53248 = 59391 and a
// move factor of (593910 - 561160) / 128 = 255; length 200 gives 65535 and 147 * 112 / 344 = 47.
// From 201 on, friction stays at its cap of 0x10000.
void P_FrictionFromLength(int32_t length, fixed_t *friction, fixed_t *movefactor)
{
    // Done in 64 bits so that a long line cannot overflow the product before the clamp on the next
    // line.
    int64_t f = int64_t(length) * 0x1EB8 / 128 + 0xD000;
    f = f < 0 ? 0 : f > 0x10000 ? 0x10000 : f;
    int64_t m = f > 0xE800 ? (0x10092 - f) * 0x70 / 0x158 : (f * 10 - 0x89008) / 128;
    // Low friction would drive the move factor below zero: length 0 gives (532480 - 561160) / 128
    // = -224, raised here to 32. The other branch needs no floor, since with friction capped it
    // does not go below 47.
    if (f <= 0xE800 && m < 32)
        m = 32;
    *friction = fixed_t(f);
    *movefactor = fixed_t(m);
}

void P_BlinkingHurtFofTic(thinker_t *thinker)
{
    auto *b = reinterpret_cast<blinkfof_t *>(thinker);
    // Drawn on odd tics and hidden on even ones. Only the two drawing flags change; the damage
    // below is dealt on both.
    if (leveltime & 1)
        b->fof->flags |= FOF_SIDES | FOF_PLANES;
    else
        b->fof->flags &= ~uint32_t(FOF_SIDES | FOF_PLANES);
    // The harmful range is read afresh on each tic from the master line's front sector, so it
    // follows that sector if it moves.
    const sector_t *range = b->fof->master_line ? b->fof->master_line->frontsector : nullptr;
    if (!range)
        return;
    fixed_t bottom = range->floorheight, top = range->ceilingheight;
    for (touchnode_t *n = b->target->touching_thinglist; n; n = n->snext) {
        mobj_t *mo = n->object;
        if (!mo || !(mo->flags & OF_DAMAGEABLE))
            continue;
        int64_t lo = mo->z, hi = int64_t(mo->z) + mo->height;
        // Hits when the object's bottom or top lies strictly inside the range, or when the object
        // spans all of it. With a range of 64 to 128, an object standing on top at z 128 is not
        // hurt, while one from 64 to 128 is caught by the last test. The sum above is 64-bit so
        // that z plus height cannot wrap.
        if ((lo > bottom && lo < top) || (hi > bottom && hi < top) || (lo <= bottom && hi >= top))
            P_InflictDamage(mo, nullptr, nullptr, 1);
    }
}

namespace
{

void StartSectorSpecials()
{
    for (int32_t i = 0; i < num_sectors; i++) {
        sector_t *s = &map_sectors[i];
        switch (s->special) {
        case 2:
            P_StartStrobe(s, 15, false);
            break;
        case 3:
            P_StartStrobe(s, 35, false);
            break;
        case 4:
            P_AddHurtingFloor(s);
            break;
        case 8:
            P_StartGlow(s);
            break;
        case 12:
            P_StartStrobe(s, 35, true);
            break;
        case 13:
            P_StartStrobe(s, 15, true);
            break;
        case 14:
            level_special14 = 1;
            break;
        case 17:
            P_StartFlicker(s);
            break;
        case 990:
            // The sector's heights serve as plain numbers here: ceiling 50 asks for 50 rings, and
            // floor 90 gives 90 * 35 + 6 = 3156 tics, the same as the default timer.
            sstage_rings_needed = s->ceilingheight >> FRACBITS;
            sstage_timer = (s->floorheight >> FRACBITS) * 35 + 6;
            break;
        case 991:
            // The floor height counts thousandths of a unit of gravity: floor 500 gives 500 *
            // 65536 / 1000 = 32768, or half a unit. If several sectors carry this special, the one
            // with the highest number wins.
            gravity_value = s->floorheight / 1000;
            break;
        case 994:
            level_has_finish_line = 1;
            break;
        default:
            break;
        }
    }
}

fixed_t ExactLength(const linedef_t *line)
{
    // Floating point keeps the squares from overflowing. The root can still exceed fixed_t, as
    // both deltas may be near its limit, so it is capped before the conversion.
    double dx = line->dx, dy = line->dy;
    double l = std::sqrt(dx * dx + dy * dy);
    return l >= double(INT32_MAX) ? INT32_MAX : fixed_t(l);
}

// The callback runs once per tagged sector; a return inside it skips that sector only, not the
// rest of the walk.
template <typename F> void ForTagged(const linedef_t *line, F &&f)
{
    for (int32_t s = P_NextSectorByLineTag(line, -1); s >= 0; s = P_NextSectorByLineTag(line, s))
        f(s);
}

void StartScrollers(int32_t i)
{
    linedef_t *line = &map_linedefs[i];
    int special = uint16_t(line->special);
    sector_t *ctrl = ControlOf(line);
    int32_t control = -1, accel = 0;
    // The variants are folded onto the plain specials 250 to 254, 202 and 203, with a control
    // sector and, for some, acceleration. For example 216 becomes 252 with both, and 200 becomes
    // 202 with a control sector alone. Only the local copy changes; the line keeps its number.
    if (special >= 245 && special <= 249)
        special += 5, control = ctrl ? SectorNumber(ctrl) : -1;
    else if (special >= 214 && special <= 218)
        special += 36, control = ctrl ? SectorNumber(ctrl) : -1, accel = 1;
    else if (special >= 200 && special <= 201)
        special += 2, control = ctrl ? SectorNumber(ctrl) : -1;
    else if (special >= 204 && special <= 205)
        special -= 2, control = ctrl ? SectorNumber(ctrl) : -1, accel = 1;
    // The line's vector sets direction and speed: a 64-unit line scrolls at 64 / 32 = 2 units.
    // Objects are carried at 0x1800 / 0x10000 = 3/32 of that, here 0.1875.
    fixed_t ddx = line->dx >> 5, ddy = line->dy >> 5;
    fixed_t cx = FixedProduct(ddx, 0x1800), cy = FixedProduct(ddy, 0x1800);
    int32_t front = line->sidenum[0];
    switch (special) {
    case 250:
    case 202:
    case 203:
        // Of this group 250 scrolls the floor texture only, 203 carries objects only and 202 does
        // both. The next group works alike, with 251 for the ceiling texture, 252 for carrying and
        // 253 for both.
        if (special != 203)
            ForTagged(line,
                      [&](int32_t s) { P_AddScroller(SC_FLOOR, -ddx, ddy, control, s, accel); });
        if (special != 250)
            ForTagged(line,
                      [&](int32_t s) { P_AddScroller(SC_CARRYFOF, cx, cy, control, s, accel); });
        break;
    case 251:
    case 253:
    case 252:
        if (special != 252)
            ForTagged(line,
                      [&](int32_t s) { P_AddScroller(SC_CEILING, -ddx, ddy, control, s, accel); });
        if (special != 251)
            ForTagged(line, [&](int32_t s) { P_AddScroller(SC_CARRY, cx, cy, control, s, accel); });
        break;
    case 254:
        for (int32_t l = P_NextLineByLineTag(line, -1); l >= 0; l = P_NextLineByLineTag(line, l)) {
            if (l == i)
                continue;
            const linedef_t *o = &map_linedefs[l];
            // The scroll vector is split along and across each tagged wall by a dot and a cross
            // product over the wall's length. A vector of (2, 0) on a wall running along x gives x
            // = -2, y = 0. A wall of zero length has no direction and would divide by zero, so it
            // is skipped.
            fixed_t len = ExactLength(o);
            if (len == 0)
                continue;
            fixed_t x = -P_SaturatingDiv(FixedProduct(ddx, o->dx) + FixedProduct(ddy, o->dy), len);
            fixed_t y = -P_SaturatingDiv(FixedProduct(ddx, o->dy) - FixedProduct(ddy, o->dx), len);
            P_AddScroller(SC_WALL, x, y, control, o->sidenum[0], accel);
        }
        break;
    case 255:
        // Here the speed comes from the side's own texture offsets instead of the line's vector,
        // and no tag is needed.
        if (front >= 0 && front < num_sidedefs)
            P_AddScroller(SC_WALL, -map_sidedefs[front].textureoffset,
                          map_sidedefs[front].rowoffset, -1, front, 0);
        break;
    case 100:
        if (front >= 0)
            P_AddScroller(SC_WALL, FRACUNIT, 0, -1, front, 0);
        break;
    case 85:
        if (front >= 0)
            P_AddScroller(SC_WALL, -FRACUNIT, 0, -1, front, 0);
        break;
    default:
        break;
    }
}

void StartFrictionAndPushers(linedef_t *line)
{
    int special = uint16_t(line->special);
    if (special == 223) {
        fixed_t friction, movefactor;
        P_FrictionFromLength(P_RoughDistance(line->dx, line->dy) >> FRACBITS, &friction,
                             &movefactor);
        ForTagged(line, [&](int32_t s) { P_AddFriction(friction, movefactor, s, 0); });
        return;
    }
    static const int kinds[] = {PU_WIND,     PU_CURRENT, PU_POINT,    PU_UPLIFT,
                                PU_DOWNLIFT, PU_FLOATUP, PU_FLOATDOWN};
    if (special < 224 || special > 230)
        return;
    int kind = kinds[special - 224];
    ForTagged(line, [&](int32_t s) {
        mobj_t *source = nullptr;
        // A point pusher needs an object to act from; a tagged sector without one gets no pusher,
        // while the other sectors still do.
        if (kind == PU_POINT && !(source = P_SectorViewObject(s)))
            return;
        P_AddPusher(kind, line->dx, line->dy, source, s, -1);
    });
}

// True when the line's special was dropped by the skill or ability filter.
bool FilteredOut(const linedef_t *line)
{
    // As unsigned, a negative skill becomes a huge number and falls into the group above 2.
    unsigned skill = unsigned(game_skill);
    if (((line->flags & 0x20) && skill <= 1) || ((line->flags & 0x80) && skill == 2) ||
        ((line->flags & 0x100) && skill > 2))
        return true;
    // The ability bits count only for a lone local player; in net and multiplayer games they are
    // ignored, so lines do not depend on which player is at the console.
    if (!netgame && !multiplayer && consoleplayer >= 0 && consoleplayer < MAXPLAYERS) {
        int ability = player_slots[consoleplayer].ability;
        if ((ability == 0 && (line->flags & 0x800)) || (ability == 1 && (line->flags & 0x1000)) ||
            (ability == 2 && (line->flags & 0x2000)))
            return true;
    }
    return false;
}

[[noreturn]] void CustomFofError(const char *format, int tag)
{
    I_FatalError(format, tag);
    // Keeps the noreturn promise even if the error call were to come back; StartCustomFof relies
    // on it and would otherwise index with a negative side.
    std::abort();
}

// The custom block's flag word comes from the back side's raw upper texture.
void StartCustomFof(int32_t i)
{
    linedef_t *line = &map_linedefs[i];
    int16_t back = line->sidenum[1];
    if (back < 0)
        CustomFofError("Make-Your-Own FOF (tag %d) found without a 2nd linedef side!", line->tag);
    // The loaded side holds a texture number, so the text must be read from the map's raw
    // sidedefs: 30 bytes per record, with the 8-byte upper texture name at offset 4. For side 2
    // that is byte 64. The name may fill all 8 bytes without a terminator, which is fine as the
    // parser looks at no more than four.
    std::span<const uint8_t> raw = P_RawSideLump();
    char text[8] = {};
    // A record past the end of the lump reads as no value at all.
    if ((size_t(back) + 1) * 30 <= raw.size())
        std::memcpy(text, raw.data() + size_t(back) * 30 + 4, 8);
    int32_t flags = P_CustomFofFlags(text);
    if (flags < 0)
        CustomFofError("Make-Your-Own-FOF (tag %d) needs a value in the linedef's second side "
                       "upper texture field.",
                       line->tag);
    P_AddFofsForTag(i, uint32_t(flags));
}

uint32_t Pick(const linedef_t *line, uint32_t clear, uint32_t set)
{
    // Line flag 0x40 chooses between two flag words for the same special.
    return (line->flags & 0x40) ? set : clear;
}

void StartLineSpecial(int32_t i)
{
    linedef_t *line = &map_linedefs[i];
    sector_t *control = ControlOf(line);
    int32_t controlnum = control ? SectorNumber(control) : -1;
    sector_t *front = line->frontsector;
    auto fofs = [&](uint32_t flags) { P_AddFofsForTag(i, flags); };
    // The blocks are made first, then the mover that serves them. Line flag 0x2 is set before the
    // mover starts; special 72 takes the same steps without setting it.
    auto stood = [&](uint32_t flags, int crumble) {
        fofs(flags);
        line->flags |= 0x2;
        P_AddStoodOnFofMove(front, line, crumble);
    };
    auto neighbours = [&](uint32_t flags) {
        fofs(flags);
        P_AddStoodOnFofMoveByNeighbours(front, line);
    };
    switch (line->special) {
    case 1:
        stood(0xE00CF, 1);
        break;
    case 2:
        // The specials that copy from the line's back side need a two-sided line, so a one-sided
        // one is ignored.
        if (line->backsector) {
            P_StartFloorMove(line, 7);
            P_StartCeilingMove(line, 12);
        }
        break;
    case 3:
        if (line->backsector)
            P_StartFloorMove(line, 7);
        break;
    case 4:
        if (line->backsector)
            P_StartCeilingMove(line, 12);
        break;
    case 5:
        // With no front sector the stored number is -1, meaning no source sector; specials 213 and
        // 242 store it likewise.
        ForTagged(line, [&](int32_t s) { map_sectors[s].ceilinglight_sector = controlnum; });
        break;
    case 6:
        if (line->backsector) {
            P_StartFloorMove(line, 8);
            P_StartCeilingMove(line, 13);
        }
        break;
    case 7:
        if (line->backsector)
            P_StartFloorMove(line, 8);
        break;
    case 8:
        if (line->backsector)
            P_StartCeilingMove(line, 13);
        break;
    case 9:
        // Outside its game type the line's number is wiped, so later readers of the map do not see
        // it either; in the right game type it is kept and nothing starts here. Specials 10 to 13
        // work the same way.
        if (current_gametype != 2)
            line->special = 0;
        break;
    case 10:
    case 11:
    case 12:
    case 13:
        if (current_gametype != 4)
            line->special = 0;
        break;
    case 15:
        P_AddNoMoreEnemiesWatcher(control, line);
        break;
    case 16:
        ForTagged(line, [&](int32_t s) {
            map_sectors[s].colormap_mode = 2;
            if (front)
                map_sectors[s].midmap = front->midmap;
        });
        break;
    case 17:
    case 19:
    case 20:
    case 21:
    case 24:
        P_StartCeilingMove(line, 4);
        break;
    case 25:
        fofs(0xCF);
        break;
    case 26:
        P_StartFloorMove(line, 2);
        break;
    case 33:
        fofs(0xEF);
        break;
    case 34:
        fofs(0x200CF);
        break;
    case 35:
        fofs(0xC00CF);
        break;
    case 36:
        fofs(0x800CF);
        break;
    case 37:
        fofs(0xA00CF);
        break;
    case 38:
        stood(0xCF, 1);
        break;
    case 39:
        stood(0xA00CF, 1);
        break;
    case 40:
        stood(0x800CF, 1);
        break;
    case 41:
        fofs(0x2000CF);
        break;
    case 42:
        fofs(0xE00CF);
        break;
    case 43:
        P_StartCeilingCrushCycle(line, 6);
        break;
    case 44:
        fofs(0xCAF);
        break;
    case 45:
        fofs(0x4F9D);
        break;
    case 46:
        // The renderer reads the flag as a fog volume.
        if (control && control->extra_colormap)
            static_cast<colormap_t *>(control->extra_colormap)->fog = 1;
        fofs(0x1F78D);
        break;
    case 47:
        fofs(0x101);
        break;
    case 48:
        fofs(0x479D);
        break;
    case 49:
        fofs(0x10101);
        break;
    case 50:
        P_StartCeilingCrushCycle(line, 7);
        break;
    case 51:
        fofs(Pick(line, 0xEB, 0xCB));
        break;
    case 52:
        fofs(Pick(line, 0xDAD, 0xD8D));
        break;
    case 53:
        // Each block really added gets its own thinker. A duplicate pair adds no block and so no
        // second thinker, which would otherwise double the damage.
        AddFofsForTag(i, 0x4AD, [](fof_t *f) {
            auto *b = static_cast<blinkfof_t *>(
                Z_AllocBlock(sizeof(blinkfof_t), ZT_LEVELSPEC, nullptr, 0));
            *b = blinkfof_t{};
            b->thinker.function = P_BlinkingHurtFofTic;
            b->fof = f;
            b->target = f->target_sector;
            P_AppendThinker(&b->thinker);
        });
        break;
    case 54:
        ForTagged(line, [&](int32_t s) {
            // A mover already in either slot of the control sector is left alone, but the block is
            // still added to this target. A null control sector starts no mover, and P_AddFof
            // turns it down.
            if (control && !control->floordata && !control->ceilingdata)
                P_AddDropBlock(control, &map_sectors[s], line);
            P_AddFof(&map_sectors[s], control, line, 0xCF);
        });
        break;
    case 55:
        fofs(Pick(line, 0x40000F, 0x840000F));
        break;
    case 56:
        fofs(0x80410D);
        break;
    case 57:
        fofs(0x23);
        break;
    case 58:
        fofs(0x21);
        break;
    case 59:
        fofs(Pick(line, 0x10042CF, 0x10042EF));
        break;
    case 60:
    case 61: {
        // The line's length in whole units is handed to the light effect as its setting, so
        // redrawing the line changes the effect.
        int32_t length = P_RoughDistance(line->dx, line->dy) >> FRACBITS;
        ForTagged(line, [&](int32_t s) {
            if (!control)
                return;
            if (line->special == 60)
                P_StartAdjustableGlow(control, &map_sectors[s], length);
            else
                P_StartAdjustableFlicker(control, &map_sectors[s], length);
        });
        break;
    }
    case 62:
        fofs(0x478D);
        break;
    case 63:
        ForTagged(line, [&](int32_t s) { P_AddCameraZone(control, &map_sectors[s], line); });
        break;
    case 64:
        ForTagged(line, [&](int32_t s) { map_sectors[s].gravity_sector = control; });
        break;
    case 66:
        ForTagged(line, [&](int32_t s) {
            sector_t *t = &map_sectors[s];
            // Flag 0x2 spares the floor and 0x40 the ceiling. The line's vector is added to the
            // offsets, so several such lines on one sector add up.
            if (!(line->flags & 0x2)) {
                t->floor_xoffs += line->dx;
                t->floor_yoffs += line->dy;
            }
            if (!(line->flags & 0x40)) {
                t->ceiling_xoffs += line->dx;
                t->ceiling_yoffs += line->dy;
            }
        });
        break;
    case 67:
        fofs(0x4025);
        break;
    case 68:
        stood(0xCF, 0);
        break;
    case 69:
        fofs(0xE7);
        break;
    case 72:
        fofs(0xCF);
        P_AddStoodOnFofMove(front, line, 1);
        break;
    case 74:
        fofs(0xF99);
        break;
    case 75:
        fofs(Pick(line, 0x799, 0x10000799));
        break;
    case 76:
        fofs(Pick(line, 0x240000F, 0x250000F));
        break;
    case 77:
        fofs(Pick(line, 0x1000ACB, 0x1000AEB));
        break;
    case 78:
        fofs(0x440000F);
        break;
    case 79:
        fofs(Pick(line, 0x10842CF, 0x10842EF));
        break;
    case 80:
        fofs(Pick(line, 0x10C42CF, 0x10C42EF));
        break;
    case 81:
        fofs(Pick(line, 0x1004ACF, 0x1004AEF));
        break;
    case 82:
        fofs(Pick(line, 0x1084ACF, 0x1084AEF));
        break;
    case 83:
        fofs(Pick(line, 0x10C4ACF, 0x10C4AEF));
        break;
    case 84:
        fofs(0x440080F);
        break;
    case 86:
        fofs(0x240080F);
        break;
    case 87:
        StartCustomFof(i);
        break;
    case 88:
        P_StartLoopingSectorMove(front, line->backsector, P_RoughDistance(line->dx, line->dy),
                                 (line->flags & 0x40) != 0);
        break;
    case 89:
        neighbours(0xCF);
        break;
    case 90:
        neighbours(0xEF);
        break;
    case 91:
        neighbours(0xCAF);
        break;
    case 92:
        neighbours(Pick(line, 0x10042CF, 0x10042EF));
        break;
    case 93:
        neighbours(Pick(line, 0x1004ACF, 0x1004AEF));
        break;
    case 94:
        neighbours(0x23);
        break;
    case 213:
        ForTagged(line, [&](int32_t s) { map_sectors[s].floorlight_sector = controlnum; });
        break;
    case 232:
        P_StartSectorLift(line, 3, 0);
        break;
    case 233:
        P_StartSectorLift(line, 3, 1);
        break;
    case 242:
        ForTagged(line, [&](int32_t s) { map_sectors[s].heightsec = controlnum; });
        break;
    default:
        break;
    }
}

} // namespace

void P_StartMapSpecials()
{
    // The defaults must be set before StartSectorSpecials, which may replace gravity, timer and
    // ring count; set afterwards they would wipe out the map's own values.
    gravity_value = DEFAULT_GRAVITY;
    sstage_timer = 3156;
    sstage_rings_needed = 1;
    P_ClearSurfaceGates();
    level_has_item_blocks = level_has_floating_fofs = level_has_finish_line = 0;

    StartSectorSpecials();

    if (xmas_mode) {
        current_weather = 2;
    } else {
        // Maps count from 1 while the headers count from 0, and a map outside the range gets no
        // weather. Values other than 1, 2, 3 and 5 also become 0.
        int w =
            current_map >= 1 && current_map <= NUMMAPS ? level_headers[current_map - 1].weather : 0;
        current_weather = (w == 1 || w == 2 || w == 3 || w == 5) ? w : 0;
    }

    // The passes below find sectors and lines by tag, so the tag lists are prepared ahead of them.
    P_InitTagLists();

    for (int32_t i = 0; i < num_linedefs; i++)
        StartScrollers(i);
    // Must stay ahead of the line special pass: a block copies its control sector's friction and
    // pushers once, when it is added, and would miss those started later.
    for (int32_t i = 0; i < num_linedefs; i++)
        StartFrictionAndPushers(&map_linedefs[i]);
    for (int32_t i = 0; i < num_linedefs; i++) {
        if (map_linedefs[i].special != 73)
            continue;
        // The walk clears the tag it walks by, so the tag is held aside first.
        const int16_t tag = map_linedefs[i].tag;
        // Special 73 switches off every line that shares its tag, itself included. It runs before
        // the line specials start, but scrollers and pushers of those lines are already under way
        // and keep running.
        for (int32_t l = 0; l < num_linedefs; l++)
            if (map_linedefs[l].tag == tag) {
                map_linedefs[l].special = 0;
                map_linedefs[l].tag = 0;
            }
    }
    for (int32_t i = 0; i < num_linedefs; i++) {
        linedef_t *line = &map_linedefs[i];
        if (FilteredOut(line)) {
            line->special = 0;
            continue;
        }
        // Only the low byte selects a line special, so 281 (0x119) acts as 25. The scroller and
        // pusher passes have already read the full number, so this must not move ahead of them.
        line->special = int16_t(line->special & 0xFF);
        StartLineSpecial(i);
    }
}
