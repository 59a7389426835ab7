// The game's log of a run: every line in the data folder's dustline.log,
// the run before kept as dustline.log.1, and on the terminal only the
// warnings and errors unless the player asks for every line.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../store/StoreTestKit.h"
#include "app/Game.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace dl {
namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The diagnostics a game writes while it runs `lines`.
std::vector<std::string> shown(const std::string& dataDir, bool verbose, const std::vector<LogLine>& lines) {
    std::vector<std::string> out;
    setDiagnosticSink([&](LogLevel, std::string_view line) { out.emplace_back(line); });
    {
        GameOptions options;
        options.dataDir = dataDir;
        options.echoLog = true;
        options.verbose = verbose;
        auto engine = makeGame(options);
        for (const LogLine& l : lines) engine->log().write(l.level, l.text);
    }
    setDiagnosticSink({});
    return out;
}

TEST(GameLogTest, TheFileKeepsEveryLineAndTheTerminalTheWarningsUnlessVerbose) {
    test::TempDir dir;
    const std::vector<LogLine> lines = {{LogLevel::Info, "an ordinary line"},
                                        {LogLevel::Warning, "a warning line"},
                                        {LogLevel::Error, "an error line"}};
    auto quiet = shown(dir.path().string(), false, lines);
    auto has = [](const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    EXPECT_FALSE(has(quiet, "an ordinary line"));
    EXPECT_TRUE(has(quiet, "a warning line"));
    EXPECT_TRUE(has(quiet, "an error line"));
    const auto file = dir.path() / std::string(kLogFileName);
    const std::string first = contents(file);
    EXPECT_NE(first.find("an ordinary line\n"), std::string::npos);
    EXPECT_NE(first.find("warning: a warning line\n"), std::string::npos);
    EXPECT_NE(first.find("error: an error line\n"), std::string::npos);

    auto loud = shown(dir.path().string(), true, {{LogLevel::Info, "the next run"}});
    EXPECT_TRUE(has(loud, "the next run"));
    EXPECT_NE(contents(file).find("the next run"), std::string::npos);
    EXPECT_EQ(contents(file).find("an ordinary line"), std::string::npos) << "a new file each run";
    EXPECT_EQ(contents(file.string() + ".1"), first) << "the run before is kept";
}

}  // namespace
}  // namespace dl
