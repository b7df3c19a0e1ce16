#include "core/m_bbox.h"

#include <cstdint>

void M_BoxReset(fixed_t box[4])
{
    box[BOXTOP] = box[BOXRIGHT] = INT32_MIN;
    box[BOXBOTTOM] = box[BOXLEFT] = INT32_MAX;
}

void M_BoxExtend(fixed_t box[4], fixed_t x, fixed_t y)
{
    // Independent tests, so the first point of an empty box sets both bounds.
    if (x < box[BOXLEFT])
        box[BOXLEFT] = x;
    if (x > box[BOXRIGHT])
        box[BOXRIGHT] = x;
    if (y < box[BOXBOTTOM])
        box[BOXBOTTOM] = y;
    if (y > box[BOXTOP])
        box[BOXTOP] = y;
}

bool M_BoxContainsPoint(const fixed_t box[4], fixed_t x, fixed_t y)
{
    return box[BOXLEFT] <= x && x <= box[BOXRIGHT] && box[BOXBOTTOM] <= y && y <= box[BOXTOP];
}

bool M_BoxContainsPointWithin(const fixed_t box[4], fixed_t x, fixed_t y, fixed_t margin)
{
    // Widened in 64 bits so a box near the edge of the range cannot wrap.
    int64_t m = margin;
    return int64_t(box[BOXLEFT]) - m <= x && x <= int64_t(box[BOXRIGHT]) + m &&
           int64_t(box[BOXBOTTOM]) - m <= y && y <= int64_t(box[BOXTOP]) + m;
}
