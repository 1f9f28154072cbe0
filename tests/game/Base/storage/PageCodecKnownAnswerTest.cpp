// Known answers for the page codec, computed outside the project from the
// test key file (tests/data/gamebase/test.keys), so that a slip in the key
// derivation or the page layout cannot hide behind round trips.
//
// Derived with Python's hashlib (RC4 written out in Python) and OpenSSL:
//
//   import hashlib, struct, subprocess
//   pp  = b"test-passphrase-for-vantor2"
//   pad = bytes.fromhex("28bf4e5e4e758a4164004e56fffa0108"
//                       "2e2e00b6d0683e802f0ca9fe6453697a")
//   salt = b"salt"
//   md5 = lambda b: hashlib.md5(b).digest()
//   def rc4(k, data):
//       S = list(range(256)); j = 0
//       for i in range(256):
//           j = (j + S[i] + k[i % len(k)]) & 255; S[i], S[j] = S[j], S[i]
//       i = j = 0; out = bytearray()
//       for b in data:
//           i = (i + 1) & 255; j = (j + S[i]) & 255; S[i], S[j] = S[j], S[i]
//           out.append(b ^ S[(S[i] + S[j]) & 255])
//       return bytes(out)
//   U = (pp + pad)[:32]; d = md5(pad)
//   for _ in range(50): d = md5(d)
//   K = U
//   for i in range(20): K = rc4(bytes(x ^ i for x in d), K)
//   d = md5(U + K)
//   for _ in range(50): d = md5(d)            # d is the database key
//   def page_key(n): return md5(d + struct.pack("<I", n) + salt)
//   def page_iv(n):
//       z = n + 1; seq = b""
//       for _ in range(4):
//           q = z // 52774; z = 40692 * (z - 52774 * q) - 3791 * q
//           if z < 0: z += 2147483399
//           seq += struct.pack("<I", z)
//       return md5(seq)
//
// Page 2 is the 512 bytes (i * 7 + 3) & 255, enciphered with
//   openssl enc -aes-128-cbc -nopad -K <page_key(2)> -iv <page_iv(2)> -in page2.bin
// Page 1 is "SQLite format 3\0", 02 00 01 01 00 40 20 20, then the bytes
// (i * 13 + 5) & 255 for i = 24..511; bytes 0-15 and bytes 16-511 are each
// enciphered with the same command under page_key(1) and page_iv(1), the
// enciphered bytes 16-23 then moved to 8-15 and the clear ones put back.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/Base/storage/PageCodec.h"
#include "tests/support/GameKeys.h"

namespace {

std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string toHex(const uint8_t* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

const char kDatabaseKey[] = "4dd36597f3152d0f286a73654ddfa0d5";
const char kPageKey2[] = "9fd7aed1c5be6557d411a71881bbbc8b";
const char kPageIV2[] = "b2547aac5270eef583e1d267a725d988";
const char kPageKey1[] = "3ec536cd234ef0fd7d8d69f1c3baee49";
const char kPageIV1[] = "20d7420f9c37a35dca6fe92a1c6999a9";

const char kPage2Cipher[] =
    "89cc10c24dbcab4828fa607e4b9cda840253421477cb3e780dd77503937e3bb3"
    "7b977d4596c14fc754e462fadcbca3142c033028fedd4fac03e8d117dd565260"
    "0245b645326452cc3487263a10d6fd8f74fc19c82c0db767fd322e86148666c1"
    "a070ae26514277885055c6fcf05b6bfc85831d3a7a037bb10d830973cf12b767"
    "4080f57485f8da1e0c6dd82d45b7fa3ee06992afc5f9274465ed30f1334bef45"
    "f8ac9c9bd203b43adb8010cac85ae38cc6fcc8d6266111ca62c26e42a255b110"
    "adbb06285726a37c19e2376579edacd020b08202a5f66d2a14936a7d562aaacb"
    "717abab9843c2239c58c582f308a9a13ce91931956de021f332ccf43ca293719"
    "f872374a02f402eee225a85ae9ac18cb69ba54469776cffc14b2c97a9f9f6efb"
    "311c5f5889822d1cdaf7d7062ee3fb9e44da75a28b937ed4200a9d21ca25b3bd"
    "32a0065957fdd9ba925bb43d1560d0d6768ad3f9024de5c8f8e565383ba0fdb5"
    "2622933c572e53c4902412a2469f8b4c544cf3c53aeb93b05c1dc59d0f4a8ad7"
    "c36729deb0900d122e5cd10ce4460827aec726ea36d31bd5d78391f8d1363faa"
    "2912f838a3afcc37c63891c8cba140badda4e7938e70c7f05616a31452be3d3e"
    "0cfda6bd87cb78647d78361d763173b9f9016e23ac28243b0b8b3e80a2b2e232"
    "39d325b383fa619aeb7d2e5ee37a524f5c86c686d064a5c0cdee82137e17cf5c";

const char kPage1Cipher[] =
    "03fa360b393757137f6311d94b085a670200010100402020ad7c1aec0b3f468e"
    "a78dc1745098c086b9bb82e21d234ca2bad0d49a41fa3611a19241925003b6f9"
    "5ffe48034137ba9ae0ea78d75cc0e3244701a8839a886b7aad2a4e74c6ddde2e"
    "209607023a19efb7b71c0bef99d11e4707517cbc1f8969b5446e929bd5bbe8a0"
    "0dd9622aa44ecc5375080cf4272701c34c13c9e9a7cee7ac4689ffed22deedef"
    "93c47b9c1a90b1c72e210bb8d7191417e7a6f251409a9b6f6e1501d3a6cad3d0"
    "d44eb5cbdf84bce31de53707502dc9cfc6f1a80d5e341c53783768d6fdaa6a04"
    "78129d139b76fb3447ff8999dc86f4962f5eeea36b1fd29261f782db92a95321"
    "30ef4eb7bfb5ce50c1ef4ecb4bb8ff96ce85f0a8c4bee1e86a66e737e2d09852"
    "db228907d2e258e14bb70afd4ffef218f8883a5912e55c6800081a3074959428"
    "3264c0e0ebb74c2cfe9b6358fd87663f3c8b371c62935eb79c82b9d6ebfa2fd7"
    "6b3666a197e39107881edb0a0e52fe4bff688c053a583091aaf09f484679d58a"
    "c71b670cdccecae3935aa986f4c8ebcdecfe4decb75eae26897ba61943766e39"
    "51a111ea4dd4c62ebb237453eea81474e386250421c61b410f2c3d488c12ebad"
    "8399e3ffdb69c1c676713ef319b1b078453c6d0b5b525bc0db59ffd19d36e3dd"
    "04466af695086495b9b999618331e5b41ebb39c52bbc94e06917cdd8b6a130c9";

class PageCodecKnownAnswer : public ::testing::Test {
protected:
    void SetUp() override {
        const tw::KeySettings& keys = testsupport::testKeys();
        ASSERT_EQ(keys.passphrase, "test-passphrase-for-vantor2");
        tw::codec::deriveKey(keys.passphrase.data(), keys.passphrase.size(), key_);
    }
    uint8_t key_[tw::codec::kKeySize];
};

TEST_F(PageCodecKnownAnswer, KeyDerivationPageKeysAndIVs) {
    EXPECT_EQ(toHex(key_, sizeof key_), kDatabaseKey);
    uint8_t k[tw::codec::kKeySize], iv[tw::codec::kKeySize];
    tw::codec::pageKey(key_, 2, k);
    tw::codec::pageIV(2, iv);
    EXPECT_EQ(toHex(k, sizeof k), kPageKey2);
    EXPECT_EQ(toHex(iv, sizeof iv), kPageIV2);
    tw::codec::pageKey(key_, 1, k);
    tw::codec::pageIV(1, iv);
    EXPECT_EQ(toHex(k, sizeof k), kPageKey1);
    EXPECT_EQ(toHex(iv, sizeof iv), kPageIV1);
}

TEST_F(PageCodecKnownAnswer, PageTwoIsEncipheredWhole) {
    std::vector<uint8_t> page(512);
    for (size_t i = 0; i < page.size(); ++i) page[i] = uint8_t(i * 7 + 3);
    const std::vector<uint8_t> clear = page;
    tw::codec::encipherPage(page.data(), page.size(), 2, key_);
    EXPECT_EQ(toHex(page.data(), page.size()), kPage2Cipher);
    // Across into another buffer (the read path), and in place.
    std::vector<uint8_t> across(page.size());
    tw::codec::decipherPage(page.data(), across.data(), page.size(), 2, key_);
    EXPECT_EQ(across, clear);
    tw::codec::decipherPage(page.data(), page.size(), 2, key_);
    EXPECT_EQ(page, clear);
}

TEST_F(PageCodecKnownAnswer, PageOneKeepsItsHeaderBytesInClear) {
    std::vector<uint8_t> page(512);
    const std::string magic("SQLite format 3\0", 16);
    std::copy(magic.begin(), magic.end(), page.begin());
    const uint8_t header[8] = {2, 0, 1, 1, 0, 64, 32, 32};
    std::copy(header, header + 8, page.begin() + 16);
    for (size_t i = 24; i < page.size(); ++i) page[i] = uint8_t(i * 13 + 5);
    const std::vector<uint8_t> clear = page;
    tw::codec::encipherPage(page.data(), page.size(), 1, key_);
    EXPECT_EQ(page, fromHex(kPage1Cipher));
    std::vector<uint8_t> across(page.size());
    tw::codec::decipherPage(page.data(), across.data(), page.size(), 1, key_);
    EXPECT_EQ(across, clear);
    tw::codec::decipherPage(page.data(), page.size(), 1, key_);
    EXPECT_EQ(page, clear);
}

}  // namespace

namespace {

// The state kept for pages read again must decipher exactly as a fresh
// derivation does: on every read, across and in place, for page 1, past the
// kept range, and after the key changes under it.
TEST_F(PageCodecKnownAnswer, KeptPageStateDeciphersTheSameBytes) {
    std::vector<uint8_t> clear2(512);
    for (size_t i = 0; i < clear2.size(); ++i) clear2[i] = uint8_t(i * 7 + 3);
    std::vector<uint8_t> clear1(512);
    const std::string magic("SQLite format 3\0", 16);
    std::copy(magic.begin(), magic.end(), clear1.begin());
    const uint8_t header[8] = {2, 0, 1, 1, 0, 64, 32, 32};
    std::copy(header, header + 8, clear1.begin() + 16);
    for (size_t i = 24; i < clear1.size(); ++i) clear1[i] = uint8_t(i * 13 + 5);

    tw::codec::PageKeyCache cache;
    const std::vector<uint8_t> cipher2 = fromHex(kPage2Cipher), cipher1 = fromHex(kPage1Cipher);
    // Read once, then kept, then from the kept state.
    for (int round = 0; round < 3; ++round) {
        std::vector<uint8_t> out(512);
        cache.decipherPage(cipher2.data(), out.data(), out.size(), 2, key_);
        EXPECT_EQ(out, clear2) << "page 2 across, round " << round;
        out = cipher2;
        cache.decipherPage(out.data(), out.data(), out.size(), 2, key_);
        EXPECT_EQ(out, clear2) << "page 2 in place, round " << round;
        cache.decipherPage(cipher1.data(), out.data(), out.size(), 1, key_);
        EXPECT_EQ(out, clear1) << "page 1 across, round " << round;
        out = cipher1;
        cache.decipherPage(out.data(), out.data(), out.size(), 1, key_);
        EXPECT_EQ(out, clear1) << "page 1 in place, round " << round;
    }

    const uint32_t far = tw::codec::PageKeyCache::kMaxPages + 1;
    std::vector<uint8_t> page = clear2;
    tw::codec::encipherPage(page.data(), page.size(), far, key_);
    std::vector<uint8_t> out(page.size());
    cache.decipherPage(page.data(), out.data(), out.size(), far, key_);
    EXPECT_EQ(out, clear2) << "page past the kept range";

    // Another key for the same page number: nothing of the first may be used.
    const std::string other = "another passphrase";
    uint8_t otherKey[tw::codec::kKeySize];
    tw::codec::deriveKey(other.data(), other.size(), otherKey);
    page = clear2;
    tw::codec::encipherPage(page.data(), page.size(), 2, otherKey);
    cache.decipherPage(page.data(), out.data(), out.size(), 2, otherKey);
    EXPECT_EQ(out, clear2) << "page 2 under another key";
    cache.decipherPage(cipher2.data(), out.data(), out.size(), 2, key_);
    EXPECT_EQ(out, clear2) << "page 2 under the first key again";
}

}  // namespace
