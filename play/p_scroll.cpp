/*
 * Runs the lasting sector and wall effects as thinkers that act once per call of their tic
 * function. Each P_Add function allocates a zeroed record, fills it and appends it to the thinker
 * list; the matching tic function then looks its target up by number and changes texture offsets,
 * friction or momentum. Records tied to a control sector act through the 3D floors that sector
 * makes. A point pusher works in two stages: P_PusherTic stores itself in current_pusher and walks
 * the nearby blockmap cells, and P_PointPushIter reads it back for each object. Conveyors and
 * horizontal pushes also feed a player's cmomx and cmomy.
 */
#include "play/p_scroll.h"

#include "core/tables.h"
#include "core/z_zone.h"
#include "play/p_level.h"
#include "play/p_map.h"
#include "play/p_mapfx.h"
#include "play/p_maputl.h"
#include "play/p_mobj.h"
#include "play/p_sectorutil.h"
#include "play/p_setup.h"
#include "play/p_sight.h"
#include "play/p_user.h"
#include "render/r_main.h"

#include <cstring>

// Types (their rows from the scripts) that the pushers move although they
// float or pass through.
constexpr int FIRST_FLOATPUSHED_TYPE = 37, LAST_FLOATPUSHED_TYPE = 39;

sectorpush_t *current_pusher;

namespace
{

// Offsets and momentum wrap rather than overflow.
inline fixed_t WrapAdd(fixed_t a, fixed_t b)
{
    return fixed_t(uint32_t(a) + uint32_t(b));
}

// Height and distance differences are formed in 64 bits and brought back here, so extreme values
// stick at the limit instead of changing sign.
inline fixed_t ClampFixed(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : fixed_t(v);
}

inline sector_t *SectorAt(int32_t n)
{
    // Gives null for -1 and any other number outside the map, which the callers use as their only
    // range check.
    return n >= 0 && n < num_sectors ? &map_sectors[n] : nullptr;
}

void *NewThinker(size_t size)
{
    void *p = Z_AllocBlock(size, ZT_LEVELSPEC, nullptr, 0);
    // The spawners rely on the zeroing: fields they leave out, such as vdx, vdy or referrer, start
    // at 0.
    std::memset(p, 0, size);
    return p;
}

// Adds conveyor momentum: to the object and, for a player, to the
// conveyor momentum, which then loses a share as friction would.
void Carry(mobj_t *mo, fixed_t x, fixed_t y)
{
    mo->momx = WrapAdd(mo->momx, x);
    mo->momy = WrapAdd(mo->momy, y);
    if (mo->player) {
        player_t *p = mo->player;
        // NORMAL_FRICTION is 0xE800 / 0x10000 = 0.90625. A steady carry of 1 unit per tic
        // therefore leaves 0.906 after the first call and, if nothing else changes it, levels off
        // near 9.67.
        p->cmomx = FixedProduct(WrapAdd(p->cmomx, x), NORMAL_FRICTION);
        p->cmomy = FixedProduct(WrapAdd(p->cmomy, y), NORMAL_FRICTION);
    }
}

// The line specials treated as making a 3D floor; one missing here would leave objects on its
// block uncarried.
bool IsFofLineSpecial(int special)
{
    switch (special) {
    case 25:
    case 33:
    case 44:
    case 47:
    case 51:
    case 57:
    case 69:
        return true;
    default:
        return false;
    }
}

void CarryOnFloor(sector_t *sec, fixed_t x, fixed_t y)
{
    const sector_t *hs = SectorAt(sec->heightsec);
    for (touchnode_t *n = sec->touching_thinglist; n; n = n->snext) {
        mobj_t *mo = n->object;
        if (!mo || (mo->flags & OF_PASSTHROUGH))
            continue;
        // Two ways to be carried: resting on the floor, or being below the raised floor of the
        // height sector. With floors at 0 and 64, an object at 40 moves by the second rule and one
        // at 64 does not. Weightless objects are shut out of the first rule only.
        bool on_floor = !(mo->flags & OF_WEIGHTLESS) && mo->z <= sec->floorheight;
        bool in_heightsec = hs && hs->floorheight > sec->floorheight && mo->z < hs->floorheight;
        if (on_floor || in_heightsec)
            Carry(mo, x, y);
    }
}

// Objects standing on the blocks this control sector makes in the sectors
// its 3D-floor lines tag.
void CarryOnFofTops(sector_t *control, fixed_t x, fixed_t y)
{
    for (int32_t i = 0; i < control->linecount; i++) {
        const linedef_t *line = control->lines ? control->lines[i] : nullptr;
        if (!line || !IsFofLineSpecial(line->special))
            continue;
        for (int32_t s = P_NextSectorByLineTag(line, -1); s >= 0;
             s = P_NextSectorByLineTag(line, s)) {
            sector_t *target = SectorAt(s);
            if (!target)
                break;
            for (touchnode_t *n = target->touching_thinglist; n; n = n->snext) {
                mobj_t *mo = n->object;
                if (!mo || (mo->flags & (OF_PASSTHROUGH | OF_WEIGHTLESS)))
                    continue;
                // The block's top is the control sector's ceiling. The match is exact, so an
                // object even slightly above it is not carried.
                if (mo->z == control->ceilingheight)
                    Carry(mo, x, y);
            }
        }
    }
}

bool PushSpecialOn(const sector_t *sec)
{
    // 983 has bit 0x200 set as well, so it must be excluded by its full value.
    return sec && (sec->special & 0x200) && sec->special != 983;
}

bool FofFromControl(const fof_t *f, const sector_t *control)
{
    return f->master_line && f->master_line->frontsector == control;
}

// Asked on every tic, so a pusher stops when the sector loses its push special and resumes when it
// returns. With a referrer the special is looked for on the control sector, which must also still
// have a 3D floor in the affected sector.
bool PusherActive(const sectorpush_t *p)
{
    const sector_t *sec = SectorAt(p->affected);
    if (!sec)
        return false;
    if (p->referrer) {
        const sector_t *control = SectorAt(p->control);
        if (!PushSpecialOn(control))
            return false;
        for (const fof_t *f = sec->ffloors; f; f = f->next)
            if (FofFromControl(f, control))
                return true;
        return false;
    }
    return PushSpecialOn(sec);
}

void PushHorizontally(mobj_t *mo, int32_t xmag, int32_t ymag)
{
    // One whole unit of strength is 512 / 65536 = 1/128 unit of momentum, so a strength of 64 adds
    // half a unit per tic.
    fixed_t x = fixed_t(int64_t(xmag) * 512), y = fixed_t(int64_t(ymag) * 512);
    Carry(mo, x, y);
}

// A quotient in 16.16 clamped to 32 bits, for the pull toward a source.
fixed_t SafeRatio(int64_t a, int64_t b)
{
    // Happens when object and source are at the same spot; there is no direction then, and no
    // push.
    if (b == 0)
        return 0;
    return ClampFixed(a * FRACUNIT / b);
}

} // namespace

void P_AddScroller(int32_t kind, fixed_t dx, fixed_t dy, int32_t control, int32_t affected,
                   int32_t accel)
{
    auto *s = static_cast<surfacescroll_t *>(NewThinker(sizeof(surfacescroll_t)));
    s->thinker.function = P_ScrollerTic;
    s->kind = kind;
    s->dx = dx;
    s->dy = dy;
    s->accel = accel;
    s->affected = affected;
    s->control = control;
    // Starts from the current heights, so the first tic sees only movement made after this call,
    // not the whole height as one jump.
    if (const sector_t *c = control != -1 ? SectorAt(control) : nullptr)
        s->last_height = int64_t(c->floorheight) + c->ceilingheight;
    P_AppendThinker(&s->thinker);
}

void P_AddFriction(fixed_t friction, fixed_t movefactor, int32_t sector, int32_t referrer)
{
    auto *f = static_cast<sectorfriction_t *>(NewThinker(sizeof(sectorfriction_t)));
    f->thinker.function = P_FrictionTic;
    f->friction = friction;
    f->movefactor = movefactor;
    f->affected = sector;
    f->referrer = referrer;
    P_AppendThinker(&f->thinker);
}

void P_AddPusher(int32_t kind, fixed_t x_mag, fixed_t y_mag, mobj_t *source, int32_t sector,
                 int32_t control)
{
    auto *p = static_cast<sectorpush_t *>(NewThinker(sizeof(sectorpush_t)));
    p->thinker.function = P_PusherTic;
    p->kind = kind;
    p->source = source;
    p->x_mag = x_mag >> FRACBITS;
    p->y_mag = y_mag >> FRACBITS;
    p->magnitude = P_RoughDistance(p->x_mag, p->y_mag);
    // The radius is twice the strength, in fixed point: 100 gives 200 units. It must be taken
    // before the magnitude is rescaled below.
    p->radius = ClampFixed(int64_t(p->magnitude) << (FRACBITS + 1));
    // The vertical kinds add magnitude straight to momz, so it becomes fixed point here at the
    // same 1/128 scale as PushHorizontally. The test relies on these four kinds being adjacent in
    // the enum.
    if (kind >= PU_UPLIFT && kind <= PU_FLOATDOWN)
        p->magnitude = ClampFixed(int64_t(p->magnitude) << 9);
    // The position is copied once; if the source moves later, the centre of the push stays here.
    if (source) {
        p->x = source->x;
        p->y = source->y;
        p->z = source->z;
    }
    p->affected = sector;
    if (control != -1) {
        p->referrer = 1;
        p->control = control;
    } else {
        p->control = -1;
    }
    P_AppendThinker(&p->thinker);
}

mobj_t *P_SectorObjectOfType(int32_t type, int32_t sectornum)
{
    const sector_t *sec = SectorAt(sectornum);
    if (!sec)
        return nullptr;
    for (mobj_t *mo = sec->thinglist; mo; mo = mo->snext)
        if (mo->type == type)
            return mo;
    return nullptr;
}

mobj_t *P_SectorViewObject(int32_t sectornum)
{
    const sector_t *sec = SectorAt(sectornum);
    if (!sec)
        return nullptr;
    for (mobj_t *mo = sec->thinglist; mo; mo = mo->snext)
        if (mo->type == MT_PULLPOINT || mo->type == MT_PUSHPOINT)
            return mo;
    return nullptr;
}

void P_ScrollerTic(thinker_t *thinker)
{
    // The cast holds because the thinker is the first member of the record; the same goes for the
    // friction and pusher records.
    auto *s = reinterpret_cast<surfacescroll_t *>(thinker);
    fixed_t x = s->dx, y = s->dy;
    if (s->control != -1) {
        const sector_t *c = SectorAt(s->control);
        if (!c)
            return;
        int64_t h = int64_t(c->floorheight) + c->ceilingheight;
        // Floor and ceiling changes add up, so a sector rising 2 units as a whole counts as 4. The
        // scroll is the set speed times that change, and a control sector at rest gives 0.
        fixed_t change = ClampFixed(h - s->last_height);
        s->last_height = h;
        x = FixedProduct(s->dx, change);
        y = FixedProduct(s->dy, change);
    }
    // An accelerating scroller adds this tic's amount to its stored speed and keeps scrolling at
    // that speed after the control sector stops.
    if (s->accel) {
        s->vdx = x = WrapAdd(s->vdx, x);
        s->vdy = y = WrapAdd(s->vdy, y);
    }
    // Stops early when there is nothing to move. It has to come after the height and speed updates
    // above, which must happen on every tic.
    if (!(x | y) || s->kind > SC_CARRYFOF || s->kind < 0)
        return;

    // Walls are handled before the sector lookup because affected is a sidedef number for this
    // kind.
    if (s->kind == SC_WALL) {
        if (s->affected < 0 || s->affected >= num_sidedefs)
            return;
        sidedef_t *side = &map_sidedefs[s->affected];
        side->textureoffset = WrapAdd(side->textureoffset, x);
        side->rowoffset = WrapAdd(side->rowoffset, y);
        return;
    }
    sector_t *sec = SectorAt(s->affected);
    if (!sec)
        return;
    switch (s->kind) {
    case SC_CEILING:
        sec->ceiling_xoffs = WrapAdd(sec->ceiling_xoffs, x);
        sec->ceiling_yoffs = WrapAdd(sec->ceiling_yoffs, y);
        break;
    case SC_FLOOR:
        sec->floor_xoffs = WrapAdd(sec->floor_xoffs, x);
        sec->floor_yoffs = WrapAdd(sec->floor_yoffs, y);
        break;
    case SC_CARRY:
        CarryOnFloor(sec, x, y);
        break;
    case SC_CARRYFOF:
        CarryOnFofTops(sec, x, y);
        break;
    }
}

namespace
{
void TakeFriction(mobj_t *mo, const sectorfriction_t *f)
{
    // Among several frictions the smallest value wins, while an object still at normal takes
    // whatever comes first. With 0xF900 and 0xD000 the object ends at 0xD000 in either order. The
    // movefactor always goes along with its friction.
    if (mo->friction == NORMAL_FRICTION || f->friction < mo->friction) {
        mo->friction = f->friction;
        mo->movefactor = f->movefactor;
    }
}
} // namespace

void P_FrictionTic(thinker_t *thinker)
{
    auto *fr = reinterpret_cast<sectorfriction_t *>(thinker);
    sector_t *sec = SectorAt(fr->affected);
    if (!sec)
        return;
    for (touchnode_t *n = sec->touching_thinglist; n; n = n->snext) {
        mobj_t *mo = n->object;
        // Only objects resting on their floor height feel friction; anything in the air is passed
        // over.
        if (!mo || (mo->flags & (OF_WEIGHTLESS | OF_PASSTHROUGH)) || mo->z != mo->floorz)
            continue;
        // Here the affected sector is the one holding the 3D floors. The values come from the
        // friction thinkers of the control sectors, so a control sector needs a record of its own
        // to have an effect.
        if (fr->referrer == 1) {
            if (!sec->ffloors)
                continue;
            // Every friction of a control sector whose block this object stands on.
            for (thinker_t *t = thinker_anchor.next; t && t != &thinker_anchor; t = t->next) {
                if (t->function != P_FrictionTic)
                    continue;
                auto *other = reinterpret_cast<sectorfriction_t *>(t);
                const sector_t *control = SectorAt(other->affected);
                if (!control)
                    continue;
                // The object's floor must equal the block's top exactly, which tells the block it
                // stands on from others in the same sector.
                for (const fof_t *f = sec->ffloors; f; f = f->next)
                    if (f->top_height && *f->top_height == mo->floorz && FofFromControl(f, control))
                        TakeFriction(mo, other);
            }
        } else if (sec->floorheight == mo->floorz) {
            TakeFriction(mo, fr);
        }
    }
}

void P_PusherTic(thinker_t *thinker)
{
    auto *p = reinterpret_cast<sectorpush_t *>(thinker);
    if (!PusherActive(p))
        return;
    // Needs no range check, as PusherActive has just looked up the same number.
    sector_t *sec = &map_sectors[p->affected];

    if (p->kind == PU_POINT) {
        if (!p->source || !blocklinks || bmapwidth <= 0 || bmapheight <= 0)
            return;
        // The blockmap callback receives nothing but the object, so the pusher is handed over
        // through this global before the walk.
        current_pusher = p;
        // The search box is 32 units wider than the radius on each side; the strength formula in
        // P_PointPushIter decides who is really in range.
        int64_t reach = int64_t(p->radius) + (int64_t(32) << FRACBITS);
        auto cell = [](int64_t v, int64_t org, int32_t limit) {
            int64_t c = (v - org) >> MAPBLOCKSHIFT;
            // Clamping keeps the walk inside the blockmap: a source near the west edge whose box
            // starts at column -2 begins at column 0.
            return int32_t(c < 0 ? 0 : c >= limit ? limit - 1 : c);
        };
        int32_t xl = cell(int64_t(p->x) - reach, bmaporgx, bmapwidth);
        int32_t xh = cell(int64_t(p->x) + reach, bmaporgx, bmapwidth);
        int32_t yl = cell(int64_t(p->y) - reach, bmaporgy, bmapheight);
        int32_t yh = cell(int64_t(p->y) + reach, bmaporgy, bmapheight);
        for (int32_t bx = xl; bx <= xh; bx++)
            for (int32_t by = yl; by <= yh; by++)
                P_VisitBlockThings(bx, by, P_PointPushIter);
        return;
    }

    const sector_t *control = p->referrer ? SectorAt(p->control) : nullptr;
    for (touchnode_t *n = sec->touching_thinglist; n; n = n->snext) {
        mobj_t *mo = n->object;
        if (!mo)
            continue;
        // These types skip both filters below, the one on flags and the one that otherwise admits
        // only shovable objects and players.
        bool special_type = mo->type >= FIRST_FLOATPUSHED_TYPE && mo->type <= LAST_FLOATPUSHED_TYPE;
        if ((mo->flags & (OF_WEIGHTLESS | OF_PASSTHROUGH)) && !special_type)
            continue;
        if (!(mo->flags & OF_SHOVABLE) && mo->type != MT_PLAYER && !special_type)
            continue;

        bool submerged = false, surface = false;
        if (p->referrer) {
            for (const fof_t *f = sec->ffloors; f; f = f->next) {
                if (!FofFromControl(f, control) || !f->top_height || !f->bottom_height)
                    continue;
                int64_t bottom = mo->z, top = int64_t(mo->z) + mo->height;
                int64_t middle = bottom + mo->height / 2;
                // The object's middle must reach the block's bottom and its feet must not be above
                // the top. For a block from 0 to 64 and an object 48 high: at z 0 it is submerged,
                // at z 20 both submerged and surface, at z 40 surface only, its middle being at
                // 64.
                if (middle >= *f->bottom_height && bottom <= *f->top_height &&
                    PushSpecialOn(control)) {
                    if (middle < *f->top_height)
                        submerged = true;
                    if (*f->top_height < top)
                        surface = true;
                }
            }
        } else {
            // An object can touch this sector while its centre is in another, so its height is
            // compared with the floor under its centre.
            const sector_t *own =
                mo->subsector && mo->subsector->sector ? mo->subsector->sector : sec;
            // Without a block, submerged stands for being off the floor. Wind and the vertical
            // kinds then act at full strength, while a current leaves such objects alone.
            if (mo->z == own->floorheight)
                surface = true;
            else if (p->kind != PU_CURRENT)
                submerged = true;
        }
        if (!submerged && !surface)
            continue;

        // When both flags are set, submerged decides and the full strength applies. Half strength
        // is for objects at the surface only, in the wind and float kinds; the current and the two
        // lifts make no difference.
        switch (p->kind) {
        case PU_WIND:
            if (submerged)
                PushHorizontally(mo, p->x_mag, p->y_mag);
            else
                PushHorizontally(mo, p->x_mag / 2, p->y_mag / 2);
            break;
        case PU_CURRENT:
            PushHorizontally(mo, p->x_mag, p->y_mag);
            break;
        case PU_UPLIFT:
            mo->momz = WrapAdd(mo->momz, p->magnitude);
            break;
        case PU_DOWNLIFT:
            mo->momz = WrapAdd(mo->momz, -p->magnitude);
            break;
        case PU_FLOATUP:
            mo->momz = WrapAdd(mo->momz, submerged ? p->magnitude : p->magnitude / 2);
            break;
        case PU_FLOATDOWN:
            mo->momz = WrapAdd(mo->momz, submerged ? -p->magnitude : -(p->magnitude / 2));
            break;
        }
    }
}

int P_PointPushIter(mobj_t *thing)
{
    sectorpush_t *p = current_pusher;
    // Point pushers move players only. Returning 1 keeps the walk going through the rest of the
    // cell.
    if (!p || !p->source || !thing->player || (thing->flags & (OF_WEIGHTLESS | OF_PASSTHROUGH)))
        return 1;
    // The source's health serves as a set of option bits: 0x2 measures distance in the plane only,
    // and 0x1 makes the push act on height too.
    int32_t options = p->source->health;
    fixed_t dx = ClampFixed(int64_t(p->x) - thing->x);
    fixed_t dy = ClampFixed(int64_t(p->y) - thing->y);
    fixed_t dz = ClampFixed(int64_t(p->z) - thing->z);
    fixed_t dist;
    if (options & 0x2) {
        dist = P_RoughDistance(dx, dy);
    } else {
        int64_t above = int64_t(thing->z) - p->z;
        if (above > p->radius || -above > p->radius)
            return 0;
        dist = P_RoughDistance(P_RoughDistance(dx, dy), dz);
    }
    // The strength falls evenly with distance and reaches 0 at twice the magnitude, which is the
    // radius. For magnitude 100 at 50 units it is (100 - 25) * 256 = 19200, about 0.29 units per
    // tic.
    int64_t speed = (int64_t(p->magnitude) - (dist >> FRACBITS) / 2) * 256;
    // Line of sight is tested only once the distance leaves some push, and a blocked view cancels
    // the push altogether.
    if (speed <= 0 || !P_HasLineOfSight(thing, p->source))
        return 1;
    fixed_t sp = ClampFixed(speed);
    player_t *pl = thing->player;
    fixed_t px, py;
    if (options & 0x1) {
        // The offset divided by the distance gives the share of the speed for each axis: with dx
        // 30 and dist 60, half of sp goes into px.
        px = FixedProduct(SafeRatio(dx, dist), sp);
        py = FixedProduct(SafeRatio(dy, dist), sp);
        fixed_t pz = FixedProduct(SafeRatio(dz, dist), sp);
        if (p->source->type == MT_PULLPOINT) {
            px = fixed_t(0u - uint32_t(px));
            py = fixed_t(0u - uint32_t(py));
            pz = fixed_t(0u - uint32_t(pz));
        }
        thing->momz = WrapAdd(thing->momz, pz);
    } else {
        // Without the height option the push is purely horizontal and momz stays untouched; the
        // direction comes from the angle tables instead of a division.
        angle_t a = R_AngleBetween(thing->x, thing->y, p->x, p->y);
        if (p->source->type == MT_PULLPOINT)
            a += ANG180;
        px = FixedProduct(sp, fine_cosine[a >> ANGLETOFINESHIFT]);
        py = FixedProduct(sp, fine_sine[a >> ANGLETOFINESHIFT]);
    }
    thing->momx = WrapAdd(thing->momx, px);
    thing->momy = WrapAdd(thing->momy, py);
    // The player's conveyor momentum takes the same push with the same friction share as in Carry.
    pl->cmomx = FixedProduct(WrapAdd(pl->cmomx, px), NORMAL_FRICTION);
    pl->cmomy = FixedProduct(WrapAdd(pl->cmomy, py), NORMAL_FRICTION);
    return 1;
}
