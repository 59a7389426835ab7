// The store through the real executable: one game per data folder (a second
// says so in one line, exits with 2 and touches nothing, and the first plays
// on), and a driver `pref` that answers ok:false when the value was not saved.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "StoreTestKit.h"
#include "platform/store/WalCheckpointer.h"

namespace dl::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// A running `dustline` with its stdin, stdout and stderr on pipes.
class Game {
public:
    // Starts the executable with three pipes, keeping the write end of its stdin and the read ends
    // of its stdout and stderr. The ignored SIGPIPE also carries over `execv` into the game.
    explicit Game(const std::vector<std::string>& args) {
        signal(SIGPIPE, SIG_IGN);  // a game that has gone must fail a write, not end the test
        int in[2], out[2], err[2];
        if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            // The child must drop its copy of `in[1]` too: while it held one, closing `in_` in the
            // parent would never give it end of input.
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
            std::vector<char*> argv{const_cast<char*>(DUSTLINE_EXE)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(DUSTLINE_EXE, argv.data());
            // `_exit` skips the exit handlers and stdio buffers copied from the test process. If
            // `execv` fails, `finish` returns this 127.
            _exit(127);
        }
        // With the parent's copies of the write ends closed, reads on `out_` and `err_` can reach
        // end of file once the game has gone.
        close(in[0]);
        close(out[1]);
        close(err[1]);
        in_ = in[1];
        out_ = out[0];
        err_ = err[0];
    }
    ~Game() {
        // The test for a positive pid matters after a failed fork: `kill` with -1 would signal
        // every process it may reach.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {in_, out_, err_}) {
            if (fd >= 0) close(fd);
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    pid_t pid() const { return pid_; }

    // Sends one command and waits for its answer line (empty on EOF).
    std::string ask(const std::string& command) {
        const std::string line = command + "\n";
        if (write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return {};
        // Read one byte at a time so nothing past the newline is taken; later output stays in the
        // pipe for the next `ask` or for `finish`.
        std::string answer;
        char c;
        while (read(out_, &c, 1) == 1 && c != '\n') answer += c;
        return answer;
    }

    // Closes stdin, reads what is left, and returns the exit code (-1: killed).
    int finish(std::string* out = nullptr, std::string* err = nullptr) {
        close(in_);
        in_ = -1;
        // Drained before the wait, because a game blocked on a full pipe could not exit. Each
        // drain lasts until the game's end of that pipe is closed.
        std::string o = drain(out_), e = drain(err_);
        int status = 0;
        waitpid(pid_, &status, 0);
        // The pid is reaped and may be reused, so the destructor must not signal it.
        exited_ = true;
        if (out) *out = o;
        if (err) *err = e;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static std::string drain(int fd) {
        std::string text;
        char buf[4096];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
        return text;
    }
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    bool exited_ = false;
};

// `dump` without indentation gives a single line, which `ask` needs since a newline ends a
// command. The same command without `value` reads the preference instead.
std::string setCoins(int value) {
    return json{{"cmd", "pref"}, {"key", "coins"}, {"type", "int"}, {"value", value}}.dump();
}

// Sorted because directory iteration has no set order, so two listings can be compared directly.
std::vector<fs::path> listing(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

// The save file's bytes once the first game has let it rest: a write it
// has acknowledged is in the log, and its checkpointer copies the log into
// the file when writes pause, so the file may change a little later.
std::string settledBytes(const fs::path& file) {
    std::string last = readBytes(file);
    for (int tries = 0; tries < 40; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(4 * store::WalCheckpointer::kIdleMs));
        std::string now = readBytes(file);
        if (now == last) return now;
        last = std::move(now);
    }
    return last;
}

TEST(TwoGames, TheSecondIsRefusedInOneLineAndTheFirstPlaysOn) {
    TempDir dir;
    Game first({"drive", "--data-dir", dir.path().string()});
    ASSERT_EQ(json::parse(first.ask(setCoins(100)))["ok"], true);
    const auto before = listing(dir.path());
    const std::string storeBefore = settledBytes(dir.file());

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"drive", "--data-dir", dir.path().string()},
          std::vector<std::string>{"--headless", "--data-dir", dir.path().string()}}) {
        SCOPED_TRACE(args[0]);
        Game second(args);
        std::string out, err;
        EXPECT_EQ(second.finish(&out, &err), 2);
        EXPECT_EQ(out, "");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_THAT(err, HasSubstr("another copy of the game (process " + std::to_string(first.pid()) + ")"));
        EXPECT_THAT(err, HasSubstr(dir.path().string()));
    }
    EXPECT_EQ(listing(dir.path()), before);
    EXPECT_EQ(readBytes(dir.file()), storeBefore);

    const json answer = json::parse(first.ask(setCoins(150)));
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["value"], 150);
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(PreferenceStore::open(dir.path())->getInt("coins"), 150);
}

// The lock file deleted under a running game: the folder's own lock still
// refuses a second game, so the first's saves are the only ones made.
TEST(TwoGames, DeletingTheLockFileLetsNoSecondGameIn) {
    TempDir dir;
    Game first({"drive", "--data-dir", dir.path().string()});
    ASSERT_EQ(json::parse(first.ask(setCoins(100)))["ok"], true);
    ASSERT_TRUE(fs::remove(dir.path() / "instance.lock"));

    Game second({"drive", "--data-dir", dir.path().string()});
    std::string out, err;
    EXPECT_EQ(second.finish(&out, &err), 2);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_THAT(err, HasSubstr("another copy of the game is using the data folder"));

    EXPECT_EQ(json::parse(first.ask(setCoins(150)))["ok"], true);
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(PreferenceStore::open(dir.path())->getInt("coins"), 150);
}

TEST(TwoGames, AFolderIsFreeOnceItsGameIsKilled) {
    TempDir dir;
    {
        Game first({"drive", "--data-dir", dir.path().string()});
        ASSERT_EQ(json::parse(first.ask(setCoins(100)))["ok"], true);
        kill(first.pid(), SIGKILL);
        // Also waits for the killed process to be gone, so the next game cannot meet it still
        // holding the folder.
        EXPECT_EQ(first.finish(), -1);
    }
    Game next({"drive", "--data-dir", dir.path().string()});
    EXPECT_EQ(json::parse(next.ask(R"({"cmd":"pref","key":"coins","type":"int"})"))["value"], 100);
    EXPECT_EQ(next.finish(), 0);
}

TEST(DriverPref, AnswersNotOkWhenTheValueWasNotSaved) {
    TempDir dir;
    // A directory cannot be made beneath a regular file, so creating `blocker/dustline` fails
    // whatever the user's permissions.
    writeBytes(dir.path() / "blocker", "a file where the data folder should go");
    Game game({"drive", "--data-dir", (dir.path() / "blocker" / "dustline").string()});
    const json answer = json::parse(game.ask(setCoins(100)));
    EXPECT_EQ(answer["ok"], false);
    EXPECT_THAT(answer["error"].get<std::string>(),
                HasSubstr("Progress cannot be saved: the save folder cannot be made"));
    // In effect for the session all the same.
    EXPECT_EQ(json::parse(game.ask(R"({"cmd":"pref","key":"coins","type":"int"})"))["value"], 100);
    std::string err;
    EXPECT_EQ(game.finish(nullptr, &err), 0);
    EXPECT_THAT(err, HasSubstr("Cannot create the folder for preferences file"));
}

}  // namespace
}  // namespace dl::test
