#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace testsupport {

// A writer process killed at random moments, round after round, and what it
// left checked after each kill. The child signals through a pipe: once
// (kSaving) when it is about to write for the first time, then the state
// it committed after each commit. The kill moment is drawn only after that
// handshake, in units of the child's own measured commit cycle: a random
// part of one cycle, and in every fourth round after its first commit, so
// that states advance and kills land inside writes on a fast machine or a
// loaded one.
struct KillRounds {
    static constexpr int kSaving = -100;

    // In the child: sends n to the parent (the child exits when it cannot).
    static void report(int fd, int n);
    // VANTOR_CRASH_ROUNDS when set, else 200.
    static int roundsToRun();

    struct Summary {
        int rounds = 0;
        int committed = -1;   // the state found after the last round
        int hotJournals = 0;  // rounds that left a journal beside the database
        double meanCycleMs = 0.0;
    };

    // child(round, fd) runs in the forked child and never returns. After
    // each kill, check(round) opens the database and answers the one state
    // it holds (-1 for none), failing the test on a mix; the state must be
    // the last one reported or the one after it (committed before its report
    // left). A failure ends the rounds.
    static Summary run(uint32_t seed, const std::string& database, const std::function<void(int round, int fd)>& child,
                       const std::function<int(int round)>& check);
};

}  // namespace testsupport
