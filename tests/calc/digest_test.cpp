// One SHA-256 over a million seeded results of every operation of the extended format and of the
// conversions and the power function, checked against a constant. The constant was recorded on
// x86-64, where the x87 comparison vouches for the arithmetic; arm64, s390x and WebAssembly must
// reproduce it, which is the proof that they compute the same bits where no x87 is there to compare.
#include "extended.h"
#include "extendedoperands.h"
#include "faults.h"
#include "formatvalue.h"
#include "parsefieldvalue.h"
#include "power.h"
#include "sha256.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using sandrel::Extended;
using sandrel::testing::OperandGenerator;
using sandrel::testing::Sha256;

// Seed and case count both shape the digest: changing either one, or the order of draws in the
// generator, calls for a new expected constant.
constexpr std::uint64_t kSeed = 20261217;
constexpr int kCases = 1000000;
constexpr const char *kExpectedDigest = "a4ea7ed1c264b4e391afebcb38baf70de9b892e6f5344205db81843b412e589e";

// Hashes the raw encoding, not a numeric value, so the sign of a zero and the payload of a NaN
// count too.
void addExtended(Sha256 &sha, Extended x)
{
    sha.addInteger(x.significand());
    sha.addInteger(x.signAndExponent(), 2);
}

void addSignals(Sha256 &sha, const sandrel::ExtendedSignals &s)
{
    // One bit per flag: invalid together with overflow gives 1 | 4 = 5.
    sha.addInteger((s.invalid ? 1u : 0u) | (s.zeroDivide ? 2u : 0u) | (s.overflow ? 4u : 0u), 1);
}

// A field text of the shapes the reader tells apart: words, signs, points, long mantissas, exponents.
std::string fieldText(OperandGenerator &random)
{
    // The bound of the draw below must equal the number of words here.
    static constexpr const char *kWords[] = {"+INF", "-NAN", "INF", " -INF x", "+NA", "\t+1"};
    if (random.below(16) == 0)
        return kWords[random.below(6)];
    std::string text;
    const int sign = random.below(3);
    if (sign != 0)
        text += sign == 1 ? '-' : '+';
    // The inner draw is an argument of the outer one and so comes first: one time in four the
    // limit is 40 digits, otherwise 20.
    const int digits = 1 + random.below(random.below(4) == 0 ? 40 : 20);
    // Two of the positions lie past the last digit and leave the text without a point. With 3
    // digits, 0 gives ".ddd", 2 gives "dd.d", and 3 or 4 give "ddd".
    const int point = random.below(digits + 2);
    for (int i = 0; i < digits; ++i) {
        if (i == point)
            text += '.';
        text += static_cast<char>('0' + random.below(10));
    }
    if (random.below(2) == 0) {
        text += random.below(2) == 0 ? 'e' : 'E';
        const int exponentSign = random.below(3);
        if (exponentSign != 0)
            text += exponentSign == 1 ? '-' : '+';
        text += std::to_string(random.below(random.below(8) == 0 ? 5000 : 400));
    }
    if (random.below(8) == 0)
        text += " V";
    return text;
}

TEST(Digest, EveryProcessorComputesTheSameBits)
{
    // All operations draw from this one generator, so an added, dropped or moved draw changes
    // every later case.
    OperandGenerator random(kSeed);
    Sha256 sha;
    const sandrel::Separators separators{',', '.'};
    for (int i = 0; i < kCases; ++i) {
        Extended a, b;
        random.operandPair(a, b, false);
        sandrel::ExtendedSignals signals;
        addExtended(sha, Extended::multiply(a, b, signals));
        addSignals(sha, signals);
        random.operandPair(a, b, true);
        // Cleared so that flags of the multiplication cannot show up in the record of the
        // division.
        signals = {};
        addExtended(sha, Extended::divide(a, b, signals));
        addSignals(sha, signals);
        const auto order = a <=> b;
        // 4 stands for unordered, the outcome when an operand is a NaN.
        sha.addInteger(order < 0 ? 1 : order > 0 ? 2 : order == 0 ? 3 : 4, 1);

        const double d = random.doubleValue();
        addExtended(sha, Extended::fromDouble(d));
        // The left operand of >> is evaluated before the right one, so the order of these two
        // draws is fixed.
        const std::uint64_t n = random.bits() >> random.below(64);
        addExtended(sha, Extended::fromUint64(n));
        const Extended x = random.nearDoubleRange();
        signals = {};
        sha.addInteger(sandrel::Double::bits(x.toDouble(signals)));
        addSignals(sha, signals);
        sha.addInteger(sandrel::Double::bits(x.toDoubleAsRead()));

        const std::string text = fieldText(random);
        try {
            sha.addInteger(sandrel::Double::bits(sandrel::ParseFieldValue(text)));
        } catch (const sandrel::EOverflow &) {
            // An overflow leaves a marker in place of the result, so whether the reader throws is
            // part of the digest.
            sha.addInteger(1, 1);
        }

        const double value = random.below(2) == 0 ? d : x.toDoubleAsRead();
        const int precision = 1 + random.below(19);
        const int decimals = random.below(5);
        sha.addText(sandrel::FormatValue(value, sandrel::TFloatFormat::ffGeneral, precision, decimals, separators));
        sha.addText(sandrel::FormatValue(value, sandrel::TFloatFormat::ffExponent, precision, decimals, separators));
        sha.addText(sandrel::FormatValue(value, sandrel::TFloatFormat::ffNumber, precision, decimals, separators));

        bool reported = false;
        // The callback's message text stays out of the hash; only whether it was called counts.
        addExtended(sha, sandrel::PowerSquare(value, [&reported](const std::string &) { reported = true; }));
        sha.addInteger(reported ? 1 : 0, 1);
    }
    EXPECT_EQ(sha.hexDigest(), kExpectedDigest) << "after " << kCases << " cases of seed " << kSeed;
}

// Checks the hash by itself, so that a wrong digest above can be traced to the arithmetic or to
// SHA-256.
TEST(Sha256, KnownDigests)
{
    Sha256 empty;
    EXPECT_EQ(empty.hexDigest(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    Sha256 abc;
    abc.add("abc", 3);
    EXPECT_EQ(abc.hexDigest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    Sha256 twoBlocks;
    // 56 bytes: with the 0x80 byte and the 8-byte length the padding needs 65, one more than a
    // block holds, which forces a second block.
    const std::string message = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    twoBlocks.add(message.data(), message.size());
    EXPECT_EQ(twoBlocks.hexDigest(), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

} // namespace
