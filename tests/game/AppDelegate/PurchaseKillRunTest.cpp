// The newbie gift bought through the program and the simulated store while
// the program is killed at every step of the purchase: before the request,
// between the store's answer and the save's commit, after it. Each kill is
// followed by a restart, after which the save holds the gift exactly once
// whenever the store had approved it, the store's ledger has no transaction
// left open, and every section of the save reads whole. The same again with
// the save folder full from the store's answer on.
//
// The program reports its progress points on a pipe and waits for an
// acknowledgement after each, so a kill lands at the point drawn (or, in
// half the rounds, somewhere in the step after it) without any timing.
// VANTOR_PURCHASE_KILLS sets the rounds of each test (default 4).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/Base/storage/IntCode.h"
#include "game/Base/storage/KVStorage2D.h"
#include "game/Base/storage/SQLite.h"
#include "game/Game/GameData/Tables.h"
#include "game/Game/Goods/BaseGood.h"
#include "game/Game/Pay/PayManager.h"
#include "game/Game/Pay/StoreLedger.h"
#include "tests/support/Files.h"
#include "tests/support/Programs.h"

extern char** environ;

namespace purchasekill {

namespace fs = std::filesystem;

std::string program() { return testsupport::builtProgram("vantor2"); }
std::string demoData() { return (fs::path(program()).parent_path().parent_path() / "data").string(); }

// The purchase's points in the order the program passes them.
const std::vector<std::string> kPoints = {"pay:bind",    "pay:request", "store:open", "pay:answered",
                                          "pay:granted", "store:finished", "pay:done"};
constexpr size_t kOpenPoint = 2;  // from here on the store has approved
constexpr int32_t kStone = 3, kLifePill = 6;

int rounds() {
    const char* n = std::getenv("VANTOR_PURCHASE_KILLS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 4;
}

// The purchase run, reporting on one pipe and waiting on another.
struct Buyer {
    pid_t pid = -1;
    int points = -1;  // read end of the reports
    int ack = -1;     // write end of the acknowledgements
    std::string pending;

    Buyer(const std::string& save, const std::string& log, const std::vector<std::string>& env) {
        int report[2], answer[2];
        if (pipe(report) != 0 || pipe(answer) != 0) return;
        std::vector<std::string> args = {program(), "--headless", "--turbo", "--store", "approve", "--input-script",
                                         testsupport::dataPath("road/buy-pack.txt"), "--frames", "420", "--data",
                                         demoData(), "--save-dir", save};
        std::vector<std::string> vars = env;
        vars.push_back("VANTOR_PROGRESS_FD=" + std::to_string(report[1]));
        vars.push_back("VANTOR_PROGRESS_ACK_FD=" + std::to_string(answer[0]));
        for (char** e = environ; *e; ++e) vars.push_back(*e);
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        for (std::string& v : vars) envp.push_back(v.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        std::fflush(nullptr);
        pid = fork();
        if (pid == 0) {
            const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0) {
                dup2(out, STDOUT_FILENO);
                dup2(out, STDERR_FILENO);
            }
            close(report[0]);
            close(answer[1]);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(report[1]);
        close(answer[0]);
        points = report[0];
        ack = answer[1];
    }
    ~Buyer() {
        stop();
        if (points >= 0) close(points);
        if (ack >= 0) close(ack);
    }
    // The next point's name; "" once the program has ended (or after a
    // long silence: a hang guard, never a timing).
    std::string next() {
        for (;;) {
            const size_t end = pending.find('\n');
            if (end != std::string::npos) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                return line;
            }
            pollfd p{points, POLLIN, 0};
            if (poll(&p, 1, 300000) != 1) return std::string();
            char buffer[256];
            const ssize_t n = read(points, buffer, sizeof buffer);
            if (n <= 0) return std::string();
            pending.append(buffer, static_cast<size_t>(n));
        }
    }
    void go() {
        const char byte = 1;
        if (write(ack, &byte, 1) != 1) return;
    }
    // Killed (true) or already ended by itself (false).
    bool stop() {
        if (pid <= 0) return false;
        const bool killed = kill(pid, SIGKILL) == 0;
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
};

struct SaveState {
    bool whole = true;  // every section read, no damaged row
    int32_t stones = 0, pills = 0, flag = 0, paid = 0;
    size_t transactions = 0;  // ids in row 1 of "payForceData"
    bool slotSaved = false;
    std::string problem;
};

SaveState readSave(const std::string& dir, const std::string& save) {
    SaveState state;
    const std::string plain = dir + "/plain.db";
    fs::remove(plain);
    const testsupport::ProgramRun exported =
        testsupport::runProgram({testsupport::builtProgram("vantor2-resdb"), "--keys", demoData() + "/vantor2.keys",
                                 "export-plain", save + "/archives.bin", plain});
    if (exported.status != 0) {
        state.whole = false;
        state.problem = "export: " + exported.err;
        return state;
    }
    auto db = std::make_shared<tw::SQLite>();
    if (db->openPlain(plain) != 0) {
        state.whole = false;
        state.problem = "open: " + db->errorMessage();
        return state;
    }
    auto section = [&](const std::string& name) {
        auto table = std::make_unique<tw::KVStorage2D>(db, name);
        table->load();
        if (!table->damagedRows().empty()) {
            state.whole = false;
            state.problem += name + " has damaged rows; ";
        }
        return table;
    };
    auto value = [](const tw::KVStorage2D::Row& row, int32_t key) {
        auto found = row.find(tw::IntCode::encode(static_cast<uint32_t>(key)));
        int32_t v = -1;
        return found != row.end() && tw::IntCode::decode(found->second, v) ? v : -1;
    };
    for (const char* name : {"roleData", "payData", "packageData0", "noLSData0", "CommonGameData0", "lSData",
                             "SaveFileCount", "payForceData", "GameConfigData"})
        section(name);
    const auto role = section("roleData");
    state.slotSaved = role->hasRow(0);
    if (state.slotSaved) role->getInt(0, tw::heroinfo::kPaidTotal, state.paid);
    const auto bags = section("packageData0");
    for (const auto& [key, row] : bags->rows()) {
        if (value(row, tw::BaseGood::kType) != tw::BaseGood::eSundry) continue;
        const int32_t id = value(row, tw::BaseGood::kId), count = value(row, tw::BaseGood::kCount);
        if (id == kStone) state.stones += count;
        if (id == kLifePill) state.pills += count;
    }
    section("payData")->getInt(0, tw::PayManager::kXinShouFlag, state.flag);
    const auto force = section("payForceData");
    auto ids = force->rows().find(tw::IntCode::encode(1u));
    if (ids != force->rows().end()) state.transactions = ids->second.size();
    return state;
}

struct Tally {
    int rounds = 0, killed = 0, approvedKills = 0, granted = 0, lost = 0, twice = 0, broken = 0;
    int byPoint[8] = {};
};

// One round: a fresh save folder, a purchase killed at a drawn point, a
// restart, and the save and the ledger checked.
void round(std::mt19937& rng, const std::vector<std::string>& env, Tally& tally, int n) {
    testsupport::TempDir dir;
    const std::string save = dir / "save";
    const size_t target = std::uniform_int_distribution<size_t>(0, kPoints.size() - 1)(rng);
    const bool insideStep = rng() % 2 == 1;
    size_t reached = 0;
    bool killed = false;
    {
        Buyer buyer(save, dir / "buy.log", env);
        ASSERT_GT(buyer.pid, 0);
        for (std::string point = buyer.next(); !point.empty(); point = buyer.next()) {
            size_t index = 0;
            while (index < kPoints.size() && kPoints[index] != point) ++index;
            ASSERT_LT(index, kPoints.size()) << "an unknown point " << point;
            reached = index;
            if (index < target) {
                buyer.go();
                continue;
            }
            if (insideStep) {
                // Lands somewhere in the step after the point (or at the
                // next point, where the program waits again).
                buyer.go();
                usleep(std::uniform_int_distribution<unsigned>(0, 3000)(rng));
            }
            break;
        }
        killed = buyer.stop();
    }
    ++tally.rounds;
    if (killed) ++tally.killed;
    ++tally.byPoint[reached];
    const bool approved = reached >= kOpenPoint;
    if (killed && approved) ++tally.approvedKills;

    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    const testsupport::ProgramRun restart = testsupport::runProgram(
        {program(), "--headless", "--turbo", "--frames", "200", "--data", demoData(), "--save-dir", save}, {}, guard);
    ASSERT_EQ(restart.status, 0) << "round " << n << ": " << restart.err;

    const SaveState s = readSave(dir.path(), save);
    tw::StoreLedger::Contents ledger;
    std::string error;
    const auto read = tw::StoreLedger::readAll(save + "/" + tw::StoreLedger::kFileName, ledger, error);
    const int gifts = s.stones / 20;
    const bool consistent = s.whole && s.stones == 20 * gifts && s.pills == 10 * gifts && s.flag == gifts &&
                            (s.slotSaved ? s.paid == gifts : gifts == 0) && s.transactions == size_t(gifts);
    if (gifts == 1) ++tally.granted;
    if (gifts > 1) ++tally.twice;
    if (approved && gifts == 0) ++tally.lost;
    if (!consistent) ++tally.broken;
    EXPECT_TRUE(consistent) << "round " << n << " (point " << kPoints[reached] << (insideStep ? ", inside" : "")
                            << "): stones " << s.stones << ", pills " << s.pills << ", flag " << s.flag << ", paid "
                            << s.paid << ", transactions " << s.transactions << " " << s.problem;
    EXPECT_LE(gifts, 1) << "round " << n << ": granted twice";
    EXPECT_FALSE(approved && gifts == 0) << "round " << n << " (point " << kPoints[reached] << "): lost";
    EXPECT_TRUE(read == tw::StoreLedger::ReadResult::kRead || read == tw::StoreLedger::ReadResult::kMissing) << error;
    EXPECT_TRUE(ledger.open.empty()) << "round " << n << ": a transaction is still open";
    if (!insideStep && target < kOpenPoint && killed) EXPECT_EQ(gifts, 0) << "round " << n << ": granted unasked";
}

void runRounds(uint32_t seed, const std::vector<std::string>& env, const char* label) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    std::mt19937 rng(seed);
    Tally tally;
    const int n = rounds();
    for (int i = 0; i < n && !::testing::Test::HasFatalFailure(); ++i) round(rng, env, tally, i);
    std::printf("%s: %d rounds, %d killed (%d after the store approved), granted once %d, lost %d, granted twice "
                "%d, inconsistent saves %d; last point reached:",
                label, tally.rounds, tally.killed, tally.approvedKills, tally.granted, tally.lost, tally.twice,
                tally.broken);
    for (size_t i = 0; i < kPoints.size(); ++i) std::printf(" %s %d", kPoints[i].c_str(), tally.byPoint[i]);
    std::printf("\n");
    EXPECT_EQ(tally.lost, 0);
    EXPECT_EQ(tally.twice, 0);
    EXPECT_GT(tally.approvedKills, 0) << "no round killed the program after the store had approved";
}

TEST(PurchaseKillRun, AKilledPurchaseIsDeliveredOnceAtTheRestart) { runRounds(20261225, {}, "purchase kills"); }

// The save folder full from the store's answer on: the purchase's save
// fails, the player is told, the grant waits; the restart (room again)
// delivers it once.
TEST(PurchaseKillRun, AKilledPurchaseOnAFullDiskIsDeliveredOnceAtTheRestart) {
    runRounds(20261226, {"VANTOR_SAVE_FULL_AFTER=pay:answered"}, "full-disk purchase kills");
}

// Not killed: the program runs to its end on the full disk, tells the
// player, keeps trying, leaves with the transaction open; the next start
// delivers it.
TEST(PurchaseKillRun, AFullDiskTellsThePlayerAndTheNextStartDelivers) {
    ASSERT_TRUE(fs::exists(fs::path(demoData()) / "encode.bin")) << "the demo data set is not built";
    testsupport::TempDir dir;
    const std::string save = dir / "save";
    testsupport::RunOptions guard;
    guard.hangGuardSeconds = 300;
    const testsupport::ProgramRun full = testsupport::runProgram(
        {program(), "--headless", "--turbo", "--store", "approve", "--input-script",
         testsupport::dataPath("road/buy-pack.txt"), "--frames", "420", "--data", demoData(), "--save-dir", save},
        {"VANTOR_SAVE_FULL_AFTER=pay:answered"}, guard);
    ASSERT_EQ(full.status, 0) << full.err;
    EXPECT_TRUE(testsupport::contains(full.out, "save: told the player: 存档失败：存储空间不足\n游戏会再次尝试存档"))
        << full.out;
    EXPECT_FALSE(testsupport::contains(full.out, "not an error")) << full.out;
    EXPECT_TRUE(testsupport::contains(full.out, "trying again to save a granted purchase")) << full.out;
    tw::StoreLedger::Contents ledger;
    std::string error;
    ASSERT_EQ(tw::StoreLedger::readAll(save + "/" + tw::StoreLedger::kFileName, ledger, error),
              tw::StoreLedger::ReadResult::kRead)
        << error;
    ASSERT_EQ(ledger.open.size(), 1u);
    EXPECT_EQ(readSave(dir.path(), save).stones, 0) << "the full disk kept the grant out of the save";

    const testsupport::ProgramRun restart = testsupport::runProgram(
        {program(), "--headless", "--turbo", "--frames", "200", "--data", demoData(), "--save-dir", save}, {}, guard);
    ASSERT_EQ(restart.status, 0) << restart.err;
    EXPECT_TRUE(testsupport::contains(restart.out, "delivering transaction " + ledger.open[0].id)) << restart.out;
    const SaveState s = readSave(dir.path(), save);
    EXPECT_EQ(s.stones, 20);
    EXPECT_EQ(s.flag, 1);
    EXPECT_EQ(s.transactions, 1u);
    ASSERT_EQ(tw::StoreLedger::readAll(save + "/" + tw::StoreLedger::kFileName, ledger, error),
              tw::StoreLedger::ReadResult::kRead);
    EXPECT_TRUE(ledger.open.empty());

    // A third start grants nothing more.
    ASSERT_EQ(testsupport::runProgram({program(), "--headless", "--turbo", "--frames", "200", "--data", demoData(),
                                       "--save-dir", save},
                                      {}, guard)
                  .status,
              0);
    EXPECT_EQ(readSave(dir.path(), save).stones, 20);
}

}  // namespace purchasekill
