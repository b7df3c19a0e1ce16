// Level trick correction of the OpenGL renderer.
#include "render/opengl/hwr_tricks.h"

#include <cmath>
#include <vector>

#include "play/p_level.h"
#include "play/p_setup.h"
#include "render/opengl/hwr_main.h"
#include "render/r_data.h"

// Most enclosing sectors a flagged sector remembers.
constexpr size_t MAX_ENCLOSING = 255;
// The point tests below work in radians, so this is one full turn.
constexpr double TWO_PI = 2.0 * M_PI;

// Brings an angle difference into the range 0 up to one turn. fmod keeps the sign of its argument,
// so a negative remainder is lifted by a turn: -π/2 becomes 3π/2.
static double Wrap(double a)
{
    double r = std::fmod(a, TWO_PI);
    return r < 0 ? r + TWO_PI : r;
}

// Direction from a point in map units to a vertex in 16.16, from -π to π. Surrounds relies on that
// upper bound to tell a real angle from an unset one.
static double AngleFrom(double px, double py, const vertex_t *v)
{
    return std::atan2(double(v->y) / 65536.0 - py, double(v->x) / 65536.0 - px);
}

// Whether the lines of a sector's chain run all the way around the point:
// the arc their end points cover, grown line by line, exceeds half a turn.
static bool Surrounds(const std::vector<linedef_t *> &chain, double px, double py)
{
    // Any value above π works as the marker, since AngleFrom never returns one. An empty chain
    // leaves both equal, so the covered arc is 0 and the answer is false.
    double a1 = 10 * M_PI, a2 = 10 * M_PI; // unset
    for (const linedef_t *line : chain) {
        double lo = AngleFrom(px, py, line->v1), hi = AngleFrom(px, py, line->v2);
        // A straight line covers less than half a turn as seen from the point, so the ends are
        // ordered to run the short way counter-clockwise. Ends at -170 and 170 degrees differ by
        // 340, so they swap and the line covers 20.
        if (Wrap(hi - lo) >= M_PI)
            std::swap(lo, hi);
        if (a1 > M_PI || a2 > M_PI) {
            a1 = lo;
            a2 = hi;
            continue;
        }
        double span = Wrap(a2 - a1);
        // All offsets run counter-clockwise: e1 and e2 place the line's ends relative to the arc's
        // start, e3 and e4 relative to its end. An end with an offset up to span from the start
        // lies inside the arc.
        double e1 = Wrap(lo - a1), e2 = Wrap(hi - a1), e3 = Wrap(lo - a2), e4 = Wrap(hi - a2);
        double gap = Wrap(TWO_PI - span);
        if (e1 <= span && e2 <= span) {
            // Both ends lie inside the arc, but the line leaves at its end and comes back in at
            // its start, so it closes the gap. Otherwise the line adds nothing.
            if (e2 < e1) {
                // Equal ends would wrap to an arc of 0, so a full circle is kept as slightly less
                // than one turn.
                a1 = M_PI / 100; // the whole circle
                a2 = 0;
            }
        } else if (e1 >= span && e2 <= span) {
            a1 = lo;
        } else if (e3 >= gap && e4 <= gap) {
            a2 = hi;
        } else if (e4 < e3) {
            a1 = lo;
            a2 = hi;
        } else if (TWO_PI - e2 <= e3) {
            // The line lies apart from the arc, which grows across the smaller of the two spaces
            // between them. For an arc of 0 to 90 degrees and a line from 100 to 120, the spaces
            // are 10 and 240, so the end moves to 120.
            a1 = lo;
        } else {
            a2 = hi;
        }
    }
    return Wrap(a2 - a1) > M_PI;
}

// The sum stays in 16.16 units because it is only compared with other sums. Converting to double
// before subtracting keeps distant vertices from overflowing.
static double ChainLength(const std::vector<linedef_t *> &chain)
{
    double total = 0;
    for (const linedef_t *line : chain) {
        double dx = double(line->v2->x) - line->v1->x, dy = double(line->v2->y) - line->v1->y;
        total += std::sqrt(dx * dx + dy * dy);
    }
    return total;
}

static sidedef_t *SideOf(const linedef_t *line, int which)
{
    // An index outside the side table, such as the negative one of an absent side, gives null.
    int n = line->sidenum[which];
    return n >= 0 && n < num_sidedefs ? &map_sidedefs[n] : nullptr;
}

// Ceiling (or floor) of a sector whose every neighbour is one other sector at
// another height, with no texture on the steps: it shows the neighbour's.
static void TestFloating(sector_t *s, const std::vector<linedef_t *> &chain, bool ceiling)
{
    auto heightof = [ceiling](const sector_t *x) {
        return ceiling ? x->ceilingheight : x->floorheight;
    };
    const sector_t *reference = nullptr;
    for (const linedef_t *line : chain) {
        const sector_t *n = line->frontsector == s ? line->backsector : line->frontsector;
        // A line with nothing behind it rules the sector out.
        if (!n)
            return;
        if (!reference)
            reference = n;
        else if (n != reference || heightof(n) == heightof(s))
            return;
    }
    for (const linedef_t *line : chain) {
        const sector_t *f = line->frontsector, *b = line->backsector;
        // Without a height difference there is no step whose texture could matter.
        if (!f || !b || f == b || heightof(f) == heightof(b))
            continue;
        // The side that faces the step.
        int which = ceiling ? (b->ceilingheight < f->ceilingheight ? 0 : 1)
                            : (f->floorheight < b->floorheight ? 0 : 1);
        const sidedef_t *side = SideOf(line, which);
        // A single textured step is enough to leave the sector as it is.
        if (side && (ceiling ? side->toptexture : side->bottomtexture))
            return;
    }
    // The loops above let only one neighbour through, so the first line is enough to find it. An
    // empty chain also gets here and takes height 0.
    const linedef_t *first = chain.empty() ? nullptr : chain.front();
    const sector_t *n = !first                    ? nullptr
                        : first->frontsector == s ? first->backsector
                                                  : first->frontsector;
    if (ceiling) {
        s->ceiling_override = 1;
        s->ceiling_override_height = n ? n->ceilingheight : 0;
    } else {
        s->floor_override = 1;
        s->floor_override_height = n ? n->floorheight : 0;
    }
}

// The textures given to bare steps live here, beside the map: the game reads
// the sides' own textures (3D-floor alpha, texture swaps), and what the
// OpenGL renderer draws must not change what the game sees.
static std::vector<int32_t> filled_upper, filled_lower;

static void FillStep(sidedef_t *side, bool upper)
{
    if (!side || (upper ? side->toptexture : side->bottomtexture))
        return;
    // The index is the side's position in the map's table, so the side must point into
    // map_sidedefs.
    size_t i = static_cast<size_t>(side - map_sidedefs);
    if (i >= filled_upper.size())
        return;
    (upper ? filled_upper : filled_lower)[i] =
        side->midtexture ? side->midtexture : R_TextureNumForName("REDWALL");
}

int32_t HWR_StepTexture(const sidedef_t *side, bool upper)
{
    int32_t own = upper ? side->toptexture : side->bottomtexture;
    if (own || !map_sidedefs || side < map_sidedefs)
        return own;
    // Sides beyond the filled tables yield 0, as does every bare side before the first correction.
    size_t i = static_cast<size_t>(side - map_sidedefs);
    const std::vector<int32_t> &filled = upper ? filled_upper : filled_lower;
    return i < filled.size() ? filled[i] : 0;
}

void HWR_CorrectLevelTricks()
{
    // Cleared before the setting is checked, so textures filled for the previous level don't
    // linger when the correction is off.
    filled_upper.assign(num_sidedefs > 0 ? static_cast<size_t>(num_sidedefs) : 0, 0);
    filled_lower.assign(filled_upper.size(), 0);
    if (!cv_gr_correcttricks.value || num_sectors <= 0 || !map_sectors)
        return;
    std::vector<std::vector<linedef_t *>> chains(static_cast<size_t>(num_sectors));
    auto chain = [&](const sector_t *s) -> std::vector<linedef_t *> * {
        ptrdiff_t i = s ? s - map_sectors : -1;
        return i >= 0 && i < num_sectors ? &chains[size_t(i)] : nullptr;
    };
    for (int i = 0; i < num_linedefs; i++) {
        linedef_t *line = &map_linedefs[i];
        // A line with the same sector on both sides marks it as a candidate. It joins the chain
        // once, since a second entry would double the outline length.
        if (line->frontsector && line->frontsector == line->backsector) {
            line->frontsector->stack_override = 1;
            if (auto *c = chain(line->frontsector))
                c->push_back(line);
            continue;
        }
        for (sector_t *s : {line->frontsector, line->backsector})
            if (auto *c = chain(s))
                c->push_back(line);
    }

    std::vector<std::vector<sector_t *>> enclosing(static_cast<size_t>(num_sectors));
    for (int i = 0; i < num_sectors; i++) {
        sector_t *s = &map_sectors[i];
        std::vector<linedef_t *> &own = chains[size_t(i)];
        if (!s->stack_override)
            continue;
        // One line that borders another sector, or nothing, withdraws the mark. Only sectors made
        // up entirely of lines facing themselves keep it.
        for (const linedef_t *line : own)
            if (line->frontsector != line->backsector)
                s->stack_override = 0;
        if (!s->stack_override || own.empty())
            continue;
        // The sector's first vertex stands for the whole sector in the enclosure test.
        double px = double(own.front()->v1->x) / 65536.0;
        double py = double(own.front()->v1->y) / 65536.0;
        std::vector<sector_t *> &list = enclosing[size_t(i)];
        for (int j = 0; j < num_sectors && list.size() < MAX_ENCLOSING; j++)
            if (j != i && !chains[size_t(j)].empty() && Surrounds(chains[size_t(j)], px, py))
                list.push_back(&map_sectors[j]);
        for (sector_t *t : list)
            if (t->lineout_length < 0)
                t->lineout_length = ChainLength(chains[size_t(t - map_sectors)]);
        // The innermost enclosing sector has the shortest outline.
        for (bool swapped = true; swapped;) {
            swapped = false;
            // Adding to k instead of subtracting from the size keeps an empty list from wrapping
            // around. The strict comparison leaves equal lengths alone, so the passes come to an
            // end.
            for (size_t k = 0; k + 1 < list.size(); k++)
                if (list[k + 1]->lineout_length < list[k]->lineout_length) {
                    std::swap(list[k], list[k + 1]);
                    swapped = true;
                }
        }
    }

    // This needs a pass of its own: the loop above may still withdraw the mark of a later sector,
    // and the choice of room depends on final marks.
    for (int i = 0; i < num_sectors; i++) {
        sector_t *s = &map_sectors[i];
        if (!s->stack_override)
            continue;
        // With no unmarked sector around it, the sector falls back on its own heights.
        const sector_t *room = s;
        // The list runs from shortest to longest outline, so the first unmarked entry is the
        // nearest real room. A marked sector nested in another marked one skips past it.
        for (const sector_t *t : enclosing[size_t(i)])
            if (!t->stack_override) {
                room = t;
                break;
            }
        s->floor_override_height = room->floorheight;
        s->ceiling_override_height = room->ceilingheight;
    }

    for (int i = 0; i < num_sectors; i++) {
        TestFloating(&map_sectors[i], chains[size_t(i)], true);
        TestFloating(&map_sectors[i], chains[size_t(i)], false);
    }

    // Runs after the floating test because it reads the override flags that test sets.
    for (int i = 0; i < num_linedefs; i++) {
        const linedef_t *line = &map_linedefs[i];
        const sector_t *f = line->frontsector, *b = line->backsector;
        if (!f || !b || f == b || f->stack_override || b->stack_override)
            continue;
        sidedef_t *first = SideOf(line, 0), *second = SideOf(line, 1);
        // Where either floor is overridden the step is left bare. Otherwise the side of the lower
        // floor faces it: with floors at 0 in front and 24 behind, the first side gets the
        // texture.
        if (!f->floor_override && !b->floor_override) {
            if (f->floorheight < b->floorheight)
                FillStep(first, false);
            if (b->floorheight < f->floorheight)
                FillStep(second, false);
        }
        // Ceilings mirror this: the side with the higher ceiling faces the upper step.
        if (!f->ceiling_override && !b->ceiling_override) {
            if (b->ceilingheight < f->ceilingheight)
                FillStep(first, true);
            if (f->ceilingheight < b->ceilingheight)
                FillStep(second, true);
        }
    }
}
