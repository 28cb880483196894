#include "floatsettings.h"

#include <cfenv>
#include <fpu_control.h>

namespace sandrel {

void establishFloatingPointSettings()
{
    // Every value is computed in the x87 extended format with a 64-bit significand, rounded to
    // nearest with ties to even. All hardware traps stay masked: the calculator tests for each fault
    // explicitly at the point where it can arise and throws it as an exception, because a C++
    // exception cannot safely leave the signal handler that an unmasked trap would run. The SSE
    // unit (doubles) gets the same rounding, without flush-to-zero, through the default environment.
    std::fesetenv(FE_DFL_ENV);
    constexpr fpu_control_t kExtendedNearestAllMasked = _FPU_EXTENDED | _FPU_RC_NEAREST | _FPU_MASK_IM | _FPU_MASK_DM |
                                                        _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
    fpu_control_t word = kExtendedNearestAllMasked;
    _FPU_SETCW(word);
}

} // namespace sandrel
