#include "floatsettings.h"

#include <cfenv>
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GLIBC__)
#include <fpu_control.h>
#define SANDREL_HAS_X87_CONTROL_WORD 1
#endif

namespace sandrel {

void establishFloatingPointSettings()
{
    // The calculator's own arithmetic is the software extended format (extended.h) and needs no
    // setting: it rounds to nearest with ties to even by construction, and it tests for each fault
    // explicitly, at the point where it can arise, and throws it as an exception. What remains is the
    // double arithmetic of the C library and of the tests: the default environment, rounding to
    // nearest, all traps masked (a C++ exception cannot safely leave the signal handler that an
    // unmasked trap would run), no flush-to-zero.
    std::fesetenv(FE_DFL_ENV);
#ifdef SANDREL_HAS_X87_CONTROL_WORD
    // On x86 the x87 unit is put into the format the software type reproduces, a 64-bit significand
    // rounded to nearest, so that the tests can hold hardware `long double` against it.
    constexpr fpu_control_t kExtendedNearestAllMasked = _FPU_EXTENDED | _FPU_RC_NEAREST | _FPU_MASK_IM | _FPU_MASK_DM |
                                                        _FPU_MASK_ZM | _FPU_MASK_OM | _FPU_MASK_UM | _FPU_MASK_PM;
    fpu_control_t word = kExtendedNearestAllMasked;
    _FPU_SETCW(word);
#endif
}

} // namespace sandrel
