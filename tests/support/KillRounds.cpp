/*
 * Forks a writer for each round, kills it with SIGKILL at a drawn moment and compares the database
 * it left with the last state it reported. KillRounds::run fixes the number of rounds and judges
 * the totals, while runRounds does the work. The state found after one round is the baseline for
 * the next, so the rounds depend on their order and share one database.
 */
#include "tests/support/KillRounds.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

namespace testsupport {

namespace {

// The child of one round; killed and reaped however the round ends.
struct Child {
    pid_t pid = -1;
    int fd = -1;  // the read end of its reports
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fd >= 0) close(fd);
    }
    // The next report; false at the end of the reports or when none comes
    // for a long time (a stuck child fails the test rather than hanging it).
    bool next(int& n) const {
        pollfd p{fd, POLLIN, 0};
        // Once the writer is dead and the pipe is drained, poll reports the hang-up and read
        // returns 0, so this ends at once rather than after the two minutes.
        if (poll(&p, 1, 120000) != 1) return false;
        return read(fd, &n, sizeof n) == sizeof n;
    }
};

bool hasHotJournal(const std::string& database) {
    std::error_code ec;
    const std::string journal = database + "-journal";
    return std::filesystem::exists(journal, ec) && std::filesystem::file_size(journal, ec) > 0;
}

void runRounds(uint32_t seed, const std::string& database, const std::function<void(int, int)>& child,
               const std::function<int(int)>& check, KillRounds::Summary& summary) {
    using Clock = std::chrono::steady_clock;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> phase(0.0, 1.0);
    Clock::duration cycle{};  // the child's last measured time from one report to the next
    Clock::duration cycleSum{};
    int cycles = 0;
    for (int round = 0; round < summary.rounds; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Buffered output would be copied into the child and could then be printed twice.
        std::fflush(nullptr);
        Child writer;
        writer.pid = fork();
        ASSERT_GE(writer.pid, 0);
        if (writer.pid == 0) {
            close(fds[0]);
            child(round, fds[1]);
            _exit(7);
        }
        // While the parent held a write end, the reports would never end, and the draining loop
        // after the kill would wait for the timeout.
        close(fds[1]);
        writer.fd = fds[0];

        int n = 0;
        ASSERT_TRUE(writer.next(n) && n == KillRounds::kSaving) << "round " << round << ": the child did not start";
        int reported = summary.committed;
        Clock::time_point last = Clock::now();
        for (int commits = round % 4 == 1 ? 1 : 0; commits > 0; --commits) {
            ASSERT_TRUE(writer.next(n)) << "round " << round << ": the child stopped reporting";
            reported = n;
            const Clock::time_point now = Clock::now();
            cycle = now - last;
            last = now;
            cycleSum += cycle;
            ++cycles;
        }
        // In round 0 cycle is still zero, so the kill follows the handshake at once. Later, with a
        // cycle of 8 ms and a phase of 0.25, it comes after 2 ms.
        std::this_thread::sleep_for(std::chrono::duration_cast<Clock::duration>(cycle * phase(rng)));
        kill(writer.pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(writer.pid, &status, 0), writer.pid);
        // Reaped already: the destructor must not signal a pid the system may have given to
        // another process.
        writer.pid = -1;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the child stopped by itself with " << WEXITSTATUS(status);
        while (writer.next(n)) reported = n;
        // Looked at before check opens the database, since SQLite's recovery can then remove the
        // journal.
        if (hasHotJournal(database)) ++summary.hotJournals;

        const int state = check(round);
        if (::testing::Test::HasFailure()) return;
        // With 4 as the last report, 4 and 5 pass, but 3 means a lost commit.
        ASSERT_TRUE(state == reported || state == reported + 1)
            << "round " << round << ": found " << state << ", last reported " << reported;
        summary.committed = state;
    }
    summary.meanCycleMs = cycles ? std::chrono::duration<double, std::milli>(cycleSum).count() / cycles : 0.0;
}

}  // namespace

void KillRounds::report(int fd, int n) {
    if (write(fd, &n, sizeof n) != sizeof n) _exit(6);
}

int KillRounds::roundsToRun() {
    const char* rounds = std::getenv("VANTOR_CRASH_ROUNDS");
    // Text that is no number, or a number below 1, gives one round.
    return rounds && *rounds ? std::max(1, std::atoi(rounds)) : 200;
}

KillRounds::Summary KillRounds::run(uint32_t seed, const std::string& database,
                                    const std::function<void(int, int)>& child,
                                    const std::function<int(int)>& check) {
    Summary summary;
    summary.rounds = roundsToRun();
    runRounds(seed, database, child, check, summary);
    if (::testing::Test::HasFatalFailure()) return summary;
    if (summary.rounds >= 6) {
        EXPECT_GT(summary.committed, 0) << "rounds 1 and 5 each commit at least once";
    }
    // Likely with a few dozen rounds, all but certain with the default 200.
    if (summary.rounds >= 50) {
        EXPECT_GT(summary.hotJournals, 0) << "no kill landed inside a write";
    }
    return summary;
}

}  // namespace testsupport
