// The x87 comparison of the software extended format at length, outside the suite:
//   extended_soak [CASES [SEED]]     (default 10^9 cases, seed 1)
// Prints every difference (at most 20) and the count and time of the run; exits 1 on a difference.
#include "floatsettings.h"
#include "x87reference.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
#ifdef SANDREL_HAS_X87
    using sandrel::testing::x87::Operation;
    const long long cases = argc > 1 ? std::atoll(argv[1]) : 1000000000LL;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    sandrel::establishFloatingPointSettings();
    sandrel::testing::OperandGenerator random(seed);
    const auto start = std::chrono::steady_clock::now();
    long long differences = 0;
    for (long long i = 0; i < cases; ++i) {
        const auto operation = static_cast<Operation>(i % static_cast<long long>(Operation::kCount));
        const std::string difference = sandrel::testing::x87::checkCase(random, operation);
        if (!difference.empty() && ++differences <= 20)
            std::printf("case %lld: %s\n", i, difference.c_str());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%lld cases (seed %llu) in %.1f s, %lld differences\n", cases, seed, elapsed.count(), differences);
    return differences == 0 ? 0 : 1;
#else
    (void)argc;
    (void)argv;
    std::puts("extended_soak compares with the x87 unit, which this processor does not have");
    return 0;
#endif
}
