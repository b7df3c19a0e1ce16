// Binary angles and the sine, cosine and tangent tables.
#pragma once

#include <cstdint>

// Stand-in until the module is built.
typedef uint32_t angle_t;  // 2^32 is one turn
