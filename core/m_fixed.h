// Fixed-point numbers: 16.16 values for positions, heights and speeds.
#pragma once

#include <cstdint>

typedef int32_t fixed_t;

constexpr int FRACBITS = 16;
constexpr fixed_t FRACUNIT = 1 << FRACBITS;

// Stand-in until the module is built.
// The 64-bit product shifted right by 16, low 32 bits.
fixed_t FixedProduct(fixed_t a, fixed_t b);
// a / b in fixed point; a quotient outside 32 bits is fatal.
fixed_t FixedDiv(fixed_t a, fixed_t b);
