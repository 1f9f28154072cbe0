// Opening a file from outside: only a regular file is kept, and nothing in
// its place (a pipe without a writer, a device, a folder) ever holds the open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/platform/RegularFile.h"
#include "tests/support/Files.h"
#include "tests/support/HostileInputs.h"

namespace {

// One path and the outcome expected for it, shared by the read and the write test. The write test
// does not use followLinks.
struct Case {
    const char* name;     // inside the folder, or absolute
    bool followLinks;
    const char* message;  // after "<path>: "; empty when the file opens
};

TEST(RegularFile, OpensOnlyARegularFileAndNeverWaits) {
    testsupport::TempDir dir;
    dir.write("plain.bin", "bytes");
    const std::string pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
    ASSERT_EQ(::symlink((dir / "plain.bin").c_str(), (dir / "link").c_str()), 0);
    ASSERT_EQ(::symlink(pipe.c_str(), (dir / "link-to-pipe").c_str()), 0);
    // The same link is tried both ways: followed, it reads the plain file; not followed, it is
    // refused for being a link. A followed link to a pipe is judged by its target, so it gets the
    // pipe's message.
    const Case cases[] = {
        {"plain.bin", true, ""},
        {"link", true, ""},
        {"link", false, "a symbolic link, not followed"},
        {"missing", true, "missing"},
        {"pipe", true, "not a regular file (a pipe or a device)"},
        {"link-to-pipe", true, "not a regular file (a pipe or a device)"},
        {"folder", true, "a folder, not a file"},
        {"/dev/null", true, "not a regular file (a pipe or a device)"},
    };
    for (const Case& c : cases) {
        const std::string path = c.name[0] == '/' ? std::string(c.name) : dir / c.name;
        std::string bytes = "unchanged", error;
        bool read = false;
        EXPECT_TRUE(hostile::returnsWithoutWaiting(
            pipe, [&] { read = engine::RegularFile::read(path, bytes, error, SIZE_MAX, c.followLinks); }))
            << path;
        if (*c.message == 0) {
            EXPECT_TRUE(read) << path << ": " << error;
            EXPECT_EQ(bytes, "bytes");
        } else {
            EXPECT_FALSE(read) << path;
            EXPECT_EQ(error, path + ": " + c.message);
            EXPECT_EQ(bytes, "unchanged") << "nothing changes on a refusal";
        }
    }
}

TEST(RegularFile, KeptDescriptorBlocksAgainAndTheSizeCapHolds) {
    testsupport::TempDir dir;
    const std::string path = dir.write("ten.bin", "0123456789");
    engine::RegularFile file;
    ASSERT_TRUE(file.open(path)) << file.error();
    // Status flags come from F_GETFL and descriptor flags from F_GETFD, hence the two calls. With
    // O_NONBLOCK clear, reads through the descriptor block as usual; FD_CLOEXEC keeps it from
    // leaking into a program started by exec.
    EXPECT_EQ(::fcntl(file.fd(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(file.fd(), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(file.size(), 10u);
    std::string bytes;
    // The cap is inclusive: ten bytes pass with a cap of 10 and fail with 9. The first element
    // spells out its pair type because the compiler cannot deduce it from bare braces.
    for (const auto& [cap, ok] : {std::pair<size_t, bool>{9, false}, {10, true}, {11, true}}) {
        std::string error;
        EXPECT_EQ(engine::RegularFile::read(path, bytes, error, cap), ok) << cap;
        if (!ok) {
            EXPECT_EQ(error, path + ": larger than 9 bytes");
        }
    }
    EXPECT_EQ(bytes, "0123456789");
}

// Straight into a buffer: the bytes with a 0 after them, the cap held, and a
// file that grew after it was opened read to its end.
TEST(RegularFile, ReadIntoABufferEndsWithAZeroAndHoldsTheCap) {
    testsupport::TempDir dir;
    // The two grown cases hold 10 bytes when opened and 200010 when read. A size taken at the open
    // would therefore cut the first one short, and would let the second slip under its cap of
    // 100000.
    const struct {
        const char* name;
        std::string bytes;
        std::string appended;  // after the open
        size_t cap;
        bool ok;
    } cases[] = {
        {"ten", "0123456789", "", 10, true},
        {"ten, cap 9", "0123456789", "", 9, false},
        {"empty", "", "", SIZE_MAX, true},
        {"grown", "0123456789", std::string(200000, 'x'), SIZE_MAX, true},
        {"grown past the cap", "0123456789", std::string(200000, 'x'), 100000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("file.bin", c.bytes);
        engine::RegularFile file;
        ASSERT_TRUE(file.open(path)) << file.error();
        if (!c.appended.empty()) {
            // Appends through a second descriptor while file stays open, so the growth happens
            // behind the reader's back.
            const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, c.appended.data(), c.appended.size()), ssize_t(c.appended.size()));
            ::close(fd);
        }
        // A value that no case expects, so the refusal has to set the size to 0 itself.
        size_t size = 7;
        unsigned char* buffer = file.readAllToBuffer(size, c.cap);
        if (!c.ok) {
            EXPECT_EQ(buffer, nullptr);
            EXPECT_EQ(size, 0u);
            EXPECT_EQ(file.error(), path + ": larger than " + std::to_string(c.cap) + " bytes");
            continue;
        }
        ASSERT_NE(buffer, nullptr) << file.error();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), size), c.bytes + c.appended);
        // The terminating 0 lies just past the counted bytes, so the buffer is at least size + 1
        // long. An empty file therefore still gives a non-null buffer, with size 0 and buffer[0]
        // == 0. The caller owns it and frees it with std::free.
        EXPECT_EQ(buffer[size], 0);
        std::free(buffer);
    }
}

}  // namespace

// Written whole into a regular file only: a pipe (with a reader or
// without), a device or a folder in its place is refused at once and left
// as it was.
TEST(RegularFile, WritesOnlyIntoARegularFileAndNeverWaits) {
    testsupport::TempDir dir;
    // Longer than "new", so the write has to drop the old tail: overwriting three bytes in place
    // would leave "newold content longer than the new".
    dir.write("longer.txt", "an old content longer than the new");
    const std::string pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(pipe.c_str(), (dir / "link-to-pipe").c_str()), 0);
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
    // Opening a pipe for writing normally blocks until a reader appears, and during this loop
    // there is none. The last row has no folder to create the file in, so the system's own error
    // text ends the message.
    const Case cases[] = {
        {"new.txt", true, ""},
        {"longer.txt", true, ""},
        {"pipe", true, "not a regular file (a pipe or a device)"},
        {"link-to-pipe", true, "not a regular file (a pipe or a device)"},
        {"/dev/null", true, "not a regular file (a pipe or a device)"},
        {"folder", true, "a folder, not a file"},
        {"no-folder/new.txt", true, "cannot be written: No such file or directory"},
    };
    for (const Case& c : cases) {
        const std::string path = c.name[0] == '/' ? std::string(c.name) : dir / c.name;
        std::string error;
        bool written = false;
        EXPECT_TRUE(hostile::returnsWithoutWaiting(pipe, [&] { written = engine::RegularFile::write(path, "new", error); }))
            << path;
        if (*c.message == 0) {
            EXPECT_TRUE(written) << error;
            EXPECT_EQ(testsupport::readFile(path), "new");
        } else {
            EXPECT_FALSE(written) << path;
            EXPECT_EQ(error, path + ": " + c.message);
        }
    }
    // With a reader the open succeeds; what was opened is still no file.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Opening the read end with O_NONBLOCK returns at once even though no writer exists.
    ASSERT_GE(reader, 0);
    std::string error;
    EXPECT_FALSE(engine::RegularFile::write(pipe, "new", error));
    EXPECT_EQ(error, pipe + ": not a regular file (a pipe or a device)");
    char byte = 0;
    // A read result of 0 means that the pipe is empty and no write end is open any more. Leftover
    // data would give 1, and a writer still open would give -1 on this non-blocking descriptor.
    EXPECT_EQ(::read(reader, &byte, 1), 0) << "nothing reached the reader";
    ::close(reader);
    struct stat st {};
    // lstat looks at the path itself, so a link or a regular file put in the pipe's place would
    // show up here.
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is not replaced";
}
