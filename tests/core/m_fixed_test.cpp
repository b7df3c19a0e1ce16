/*
 * Checks 16.16 fixed-point arithmetic, the conversions between degrees and 32-bit binary angles,
 * the trigonometry tables and the bounding-box helpers. Most tests send a table of inputs with
 * worked-out results through one function and print the inputs that fail. The wanted values are
 * exact, so a change in rounding, wrapping or clamping shows up at once. The box-growing test
 * instead builds on one array step by step, so its calls must stay in order.
 */
#include "core/m_bbox.h"
#include "core/m_fixed.h"
#include "core/tables.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(Fixed, ProductKeepsLowBitsOfShiftedProduct)
{
    struct {
        fixed_t a, b, want;
    } cases[] = {
        {FRACUNIT, FRACUNIT, FRACUNIT},
        {3 * FRACUNIT, -FRACUNIT / 2, -3 * FRACUNIT / 2},
        {-1, 1, -1}, // the shift rounds toward minus infinity
        {1, 1, 0},
        {INT32_MAX, INT32_MAX, -65536}, // (2^31-1)^2 >> 16 = 2^46 - 2^16, low 32 bits
        {INT32_MIN, FRACUNIT, INT32_MIN},
        {0x40000000, 360, 90 * FRACUNIT},
    };
    for (auto &c : cases) {
        EXPECT_EQ(FixedProduct(c.a, c.b), c.want) << c.a << " x " << c.b;
    }
}

TEST(Fixed, DivTruncatesTowardZero)
{
    struct {
        fixed_t a, b, want;
    } cases[] = {
        {3 * FRACUNIT, 2 * FRACUNIT, 3 * FRACUNIT / 2},
        {-FRACUNIT, FRACUNIT, -FRACUNIT},
        {1, 3, 21845},   // 65536 / 3 = 21845.33
        {-1, 3, -21845}, // toward zero, not down
        {1, -3, -21845},
        {0, 5, 0},
        {0, 0, 0}, // not a number: defined as 0
        {INT32_MAX, FRACUNIT, INT32_MAX},
        {INT32_MIN, FRACUNIT, INT32_MIN}, // -2^31 still fits
        {FRACUNIT, 3 * FRACUNIT, 21845},
    };
    for (auto &c : cases) {
        EXPECT_EQ(FixedDiv(c.a, c.b), c.want) << c.a << " / " << c.b;
    }
}

// A quotient that does not fit 32 bits ends the program with the same message and code as a zero
// divisor. FRACUNIT over 2 is 65536 x 65536 / 2 = 2^31, one more than INT32_MAX.
TEST(FixedDeathTest, DivOutOfRangeIsFatal)
{
    // The threadsafe style runs the test binary afresh for the child instead of carrying on from a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct {
        fixed_t a, b;
    } cases[] = {
        {1, 0},
        {-1, 0},
        {FRACUNIT, 2},          // exactly 32768.0
        {INT32_MIN, -FRACUNIT}, // +32768.0
        {INT32_MIN, FRACUNIT / 2 - 1},
    };
    for (auto &c : cases)
        EXPECT_EXIT(FixedDiv(c.a, c.b), testing::ExitedWithCode(255), "FixedDiv: divide by zero")
            << c.a << " / " << c.b;
}

// A degree counts as 11930464 units although 2^32 / 360 is 11930464.71, so 360 degrees end 256
// units short of a full turn.
TEST(Angles, DegreesToAngleInSinglePrecision)
{
    struct {
        fixed_t degrees;
        angle_t want;
    } cases[] = {
        {0, 0},
        {45 * FRACUNIT, 0x1FFFFFE0},
        {90 * FRACUNIT, 0x3FFFFFC0}, // 90 x 11930464, not a true quarter turn
        {180 * FRACUNIT, 0x7FFFFF80},
        {360 * FRACUNIT, 0xFFFFFF00},
        {-90 * FRACUNIT, 0xC0000040},
        {720 * FRACUNIT, 0xFFFFFE00}, // two turns less 512 wraps
    };
    for (auto &c : cases) {
        EXPECT_EQ(M_DegreesToAngle(c.degrees), c.want) << c.degrees;
    }
}

TEST(Angles, DegreesToAngleScaledDividesOrMultiplies)
{
    // A positive factor divides, a negative one multiplies by its size, and zero leaves the
    // degrees alone.
    struct {
        fixed_t degrees, factor;
        angle_t want;
    } cases[] = {
        {90 * FRACUNIT, 2 * FRACUNIT, 0x1FFFFFE0},  // 90 / 2
        {90 * FRACUNIT, -2 * FRACUNIT, 0x7FFFFF80}, // 90 x 2
        {90 * FRACUNIT, 0, 0x3FFFFFC0},             // as given
        {180 * FRACUNIT, FRACUNIT / 2, 0xFFFFFF00}, // 180 / 0.5
    };
    for (auto &c : cases)
        EXPECT_EQ(M_DegreesToAngleScaled(c.degrees, c.factor), c.want)
            << c.degrees << " " << c.factor;
}

TEST(Angles, AngleToDegrees)
{
    // The result is angle x 360 / 65536 rounded down: 0xFFFFFFFF gives 23592959.99, so the last
    // row wants 23592959.
    struct {
        angle_t angle;
        fixed_t want;
    } cases[] = {
        {0, 0},
        {ANG90, 90 * FRACUNIT},
        {ANG180, 180 * FRACUNIT},
        {ANG270, 270 * FRACUNIT},
        {0xFFFFFFFF, 360 * FRACUNIT - 1}, // just under a full turn
    };
    for (auto &c : cases) {
        EXPECT_EQ(M_AngleToDegrees(c.angle), c.want) << std::hex << c.angle;
    }
}

TEST(Angles, SlopeToTangentIndex)
{
    // The index is the ratio times 2048, at most 2048: 256 / 512 gives 1024. Denominators 511 and
    // 0 give the top index even for a zero or small numerator, while 512 already gives a real
    // ratio.
    struct {
        unsigned num, den, want;
    } cases[] = {
        {0, 511, 2048},
        {12345, 511, 2048},
        {0xFFFFFFFF, 0, 2048},
        {0, 1000, 0},
        {256, 512, 1024},
        {512, 512, 2048},
        {FRACUNIT, 2 * FRACUNIT, 1024},
        {3 * FRACUNIT, FRACUNIT, 2048}, // capped
    };
    for (auto &c : cases) {
        EXPECT_EQ(M_SlopeToTangentIndex(c.num, c.den), c.want) << c.num << " / " << c.den;
    }
}

TEST(Angles, TablesHoldRoundedValues)
{
    // sin 45 = 0.7071068 x 65536 = 46340.95; sin(pi/4096) x 65536 = 50.27.
    EXPECT_EQ(fine_sine[0], 0);
    EXPECT_EQ(fine_sine[1], 50);
    EXPECT_EQ(fine_sine[1024], 46341);
    EXPECT_EQ(fine_sine[2048], FRACUNIT);
    EXPECT_EQ(fine_sine[3072], 46341);
    EXPECT_EQ(fine_sine[4096], 0);
    EXPECT_EQ(fine_sine[5120], -46341);
    EXPECT_EQ(fine_sine[6144], -FRACUNIT);
    EXPECT_EQ(fine_cosine[0], FRACUNIT);
    // Cosine is sine read a quarter turn, 2048 entries, further on; the last cosine therefore
    // matches sine entry 8192 + 2047, which repeats entry 2047.
    EXPECT_EQ(fine_cosine[FINEANGLES - 1], fine_sine[2047]);
    for (int i = 0; i < 2048; i++) {
        EXPECT_EQ(fine_sine[8192 + i], fine_sine[i]);
        // Neighbours may be equal near the peak: entry 2047 is 65535.98, which rounds to the same
        // 65536 as entry 2048.
        EXPECT_LE(fine_sine[i], fine_sine[i + 1]);
    }

    // tan(pi/4096) x 65536 = 50.27; tan(2047 pi/4096) x 65536 = 85445643.
    EXPECT_EQ(fine_tangent[0], INT32_MIN);
    // Entry i stands for the angle (i - 2048) x pi / 4096, so 1024 is -45 degrees and entry 0 is
    // -90, where the tangent has no finite value.
    EXPECT_EQ(fine_tangent[1024], -FRACUNIT);
    EXPECT_EQ(fine_tangent[2048], 0);
    EXPECT_EQ(fine_tangent[2049], 50);
    EXPECT_EQ(fine_tangent[3072], FRACUNIT);
    EXPECT_EQ(fine_tangent[4095], 85445643);
    EXPECT_EQ(fine_tangent[1], -85445643);

    // atan(0.5) x 2^31 / pi = 316933406.4; atan(1/2048) x 2^31 / pi = 333772.1.
    EXPECT_EQ(tantoangle[0], 0u);
    EXPECT_EQ(tantoangle[1], 333772u);
    EXPECT_EQ(tantoangle[1024], 316933406u);
    EXPECT_EQ(tantoangle[2048], ANG45);
    for (int i = 0; i < 2048; i++) {
        EXPECT_LT(tantoangle[i], tantoangle[i + 1]);
    }
}

TEST(BoundingBox, FirstPointSetsBothBounds)
{
    fixed_t box[4];
    // An empty box is inside out, with its upper sides at the minimum and its lower sides at the
    // maximum, so that the first point replaces all four.
    M_BoxReset(box);
    EXPECT_EQ(box[BOXTOP], INT32_MIN);
    EXPECT_EQ(box[BOXRIGHT], INT32_MIN);
    EXPECT_EQ(box[BOXBOTTOM], INT32_MAX);
    EXPECT_EQ(box[BOXLEFT], INT32_MAX);
    M_BoxExtend(box, 5, 7);
    EXPECT_EQ(box[BOXLEFT], 5);
    EXPECT_EQ(box[BOXRIGHT], 5);
    EXPECT_EQ(box[BOXTOP], 7);
    EXPECT_EQ(box[BOXBOTTOM], 7);
    // This point moves left and top; right and bottom must keep the values of the first point.
    M_BoxExtend(box, -3, 10);
    EXPECT_EQ(box[BOXLEFT], -3);
    EXPECT_EQ(box[BOXRIGHT], 5);
    EXPECT_EQ(box[BOXTOP], 10);
    EXPECT_EQ(box[BOXBOTTOM], 7);
}

TEST(BoundingBox, ContainsPointIncludesEdges)
{
    fixed_t box[4] = {10, 0, -5, 5}; // top, bottom, left, right
    struct {
        fixed_t x, y, margin;
        bool inside, within;
    } cases[] = {
        {0, 5, 0, true, true},    {-5, 0, 0, true, true}, {5, 10, 0, true, true},
        {6, 5, 0, false, false},  {6, 5, 1, false, true}, {0, -2, 2, false, true},
        {0, 13, 2, false, false},
    };
    for (auto &c : cases) {
        EXPECT_EQ(M_BoxContainsPoint(box, c.x, c.y), c.inside) << c.x << "," << c.y;
        EXPECT_EQ(M_BoxContainsPointWithin(box, c.x, c.y, c.margin), c.within)
            << c.x << "," << c.y << " margin " << c.margin;
    }
    fixed_t edge[4] = {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
    // The top side plus this margin is 2^32 - 2, which would wrap in 32 bits and shut the point
    // out.
    EXPECT_TRUE(M_BoxContainsPointWithin(edge, INT32_MIN, INT32_MAX, INT32_MAX));
}
