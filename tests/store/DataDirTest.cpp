// Where the data folder is: command line, then DUSTLINE_DATA_DIR, then the
// XDG data folder, then ~/.local/share (or, on systems without XDG folders,
// the folder the system gives the program); the program's name comes from
// the caller (the store knows no program's name).

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/os/Os.h"
#include "platform/store/PreferenceStore.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

// Sets the variable for the test's duration and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct DirCase {
    const char* name;
    const char* app;  // the program's name the caller passes
    std::optional<std::string> cli;
    const char* dustlineDataDir;
    const char* xdgDataHome;
    const char* home;
    const char* expected;
    const char* system = "";            // the folder the system gives the program
    const char* elsewhere = nullptr;    // expected without XDG folders, when not `expected`
};

// The case's name, in the test's name and in failure messages.
void PrintTo(const DirCase& c, std::ostream* os) { *os << c.name; }

class ResolveDataDir : public ::testing::TestWithParam<DirCase> {};

TEST_P(ResolveDataDir, PicksTheFirstGivenPlace) {
    const DirCase& c = GetParam();
    ScopedEnv dustline("DUSTLINE_DATA_DIR", c.dustlineDataDir);
    ScopedEnv other("QUADS_DATA_DIR", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv home("HOME", c.home);
    const char* expected = !os::kXdgDataFolders && c.elsewhere ? c.elsewhere : c.expected;
    EXPECT_EQ(resolveDataDir(c.app, c.cli, c.system), fs::path(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Places, ResolveDataDir,
    ::testing::Values(
        DirCase{"CommandLineFirst", "dustline", "/cli/data", "/env/data", "/xdg", "/home/ana", "/cli/data"},
        DirCase{"ThenDustlineDataDir", "dustline", std::nullopt, "/env/data", "/xdg", "/home/ana", "/env/data"},
        DirCase{"ThenXdgDataHome", "dustline", std::nullopt, nullptr, "/xdg", "/home/ana", "/xdg/dustline"},
        DirCase{"ThenHome", "dustline", std::nullopt, nullptr, nullptr, "/home/ana",
                "/home/ana/.local/share/dustline"},
        DirCase{"EmptyCountsAsUnset", "dustline", "", "", "", "/home/ana", "/home/ana/.local/share/dustline"},
        DirCase{"RelativeXdgDataHomeIsIgnored", "dustline", std::nullopt, nullptr, "relative/xdg", "/home/ana",
                "/home/ana/.local/share/dustline"},
        // Another program's name: its own variable and folder, not ours.
        DirCase{"AnotherProgramsName", "quads", std::nullopt, "/env/data", "/xdg", "/home/ana", "/xdg/quads"},
        // The system's folder comes after the command line and the variable,
        // and only where there are no XDG folders.
        DirCase{"SystemFolderAfterTheVariable", "dustline", std::nullopt, "/env/data", "/xdg", "/home/ana",
                "/env/data", "/system/dustline"},
        DirCase{"SystemFolderInPlaceOfXdg", "dustline", std::nullopt, nullptr, "/xdg", "/home/ana", "/xdg/dustline",
                "/system/dustline", "/system/dustline"},
        DirCase{"NoSystemFolderFallsBackToXdg", "dustline", std::nullopt, nullptr, nullptr, "/home/ana",
                "/home/ana/.local/share/dustline", ""}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace dl
