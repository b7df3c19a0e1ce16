// Binary angles and the angle tables: fine sine and cosine, tangent, and the
// tangent-to-angle table, plus conversions between degrees and angles.
#pragma once

#include "core/m_fixed.h"

#include <array>
#include <cstdint>

// A full turn is 2^32.
typedef uint32_t angle_t;

constexpr angle_t ANG45 = 0x20000000;
constexpr angle_t ANG90 = 0x40000000;
constexpr angle_t ANG180 = 0x80000000;
constexpr angle_t ANG270 = 0xC0000000;

// Fine angles: 8192 per turn, a binary angle shifted right by 19.
constexpr int FINEANGLES = 8192;
constexpr int FINEMASK = FINEANGLES - 1;
constexpr int ANGLETOFINESHIFT = 19;
// 2048 tangents from 0 to 1 index the tangent-to-angle table.
constexpr int SLOPERANGE = 2048;

// sin(i x 2 pi / 8192) in 16.16, rounded to nearest, over a turn and a quarter.
extern const std::array<fixed_t, FINEANGLES + FINEANGLES / 4> fine_sine;
// fine_sine from entry 2048 on: 8192 entries of the cosine.
extern const fixed_t *const fine_cosine;
// tan((i - 2048) x pi / 4096) in 16.16: -90 (entry 0, the most negative
// value) to just under +90 degrees; entry 2048 is 0, entry 3072 is 1.0.
extern const std::array<fixed_t, FINEANGLES / 2> fine_tangent;
// The binary angle of atan(i / 2048), rounded to nearest; entry 2048 is 45 degrees.
extern const std::array<angle_t, SLOPERANGE + 1> tantoangle;

// Degrees in 16.16 to a binary angle (single precision, x 11930464).
angle_t M_DegreesToAngle(fixed_t degrees);
// Binary angle of degrees / factor (factor > 0), degrees x -factor
// (factor < 0) or degrees (factor 0); both in 16.16.
angle_t M_DegreesToAngleScaled(fixed_t degrees, fixed_t factor);
// Degrees in 16.16, 0 to just under 360.
fixed_t M_AngleToDegrees(angle_t angle);
// Index 0..2048 into tantoangle for num / den; 2048 when den is below 512.
unsigned M_SlopeToTangentIndex(unsigned num, unsigned den);
