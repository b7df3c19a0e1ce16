// The angle tables are computed by the compiler from the definitions in the
// header, with nothing but IEEE double additions, multiplications and
// divisions in a fixed order (no library sin, tan or atan, whose last bits
// differ between libraries), so every build holds the same bits.
#include "core/tables.h"

namespace
{

constexpr double PI = 3.14159265358979323846;

// Series for sin and cos of an angle in 0..pi/4, summed smallest term last
// in a fixed order; 14 terms are far below double precision there.
constexpr double SeriesSin(double x)
{
    double term = x, sum = x, x2 = x * x;
    for (int n = 1; n < 14; n++) {
        term = -term * x2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

constexpr double SeriesCos(double x)
{
    double term = 1.0, sum = 1.0, x2 = x * x;
    for (int n = 1; n < 14; n++) {
        term = -term * x2 / double((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

// sin and cos of j x pi / 4096 for j in 0..2048 (0 to 90 degrees), reduced
// on the integer so the table's symmetries are exact.
constexpr double QuarterSin(int j)
{
    return j <= 1024 ? SeriesSin(j * PI / 4096.0) : SeriesCos((2048 - j) * PI / 4096.0);
}

constexpr double QuarterCos(int j)
{
    return QuarterSin(2048 - j);
}

// Round half away from zero to 16.16.
constexpr fixed_t RoundFixed(double v)
{
    double scaled = v * 65536.0;
    return scaled < 0 ? -fixed_t(int64_t(-scaled + 0.5)) : fixed_t(int64_t(scaled + 0.5));
}

constexpr std::array<fixed_t, FINEANGLES + FINEANGLES / 4> BuildSine()
{
    std::array<fixed_t, FINEANGLES + FINEANGLES / 4> table{};
    for (int i = 0; i < int(table.size()); i++) {
        int k = i % FINEANGLES;
        bool negative = k >= FINEANGLES / 2;
        int j = k % (FINEANGLES / 2);
        if (j > FINEANGLES / 4)
            j = FINEANGLES / 2 - j;
        fixed_t v = RoundFixed(QuarterSin(j));
        table[i] = negative ? -v : v;
    }
    return table;
}

constexpr std::array<fixed_t, FINEANGLES / 2> BuildTangent()
{
    std::array<fixed_t, FINEANGLES / 2> table{};
    for (int i = 0; i < int(table.size()); i++) {
        int m = i - FINEANGLES / 4;
        int j = m < 0 ? -m : m;
        if (j == FINEANGLES / 4) {
            table[i] = INT32_MIN; // -90 degrees: the tangent's pole
            continue;
        }
        fixed_t v = RoundFixed(QuarterSin(j) / QuarterCos(j));
        table[i] = m < 0 ? -v : v;
    }
    return table;
}

// atan of x in 0..1: direct series up to 1/2, above it pi/4 + atan((x-1)/(x+1)).
constexpr double SeriesAtan(double x)
{
    double x2 = x * x, power = x, sum = 0.0;
    for (int n = 0; n < 40; n++) {
        double term = power / double(2 * n + 1);
        sum += (n & 1) ? -term : term;
        power *= x2;
    }
    return sum;
}

constexpr double Atan01(double x)
{
    return x <= 0.5 ? SeriesAtan(x) : PI / 4.0 + SeriesAtan((x - 1.0) / (x + 1.0));
}

constexpr std::array<angle_t, SLOPERANGE + 1> BuildTanToAngle()
{
    std::array<angle_t, SLOPERANGE + 1> table{};
    for (int i = 0; i <= SLOPERANGE; i++) {
        double angle = Atan01(i / double(SLOPERANGE)) * 2147483648.0 / PI;
        table[i] = angle_t(int64_t(angle + 0.5));
    }
    return table;
}

// The single-precision conversion of the degree helpers: x is already
// degrees x 11930464; angles wrap, and the 64-bit step keeps values beyond
// one turn defined.
angle_t FloatToAngle(float x)
{
    if (x >= 2147483648.0f)
        return angle_t(uint64_t(int64_t(x - 2147483648.0f))) + 0x80000000u;
    return angle_t(uint64_t(int64_t(x)));
}

} // namespace

constexpr std::array<fixed_t, FINEANGLES + FINEANGLES / 4> fine_sine = BuildSine();
const fixed_t *const fine_cosine = fine_sine.data() + FINEANGLES / 4;
constexpr std::array<fixed_t, FINEANGLES / 2> fine_tangent = BuildTangent();
constexpr std::array<angle_t, SLOPERANGE + 1> tantoangle = BuildTanToAngle();

static_assert(fine_sine[0] == 0 && fine_sine[2048] == FRACUNIT && fine_sine[4096] == 0);
static_assert(fine_tangent[2048] == 0 && fine_tangent[3072] == FRACUNIT);
static_assert(tantoangle[0] == 0 && tantoangle[2048] == ANG45);

angle_t M_DegreesToAngle(fixed_t degrees)
{
    float x = float(degrees) * (1.0f / 65536.0f) * 11930464.0f;
    return FloatToAngle(x);
}

angle_t M_DegreesToAngleScaled(fixed_t degrees, fixed_t factor)
{
    float x = float(degrees) * (1.0f / 65536.0f);
    if (factor > 0)
        x = x / (float(factor) * (1.0f / 65536.0f));
    else if (factor < 0)
        x = x * (-float(factor) * (1.0f / 65536.0f));
    return FloatToAngle(x * 11930464.0f);
}

fixed_t M_AngleToDegrees(angle_t angle)
{
    if (angle > ANG180)
        return FixedProduct(fixed_t(angle - ANG180), 360) + 180 * FRACUNIT;
    if (angle == ANG180)
        return 180 * FRACUNIT;
    return FixedProduct(fixed_t(angle), 360);
}

unsigned M_SlopeToTangentIndex(unsigned num, unsigned den)
{
    if (den < 512)
        return SLOPERANGE;
    unsigned ans = (num * 8u) / (den >> 8);
    return ans <= SLOPERANGE ? ans : SLOPERANGE;
}
