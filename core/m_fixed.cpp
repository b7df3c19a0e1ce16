// Stand-in until the module is built.
#include "core/m_fixed.h"

#include "platform/i_system.h"

fixed_t FixedProduct(fixed_t a, fixed_t b)
{
    return fixed_t(uint32_t(uint64_t(int64_t(a) * int64_t(b)) >> 16));
}

fixed_t FixedDiv(fixed_t a, fixed_t b)
{
    double q = double(a) / double(b) * 65536.0;
    if (q >= 2147483648.0 || q < -2147483648.0)
        I_FatalError("FixedDiv: divide by zero");
    return fixed_t(q);
}
