/*
 * Checks Base64 in both directions with fixed texts, size formulas for very large inputs, and
 * round trips of random bytes. Encoder and decoder each return a length and hand their result back
 * through an out pointer, in a buffer the caller must release with free. The decode helper wraps
 * this for the tests and turns a null buffer into a marker text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Base64.h"
#include "engine/base/Random.h"

using namespace engine;

namespace {
// Copies by the returned length and not up to a zero byte, since decoded data may contain zeros.
// The marker for a null buffer keeps a failed decode apart from a valid empty result.
std::string decode(const std::string& in, int* length = nullptr) {
    unsigned char* out = nullptr;
    const int n = base64Decode(reinterpret_cast<const unsigned char*>(in.data()),
                               static_cast<unsigned int>(in.size()), &out);
    if (length) *length = n;
    std::string s = out ? std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)) : "<null>";
    std::free(out);
    return s;
}
}  // namespace

TEST(Base64, DecodeTable) {
    // The last row covers the two characters that are neither letters nor digits: / is 63 and + is
    // 62, so the bits 111111 111110 111111 111111 regroup to FF EF FF.
    const struct {
        std::string in, out;
    } cases[] = {
        {"TWFu", "Man"},                // one group, three bytes
        {"TWE=", "Ma"},                 // two bytes before the pad
        {"TQ==", "M"},                  // one byte before the pad
        {"TWFu\r\nTWFu", "ManMan"},     // line breaks ignored
        {"T*W!F u", "Man"},             // other junk ignored
        {"TWFuTQ", "Man"},              // no '=': the pending pair is dropped
        {"", ""},
        {"TWFu=TWFu", "Man"},           // stops at '='
        {"/+//", "\xFF\xEF\xFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.in), c.out) << c.in;
}

TEST(Base64, SinglePendingCharacterBeforePadIsAnError) {
    int n = -1;
    // Both streams are captured because the failure is reported on each with its own text. The T
    // after the full group carries 6 bits, 2 short of a byte.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(decode("TWFuT=", &n), "<null>");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(n, 0);
    EXPECT_EQ(out, "Base64Utils: error decoding\n");
    EXPECT_EQ(err, "base64Decode: encoding incomplete: at least 2 bits missing\n");
}

TEST(Base64, SizesAreExactIntegers) {
    EXPECT_EQ(base64DecodedCapacity(0), 1u);
    EXPECT_EQ(base64DecodedCapacity(4), 4u);
    // floor(7 * 3 / 4) + 1 = 6; the added one also gives empty input a capacity of 1.
    EXPECT_EQ(base64DecodedCapacity(7), 6u);
    // Past 2^24 a float would have rounded: floor(16777217 * 3 / 4) + 1.
    EXPECT_EQ(base64DecodedCapacity(16777217u), 12582913u);
    // 4000000001 * 3 does not fit in 32 bits, so the product needs a wider type.
    EXPECT_EQ(base64DecodedCapacity(4000000001u), 3000000001u);
    const size_t huge = (size_t(1) << 62) + 3;
    // The 3 characters beyond 2^62 give floor(9 / 4) = 2 bytes, and the added one makes 3.
    EXPECT_EQ(base64DecodedCapacity(huge), (size_t(1) << 62) / 4 * 3 + 3);  // no overflow
    EXPECT_EQ(base64EncodedLength(0), 0u);
    EXPECT_EQ(base64EncodedLength(1), 4u);
    EXPECT_EQ(base64EncodedLength(3), 4u);
    // Each group of three bytes, even a partial one, takes four characters, so the fourth byte
    // opens a second group.
    EXPECT_EQ(base64EncodedLength(4), 8u);
}

TEST(Base64, RoundTripEveryLengthUpTo300) {
    // A fixed seed makes a failing length repeatable.
    RandomHelper::seed(1234);
    for (unsigned len = 0; len <= 300; ++len) {
        std::string raw(len, '\0');
        for (char& c : raw) c = static_cast<char>(RandomHelper::next());
        char* enc = nullptr;
        const int encLen =
            base64Encode(reinterpret_cast<const unsigned char*>(raw.data()), len, &enc);
        // Holds for length 0 too: empty input still yields a buffer with a terminated empty text.
        ASSERT_NE(enc, nullptr);
        EXPECT_EQ(static_cast<size_t>(encLen), base64EncodedLength(len));
        EXPECT_EQ(std::strlen(enc), static_cast<size_t>(encLen));
        int decLen = -1;
        EXPECT_EQ(decode(enc, &decLen), raw) << len;
        EXPECT_EQ(decLen, static_cast<int>(len));
        std::free(enc);
    }
    char* enc = nullptr;
    base64Encode(reinterpret_cast<const unsigned char*>("Man"), 3, &enc);
    EXPECT_STREQ(enc, "TWFu");
    std::free(enc);
    base64Encode(reinterpret_cast<const unsigned char*>("M"), 1, &enc);
    EXPECT_STREQ(enc, "TQ==");
    std::free(enc);
}
