// Renderer set-up, view geometry, the point-to-subsector lookup and the angle between points.
#include "render/r_main.h"

#include "play/p_setup.h"
#include "render/opengl/hwr_main.h"

// STAND-IN(render/r_main)
void R_OnViewSizeChange() {}

// STAND-IN(render/r_main): the view keeps its start-up size and nothing is drawn.
int view_resize_pending;
int view_width = 320;
int view_height = 200;
int view_window_x;
uint8_t **view_rows = view_rows_first;
uint8_t *view_rows_first[1200];
uint8_t *view_rows_second[1200];

void R_Init() {}
void R_RegisterVariables()
{
    CVAR_Register(&cv_splitscreen);
    CVAR_Register(&cv_gr_md2);
}
void R_RecomputeView()
{
    view_resize_pending = 0;
}
void R_DrawPlayerView(player_t *) {}
void R_PaintBackScreen() {}
void R_RestoreViewBorder() {}

cvar_t cv_splitscreen = {"splitscreen", "0",     0, cv_onoff, nullptr, 0,
                         nullptr,       nullptr, 0, 0,        nullptr};
uint8_t *background_flat;


// The side test shared by nodes and segs: origin (ox, oy), direction (dx, dy).
static int R_SideOfLine(fixed_t x, fixed_t y, fixed_t ox, fixed_t oy, fixed_t ldx, fixed_t ldy)
{
    if (ldx == 0)
        return x <= ox ? ldy > 0 : ldy < 0;
    if (ldy == 0)
        return y <= oy ? ldx < 0 : ldx > 0;
    fixed_t dx = fixed_t(uint32_t(x) - uint32_t(ox));
    fixed_t dy = fixed_t(uint32_t(y) - uint32_t(oy));
    // Signs that disagree decide without a product.
    if ((ldy ^ ldx ^ dx ^ dy) & 0x80000000)
        return (ldy ^ dx) < 0;
    return FixedProduct(dy, ldx >> FRACBITS) >= FixedProduct(ldy >> FRACBITS, dx);
}

int R_SideOfNode(fixed_t x, fixed_t y, const node_t *node)
{
    return R_SideOfLine(x, y, node->x, node->y, node->dx, node->dy);
}

int R_SideOfSeg(fixed_t x, fixed_t y, const seg_t *seg)
{
    return R_SideOfLine(x, y, seg->v1->x, seg->v1->y,
                        fixed_t(uint32_t(seg->v2->x) - uint32_t(seg->v1->x)),
                        fixed_t(uint32_t(seg->v2->y) - uint32_t(seg->v1->y)));
}

subsector_t *R_LocateSubsector(fixed_t x, fixed_t y)
{
    if (num_nodes == 0)
        return map_subsectors;
    // The loader keeps every node child below its parent, so this ends.
    unsigned n = unsigned(num_nodes - 1);
    while (!(n & NF_SUBSECTOR)) {
        const node_t *node = &map_nodes[n];
        n = node->children[R_SideOfNode(x, y, node)];
    }
    return &map_subsectors[n & ~unsigned(NF_SUBSECTOR)];
}

subsector_t *R_SubsectorIfInside(fixed_t x, fixed_t y)
{
    subsector_t *ss = R_LocateSubsector(x, y);
    for (int i = 0; i < ss->numlines; i++)
        if (R_SideOfSeg(x, y, &map_segs[ss->firstline + i]) == 1)
            return nullptr;
    return ss;
}

// STAND-IN(render/r_main): by octant through the tangent table.
angle_t R_AngleBetween(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2)
{
    int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    if (dx == 0 && dy == 0)
        return 0;
    auto t = [](int64_t num, int64_t den) {
        return tantoangle[M_SlopeToTangentIndex(unsigned(num), unsigned(den))];
    };
    // The tangent index only needs the ratio, so halve both until they fit.
    while (dx > 0x7FFFFFFF || dx < -0x7FFFFFFF || dy > 0x7FFFFFFF || dy < -0x7FFFFFFF) {
        dx /= 2;
        dy /= 2;
    }
    if (dx >= 0) {
        if (dy >= 0)
            return dx > dy ? t(dy, dx) : ANG90 - 1 - t(dx, dy);
        return dx > -dy ? angle_t(0) - t(-dy, dx) : ANG270 + t(dx, -dy);
    }
    if (dy >= 0)
        return -dx > dy ? ANG180 - 1 - t(dy, -dx) : ANG90 + t(-dx, dy);
    return -dx > -dy ? ANG180 + t(-dy, -dx) : ANG270 - 1 - t(-dx, -dy);
}
