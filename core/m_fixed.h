// 16.16 fixed-point numbers: the unit of positions, heights, speeds and
// momentum. Every machine of a net game must get the same bits from these.
#pragma once

#include <cstdint>

typedef int32_t fixed_t;

constexpr int FRACBITS = 16;
constexpr fixed_t FRACUNIT = 1 << FRACBITS;

// The 64-bit product shifted right by 16, low 32 bits kept.
inline fixed_t FixedProduct(fixed_t a, fixed_t b)
{
    return fixed_t(uint32_t(uint64_t((int64_t(a) * b) >> FRACBITS)));
}

// a / b in fixed point through double precision; fatal "FixedDiv: divide by
// zero" when the quotient does not fit in 32 bits. 0 / 0 gives 0.
fixed_t FixedDiv(fixed_t a, fixed_t b);
