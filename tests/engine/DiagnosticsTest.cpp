// Diagnostics: every line for whoever runs the program leaves through one
// function, to stderr under the program's name, or to the sink the window
// build installs. The store and the event log use it when nobody listens.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/store/PreferenceStore.h"
#include "store/StoreTestKit.h"

namespace dl {
namespace {

using ::testing::HasSubstr;
using ::testing::Pair;

// Puts the default sink and no name back, whatever the test did.
struct DefaultDiagnostics {
    ~DefaultDiagnostics() {
        setDiagnosticSink({});
        setDiagnosticName("");
    }
};

TEST(Diagnostics, GoToStderrUnderTheProgramsName) {
    DefaultDiagnostics restore;
    ::testing::internal::CaptureStderr();
    diagnostic(LogLevel::Error, "no name yet");
    setDiagnosticName("quads");
    diagnostic(LogLevel::Warning, "the disk is full");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no name yet\nquads: the disk is full\n");
}

TEST(Diagnostics, AnInstalledSinkTakesEveryLineAndAFailingOneLosesNone) {
    DefaultDiagnostics restore;
    setDiagnosticName("quads");
    std::vector<std::pair<LogLevel, std::string>> seen;
    setDiagnosticSink([&](LogLevel level, std::string_view line) { seen.emplace_back(level, line); });
    ::testing::internal::CaptureStderr();
    diagnostic(LogLevel::Info, "Race loaded");
    {
        // Nobody listens to this store: its report is a diagnostic.
        test::TempDir dir;
        test::writeBytes(dir.file(), "not a store at all, but long enough to be looked at");
        PreferenceStore::open(dir.path());
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_THAT(seen[0], Pair(LogLevel::Info, "Race loaded"));
    EXPECT_EQ(seen[1].first, LogLevel::Error);
    EXPECT_THAT(seen[1].second, HasSubstr("prefs.sqlite3"));

    setDiagnosticSink([](LogLevel, std::string_view) { throw std::runtime_error("sink down"); });
    ::testing::internal::CaptureStderr();
    diagnostic(LogLevel::Error, "still said");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "quads: still said\n");
}

}  // namespace
}  // namespace dl
