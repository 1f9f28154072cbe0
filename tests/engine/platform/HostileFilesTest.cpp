// Resource files that are not what they claim: named pipes and other
// non-regular files under the resource root, and zip entries whose sizes lie
// or ask for more than any resource needs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <minizip/zip.h>

#include "engine/platform/FileUtils.h"
#include "engine/platform/desktop/FileUtilsDesktop.h"
#include "tests/support/Files.h"
#include "tests/support/HostileInputs.h"

namespace {

using engine::FileUtils;
using hostile::Bytes;

// Gives each test its own temporary resource root and a new FileUtils on top of it. The instance
// is global and destroyed in TearDown, so fu is borrowed and must not be deleted here.
class HostileFilesTest : public ::testing::Test {
protected:
    void SetUp() override { fu = testsupport::freshFileUtils(root.path()); }
    void TearDown() override { FileUtils::destroyInstance(); }

    // Answers the entry's bytes, or "<null>".
    std::string entry(const std::string& zip, const std::string& name) {
        // Starts at -1 so that a refusal has to write 0 itself. If it does not, the answer is
        // "<null with a size>", which matches no expected value and fails the caller's check.
        ssize_t size = -1;
        unsigned char* bytes = fu->getFileDataFromZip(zip, name, &size);
        if (!bytes) return size == 0 ? "<null>" : "<null with a size>";
        std::string out(reinterpret_cast<char*>(bytes), static_cast<size_t>(size));
        std::free(bytes);
        return out;
    }

    testsupport::TempDir root;
    engine::FileUtilsDesktop* fu = nullptr;
};

struct ZipEntry {
    std::string name;
    Bytes data;         // raw deflate data when raw is set
    int method = Z_DEFLATED;
    bool raw = false;
    uint32_t rawSize = 0;  // the uncompressed size and CRC of raw data
    uint32_t rawCrc = 0;
};

// Writes the entries in the given order. A raw entry goes into the archive as it is, so minizip
// cannot work out its uncompressed size and CRC, and both have to be handed over on closing. The
// function returns void because ASSERT_* needs that; a failed step leaves this helper, not the
// calling test.
void makeZip(const std::string& path, const std::vector<ZipEntry>& entries) {
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const ZipEntry& e : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip2(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, e.method,
                                       e.method ? Z_DEFAULT_COMPRESSION : 0, e.raw ? 1 : 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())), ZIP_OK);
        if (e.raw) ASSERT_EQ(zipCloseFileInZipRaw(zf, e.rawSize, e.rawCrc), ZIP_OK);
        else ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

TEST_F(HostileFilesTest, NamedPipesAndOtherNonFilesAreRefusedWithoutWaiting) {
    const std::string pipe = root / "sound.pipe";
    // Opening a pipe for reading normally blocks until a writer appears, and none ever does here.
    // /dev/zero is the other trap: it opens at once but never reaches an end.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(fu->createDirectory(root / "folder.png/"));
    for (const std::string& name : {std::string("sound.pipe"), pipe, std::string("folder.png"),
                                    std::string("/dev/null"), std::string("/dev/zero")}) {
        // The starting values differ from the expected ones, so a reader that returns without
        // setting its result is caught. The pointer value 1 is a marker and is never dereferenced.
        ssize_t size = -1;
        unsigned char* bytes = reinterpret_cast<unsigned char*>(1);
        std::string text = "unchanged";
        engine::Data data;
        EXPECT_TRUE(hostile::returnsWithoutWaiting(pipe, [&] {
            bytes = fu->getFileData(name, "rb", &size);
            text = fu->getStringFromFile(name);
            data = fu->getDataFromFile(name);
        })) << name;
        EXPECT_EQ(bytes, nullptr) << name;
        EXPECT_EQ(size, 0) << name;
        EXPECT_EQ(text, "") << name;
        EXPECT_TRUE(data.isNull()) << name;
    }
    // A regular file beside them still reads.
    root.write("plain.txt", "text");
    EXPECT_EQ(fu->getStringFromFile("plain.txt"), "text");
}

TEST_F(HostileFilesTest, ZipEntriesWhoseSizesLieAreRefused) {
    const std::string content(5000, 'q');
    const std::string zip = root / "good.zip";
    makeZip(zip, {{"a.txt", bytesOf(content)}, {"b.txt", bytesOf("second")}});
    const std::string good = testsupport::readFile(zip);
    // The first local header belongs to a.txt, which was written first. Its compressed size is
    // four bytes at offset 18, lowest byte first: 10 01 00 00 gives 0x10 + (0x01 << 8) = 272. The
    // cast to unsigned char keeps bytes above 0x7F from being sign-extended.
    const size_t local = good.find("PK\x03\x04");
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i) packed |= uint32_t(static_cast<unsigned char>(good[local + 18 + i])) << (8 * i);
    ASSERT_GT(packed, 0u);
    ASSERT_EQ(entry(zip, "a.txt"), content);

    const std::string stored = root / "stored.zip";
    ZipEntry plain{"a.txt", bytesOf(content)};
    plain.method = 0;
    makeZip(stored, {plain});
    ASSERT_EQ(entry(stored, "a.txt"), content);
    const std::string storedBytes = testsupport::readFile(stored);

    struct Case {
        const char* what;
        std::string bytes;
    };
    // The content is 5000 bytes, so 5001 and 4999 miss by one in either direction. Deflate cannot
    // expand beyond roughly 1032 to 1, which makes packed * 1100 impossible whatever the data
    // holds. A stored entry is not compressed, so its two sizes must be equal, and 5000 against
    // 6000 contradicts itself.
    const Case cases[] = {
        {"four gigabytes from a few bytes", hostile::withZipSizes(good, packed, 0xFFFFFF00u)},
        {"more than deflate can give", hostile::withZipSizes(good, packed, packed * 1100)},
        {"a little more than it holds", hostile::withZipSizes(good, packed, 5001)},
        {"a little less than it holds", hostile::withZipSizes(good, packed, 4999)},
        {"packed data longer than the file", hostile::withZipSizes(good, 0x7FFFFFFFu, 5000)},
        {"stored sizes that differ", hostile::withZipSizes(storedBytes, 5000, 6000)},
    };
    for (const Case& c : cases) {
        const std::string path = root.write("forged.zip", c.bytes);
        EXPECT_EQ(entry(path, "a.txt"), "<null>") << c.what;
    }
    // The second entry of a forged file is untouched and still reads.
    const std::string path = root.write("forged.zip", hostile::withZipSizes(good, packed, 0xFFFFFF00u));
    EXPECT_EQ(entry(path, "b.txt"), "second");
}

TEST_F(HostileFilesTest, ZipBombEntryIsRefusedBeforeInflating) {
    // Builds an entry that tells the truth about its size, so it can be refused for being too
    // large but not for lying. The shift turns mebibytes into bytes: 3 << 20 = 3145728, and 1024
    // << 20 = 1073741824 still fits 32 bits.
    auto zeros = [](uint32_t mebibytes) {
        ZipEntry e{"zeros.bin", hostile::zeroDeflate(mebibytes)};
        e.raw = true;
        e.rawSize = mebibytes << 20;
        e.rawCrc = hostile::zerosCheck(mebibytes, false);
        return e;
    };
    // The small archive proves that entries built this way are readable; without it, the refusal
    // below could come from a malformed entry.
    const std::string small = root / "small.zip";
    makeZip(small, {zeros(3)});
    EXPECT_EQ(entry(small, "zeros.bin"), std::string(3 << 20, '\0'));

    // A true gigabyte from a megabyte: more than any resource may be.
    const std::string bomb = root / "bomb.zip";
    makeZip(bomb, {zeros(1024)});
    // Created after the archive is written, so the cost of building it does not count. Inflating
    // the entry would need 1024 MiB, far over the 32 MiB allowed.
    hostile::PeakMemory peak;
    EXPECT_EQ(entry(bomb, "zeros.bin"), "<null>");
    EXPECT_LT(peak.growthBytes(), 32 << 20);
}
