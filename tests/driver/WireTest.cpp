// The real executable: `dustline drive` over stdin/stdout with its own data
// folder, and `dustline --headless` running a race to its end.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::string_literals;

// Runs the built executable as a separate process and checks its printed lines, exit status and
// stored data. freshDir() gives each test an empty data folder; run() starts the program, feeds it
// input, gathers its output and waits for it to end. Several tests start the program more than
// once on the same folder, so what one process stored must be found by the next. The folder is
// removed at the end of a test.
fs::path freshDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("dustline-wire-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Runs the executable with `args`, feeding `input`; returns stdout lines.
std::vector<std::string> run(const std::vector<std::string>& args, const std::string& input, int* status = nullptr) {
    // in carries the child's input and out its output; in each pair, index 0 is the reading end
    // and 1 the writing end.
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // If the child kept its own copy of this writing end, it would never see the end of its
        // input.
        close(in[1]);
        close(out[0]);
        std::vector<char*> argv{const_cast<char*>(DUSTLINE_EXE)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv needs a null pointer to mark the end of the arguments.
        argv.push_back(nullptr);
        execv(DUSTLINE_EXE, argv.data());
        // Reached only if execv failed. _exit leaves without running the test process's exit
        // handlers or flushing its copied buffers a second time.
        _exit(127);
    }
    close(in[0]);
    // Output ends only when every writing end is closed, so with this one left open the read loop
    // would never finish.
    close(out[1]);
    // All input is written before any output is read, so the input must stay short enough for the
    // pipes to hold it and the answers to it.
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {}
    // This is the end of input for the child, and ends a drive session that sends no quit.
    close(in[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    int st = 0;
    // Waits only after the output is drained, so the child cannot be stuck on a full pipe
    // meanwhile.
    waitpid(pid, &st, 0);
    // The raw wait status, to be read with WIFEXITED and WEXITSTATUS.
    if (status) *status = st;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            // Only text closed by a newline becomes a line: "a\n\nb" gives "a" and an empty line,
            // and the "b" is dropped.
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return lines;
}

TEST(Wire, DriveAnswersOneLinePerCommandAndPrefsOutliveTheProcess) {
    const fs::path dir = freshDir("drive");
    int status = 0;
    auto lines = run({"drive", "--data-dir", dir.string()},
                     "{\"cmd\":\"pref\",\"key\":\"LevelNumber\",\"type\":\"int\",\"value\":3}\n"
                     "oops\n"
                     "\n"
                     "{\"cmd\":\"load\",\"scene\":\"Race\"}\n"
                     "{\"cmd\":\"get\",\"path\":\"Pause.TotalOpponentstxt.text\"}\n"
                     "{\"cmd\":\"quit\"}\n"
                     "{\"cmd\":\"engine\"}\n",
                     &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(lines.size(), 5u);  // blank lines are skipped; nothing after quit
    // The answers are, in order, for pref, oops, load, get and quit, so index 1 is the refusal and
    // index 3 the opponents text.
    EXPECT_EQ(json::parse(lines[1])["ok"], false);
    EXPECT_EQ(json::parse(lines[3])["value"], "2");

    // A second process on the same folder must find the level the first one stored.
    lines = run({"drive", "--data-dir", dir.string()},
                "{\"cmd\":\"pref\",\"key\":\"LevelNumber\",\"type\":\"int\"}\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(json::parse(lines[0])["value"], 3);
    fs::remove_all(dir);
}

TEST(Wire, LinesThatAreNotUtf8OrHoldANulAreRefusedAndTheDriverGoesOn) {
    const fs::path dir = freshDir("hostile");
    int status = 0;
    // The s suffix covers the whole joined literal and keeps its full length. Without it, the
    // string would end at the NUL and the last command would never be sent.
    const std::string input = "\xC3\xA9\n"
                              "\xFF{\n"
                              "{\"cmd\":\"quit\"}\0" "garbage\n"s
                              "{\"cmd\":\"engine\"}\n";
    auto lines = run({"drive", "--data-dir", dir.string()}, input, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Four lines in, four answers out: had the quit before the NUL been obeyed, the engine command
    // would have gone unanswered.
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(json::parse(lines[i])["ok"], false) << lines[i];
    EXPECT_NE(lines[2].find("NUL byte"), std::string::npos) << lines[2];
    EXPECT_EQ(json::parse(lines[3])["ok"], true) << lines[3];
    fs::remove_all(dir);
}

TEST(Wire, HeadlessRunsTheStoredLevelToItsEnd) {
    const fs::path dir = freshDir("headless");
    // Headless mode takes its level from the stored prefs, so a short drive session puts it there
    // first.
    run({"drive", "--data-dir", dir.string()}, "{\"cmd\":\"pref\",\"key\":\"LevelNumber\",\"type\":\"int\",\"value\":9}\n");
    int status = 0;
    auto lines = run({"--headless", "--data-dir", dir.string()}, "", &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("level 9 (Time Trial)"), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("now in \"Ending\""), std::string::npos) << lines.back();
    fs::remove_all(dir);
}

// A fresh data folder holds no level: the first one is raced, and said so,
// rather than a race with no track whose every frame complains of it.
TEST(Wire, HeadlessWithNoLevelChosenRacesTheFirst) {
    const fs::path dir = freshDir("headless-first");
    const fs::path err = dir / "stderr.txt";
    // Goes through the shell because stderr is needed too, and run() collects only stdout.
    const std::string cmd = std::string(DUSTLINE_EXE) + " --headless --autoplay --data-dir " + dir.string() +
                            " > " + (dir / "stdout.txt").string() + " 2> " + err.string();
    // On POSIX, system() returns a wait status, so the same macros apply.
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream out(dir / "stdout.txt");
    std::string first, second;
    std::getline(out, first);
    std::getline(out, second);
    EXPECT_EQ(first, "no level chosen yet and no --level: racing level 1");
    // rfind with position 0 matches only at the very start, so this tests for a prefix.
    EXPECT_EQ(second.rfind("level 1 (Classic)", 0), 0u) << second;
    std::ifstream log(err);
    std::string line;
    int complaints = 0;
    while (std::getline(log, line)) complaints += line.find("Couldn't Found") != std::string::npos;
    EXPECT_EQ(complaints, 0);

    // The level is stored as chosen: the next run races it without a word.
    auto lines = run({"--headless", "--autoplay", "--data-dir", dir.string()}, "");
    ASSERT_FALSE(lines.empty());
    // The notice seen on the first run begins with "no level", so this prefix shows it is gone.
    EXPECT_EQ(lines.front().rfind("level ", 0), 0u) << lines.front();

    // A stored number that names no level is said as such.
    run({"drive", "--data-dir", dir.string()}, "{\"cmd\":\"pref\",\"key\":\"LevelNumber\",\"type\":\"int\",\"value\":77}\n");
    lines = run({"--headless", "--autoplay", "--data-dir", dir.string()}, "");
    // Stops here if a line is missing, since both are indexed next.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "the stored level 77 is no level and no --level: racing level 1");
    EXPECT_EQ(lines[1].rfind("level 1 (Classic)", 0), 0u) << lines[1];
    fs::remove_all(dir);
}

}  // namespace
