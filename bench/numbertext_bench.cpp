// The number text conversions beside the C and C++ libraries' own, on the same data in one run.
#include "floatsettings.h"
#include "formatvalue.h"
#include "parsefieldvalue.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Field texts as a student types them, long mantissas, exponents, and junk.
const std::vector<std::string> &fieldTexts()
{
    // Built once, on the first call; later calls return the same 64 texts, the 32 listed and 32
    // generated, so the three parsing benchmarks walk the same data.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t = {"12.5", "10",     "2",    "230",  "0.5",     "1.5",   "4700",   "0.001",
                                      "  12", "12 V",   "12,5", "-3",   "+7",      ".25",   "100.",   "3.3",
                                      "1e3",  "2.5E+2", "1E-3", "1e-9", "6.02e23", "1e300", "1e-300", "9.81",
                                      "abc",  "",       "-",    "x12",  "1.2.3",   "0x1A",  "   ",    "-0"};
        // The fixed seed gives the same texts in each run built with the same standard library.
        std::mt19937_64 random(20261216);
        std::uniform_int_distribution<int> digit(0, 9);
        for (int i = 0; i < 32; ++i) {
            // The digit is 0 to 9, so the part before the point is 1 to 10. With 19 decimals the
            // mantissa has 20 or 21 digits, more than a double can hold.
            std::string s = std::to_string(digit(random) + 1) + ".";
            for (int d = 0; d < 19; ++d)
                s += static_cast<char>('0' + digit(random));
            s += 'e';
            // The remainder becomes an int before 300 is taken off, since the unsigned difference
            // would wrap. 0 gives e-300 and 599 gives e299, so even a leading 10 stays below the
            // double limit of about 1.8e308.
            s += std::to_string(static_cast<int>(random() % 600) - 300);
            t.push_back(s);
        }
        return t;
    }();
    return texts;
}

const std::vector<double> &doubles()
{
    static const std::vector<double> values = [] {
        std::vector<double> v = {20.0, 12.5, 0.1, 1.0 / 3, 1234.5678, 999999.996, 1e20, 0.0009, 0.0, -5.0, 4.5, 18.0};
        std::mt19937_64 random(1216);
        std::uniform_real_distribution<double> mantissa(1.0, 10.0);
        // The exponents run from -20 to 19, so these 52 values lie between 1e-20 and about 1e20;
        // with the 12 above they make 64.
        for (int i = 0; i < 52; ++i)
            v.push_back(mantissa(random) * std::pow(10.0, static_cast<int>(random() % 40) - 20));
        return v;
    }();
    return values;
}

void BM_ParseFieldValue(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string &text : fieldTexts())
            benchmark::DoNotOptimize(sandrel::ParseFieldValue(text));
    }
    // Counts texts rather than passes, 64 an iteration, so the rates of the three parsers compare
    // directly.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fieldTexts().size()));
}
BENCHMARK(BM_ParseFieldValue);

void BM_strtod(benchmark::State &state)
{
    for (auto _ : state) {
        // strtod skips leading blanks and takes "0x1A" as hexadecimal 26, so it does not do quite
        // the same work as from_chars on each text.
        for (const std::string &text : fieldTexts())
            benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fieldTexts().size()));
}
BENCHMARK(BM_strtod);

void BM_from_chars(benchmark::State &state)
{
    for (auto _ : state) {
        for (const std::string &text : fieldTexts()) {
            // Set anew for each text because from_chars leaves it untouched when it finds no
            // number, as in "abc" or in "  12", whose blanks it does not skip.
            double value = 0;
            std::from_chars(text.data(), text.data() + text.size(), value);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(fieldTexts().size()));
}
BENCHMARK(BM_from_chars);

// The program's three calls: the echo and the two result layouts.
void BM_FormatValue(benchmark::State &state)
{
    const sandrel::Separators separators{',', '.'};
    for (auto _ : state) {
        // Each value goes through all three layouts, whereas the calculator picks one of the two
        // result layouts by magnitude.
        for (const double value : doubles()) {
            benchmark::DoNotOptimize(sandrel::FormatValue(value, sandrel::TFloatFormat::ffGeneral, 15, 0, separators));
            benchmark::DoNotOptimize(sandrel::FormatValue(value, sandrel::TFloatFormat::ffNumber, 6, 2, separators));
            benchmark::DoNotOptimize(sandrel::FormatValue(value, sandrel::TFloatFormat::ffExponent, 3, 2, separators));
        }
    }
    state.SetItemsProcessed(state.iterations() * 3 * static_cast<std::int64_t>(doubles().size()));
}
BENCHMARK(BM_FormatValue);

void BM_snprintf(benchmark::State &state)
{
    char buffer[64];
    for (auto _ : state) {
        for (const double value : doubles()) {
            // Three equal conversions match the three calls of BM_FormatValue in number, not in
            // layout.
            for (int call = 0; call < 3; ++call) {
                std::snprintf(buffer, sizeof buffer, "%.15g", value);
                benchmark::DoNotOptimize(buffer);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 3 * static_cast<std::int64_t>(doubles().size()));
}
BENCHMARK(BM_snprintf);

void BM_to_chars(benchmark::State &state)
{
    char buffer[64];
    for (auto _ : state) {
        for (const double value : doubles()) {
            for (int call = 0; call < 3; ++call) {
                benchmark::DoNotOptimize(
                    std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15));
                // The line above keeps only the returned pointer and error code alive; this makes
                // the characters written to the buffer count as used too.
                benchmark::ClobberMemory();
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 3 * static_cast<std::int64_t>(doubles().size()));
}
BENCHMARK(BM_to_chars);

} // namespace

int main(int argc, char **argv)
{
    sandrel::establishFloatingPointSettings();
    benchmark::Initialize(&argc, argv);
    // The BENCHMARK lines registered their functions before main began, so they are found here
    // without being named.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
