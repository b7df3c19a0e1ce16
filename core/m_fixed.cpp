#include "core/m_fixed.h"

#include "platform/i_system.h"

fixed_t FixedDiv(fixed_t a, fixed_t b)
{
    // 0 / 0 is not a number and slips past the range test below; it would
    // otherwise convert to an undefined integer.
    if (a == 0 && b == 0)
        return 0;
    double q = double(a) / double(b) * 65536.0;
    if (q >= 2147483648.0 || q < -2147483648.0)
        I_FatalError("FixedDiv: divide by zero");
    return fixed_t(q);
}
