// The event log: events reach the driver and survive a reopen, a log that
// cannot be opened or written is reported once and the game still hears
// every event, and `dustline events` prints one line per event.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "Fixture.h"
#include "platform/analytics/EventLog.h"

namespace dl {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Runs the log against real files, each test in a throwaway folder, and compares three views of
// the same events: what takeNew hands the driver, what the report callback hears, and what
// printEvents reads from disk. Tests that read stored events back write them in an inner block, so
// the log is destroyed before its file is printed. Failures are forced either by spoiling the path
// before opening or by a trigger added over a second connection. The TempDir is declared before
// any log that uses it, so the folder outlives the log.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "dustline-events-XXXXXX").string();
        // mkdtemp overwrites the Xs in place, so it needs a writable buffer; path_ stays empty if
        // it fails.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of the destructor.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path file() const { return path_ / EventLog::kFileName; }

private:
    fs::path path_;
};

struct Reports {
    std::vector<std::string> lines;
    // The callback captures this, so the Reports must neither move nor die while a log can still
    // call it.
    AnalyticsReport sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

// Empty parts between two separators are kept, but a trailing separator adds none: "a\nb\n" gives
// two parts, and empty text gives none.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, by);) out.push_back(part);
    return out;
}

std::vector<std::string> printed(const fs::path& dir) {
    std::ostringstream out, err;
    EXPECT_EQ(printEvents(dir, out, err), 0) << err.str();
    return split(out.str(), '\n');
}

std::vector<std::string> names(const std::vector<AnalyticsEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.name);
    return out;
}

// ASSERT_EQ returns only from this helper, which is why it must be void; the calling test carries
// on.
void exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(EventLog, EventsReachTheDriverSurviveAReopenAndPrintOneALine) {
    TempDir dir;
    Reports reports;
    std::string first;
    {
        auto log = EventLog::open(dir.path(), reports.sink());
        first = log->session();
        log->customEvent("RateUs", {{"Stars : ", std::string("3\tReview : \tlevel : 2")}});
        log->customEvent("RateUs", {{"Level : ", std::int64_t{7}}});
        const auto events = log->takeNew();
        ASSERT_THAT(events, SizeIs(2));
        EXPECT_EQ(std::get<std::string>(events[0].params.at("Stars : ")), "3\tReview : \tlevel : 2");
        EXPECT_EQ(std::get<std::int64_t>(events[1].params.at("Level : ")), 7);
        // Taking empties the driver's queue but not the file: both events are still printed
        // further down.
        EXPECT_THAT(log->takeNew(), IsEmpty());
    }
    std::string second;
    {
        auto log = EventLog::open(dir.path(), reports.sink());
        second = log->session();
        log->customEvent("Quit", {{"Time : ", std::string("2.5\tlevel : 7")}});
    }
    // Checked after both logs are gone, so a report made while closing counts too.
    EXPECT_THAT(reports.lines, IsEmpty());
    EXPECT_NE(first, second);

    const auto lines = printed(dir.path());
    ASSERT_THAT(lines, SizeIs(3));
    struct Expected {
        std::string session, name, params;
    };
    // Raw strings, so \t here is a backslash and a t, as the printed JSON shows it.
    const Expected expected[] = {
        {first, "RateUs", R"({"Stars : ":"3\tReview : \tlevel : 2"})"},
        {first, "RateUs", R"({"Level : ":7})"},
        {second, "Quit", R"({"Time : ":"2.5\tlevel : 7"})"},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A tab inside a value is printed escaped, so splitting on real tabs gives exactly time,
        // session, name and params.
        const auto fields = split(lines[i], '\t');
        ASSERT_THAT(fields, SizeIs(4)) << lines[i];
        EXPECT_TRUE(std::regex_match(fields[0], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << fields[0];
        EXPECT_EQ(fields[1], expected[i].session);
        EXPECT_EQ(fields[2], expected[i].name);
        EXPECT_EQ(fields[3], expected[i].params);
    }
}

TEST(EventLog, ALogThatCannotBeOpenedReportsOnceAndKeepsEveryEventForTheDriver) {
    struct Case {
        const char* what;
        void (*spoil)(const TempDir&);
        fs::path (*dataDir)(const TempDir&);
    };
    // The first case puts a plain file where a parent folder is needed, the second a folder where
    // the file belongs. In the third, SQLite finds the bad header only when it first reads the
    // file, not on opening it.
    const Case cases[] = {
        {"data folder under a file", [](const TempDir& d) { std::ofstream(d.path() / "plain") << "x"; },
         [](const TempDir& d) { return d.path() / "plain" / "dustline"; }},
        {"log file is a folder", [](const TempDir& d) { fs::create_directory(d.file()); },
         [](const TempDir& d) { return d.path(); }},
        {"log file is not a database", [](const TempDir& d) { std::ofstream(d.file()) << std::string(5000, 'z'); },
         [](const TempDir& d) { return d.path(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.spoil(dir);
        Reports reports;
        auto log = EventLog::open(c.dataDir(dir), reports.sink());
        // The repeated name shows that equal events are not merged.
        for (const char* name : {"RateUs", "Quit", "RateUs"}) log->customEvent(name, {{"Level : ", std::int64_t{1}}});
        log->flush();
        ASSERT_THAT(reports.lines, SizeIs(1));
        EXPECT_THAT(reports.lines[0], HasSubstr("Cannot open the event log"));
        EXPECT_THAT(names(log->takeNew()), ElementsAre("RateUs", "Quit", "RateUs"));
        EXPECT_TRUE(log->file().empty());
    }
}

TEST(EventLog, AFailingWriteIsReportedOnceAndTheEventsAreSavedWhenWritingWorksAgain) {
    TempDir dir;
    Reports reports;
    {
        auto log = EventLog::open(dir.path(), reports.sink());
        // Added after the log has opened, so opening succeeds and only the inserts fail, with this
        // text as SQLite's error.
        exec(dir.file(), "CREATE TRIGGER refuse BEFORE INSERT ON events BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
        log->customEvent("e1", {});
        log->flush();
        log->customEvent("e2", {});
        log->customEvent("e3", {});
        log->flush();
        ASSERT_THAT(reports.lines, SizeIs(1));
        EXPECT_THAT(reports.lines[0], HasSubstr("disk says no"));
        // The driver gets the events while they are still unsaved, and taking them must not drop
        // them from those waiting to be written.
        EXPECT_THAT(names(log->takeNew()), ElementsAre("e1", "e2", "e3"));

        exec(dir.file(), "DROP TRIGGER refuse");
        // No flush follows: closing the log has to save e4 along with the three held back, in
        // order.
        log->customEvent("e4", {});
    }
    EXPECT_THAT(reports.lines, SizeIs(1));
    std::vector<std::string> stored;
    for (const auto& line : printed(dir.path())) stored.push_back(split(line, '\t').at(2));
    EXPECT_THAT(stored, ElementsAre("e1", "e2", "e3", "e4"));
}

TEST(EventLog, InstalledOnAnEngineItReportsThroughTheEngineLog) {
    TempDir dir;
    std::ofstream(dir.path() / "plain") << "x";
    test::Bench bench;
    installAnalytics(*bench.engine, dir.path() / "plain");
    Analytics* analytics = bench.engine->service<Analytics>();
    // Fatal, because the pointer is used on the next line.
    ASSERT_NE(analytics, nullptr);
    analytics->customEvent("Quit", {});
    int errors = 0;
    for (const LogLine& line : bench.engine->log().lines())
        errors += line.level == LogLevel::Error && line.text.find("event log") != std::string::npos;
    EXPECT_EQ(errors, 1);
    EXPECT_THAT(names(analytics->takeNew()), ElementsAre("Quit"));
}

TEST(PrintEvents, ControlCharactersAndBytesThatAreNotUtf8AreEscapedNotPrinted) {
    TempDir dir;
    Reports reports;
    {
        auto log = EventLog::open(dir.path(), reports.sink());
        // In order: escape, bell, U+009B as C2 9B, the direction override U+202E as E2 80 AE, a
        // byte never valid in UTF-8, a tab, a newline, and a plain é.
        log->customEvent("Rate\x1B]0;pwned\x07\xC2\x9B\xE2\x80\xAE\xFF\tx\n\xC3\xA9",
                         {{"Review : ", std::string("\xC2\x9B\xE2\x81\xA6ok")}});
    }
    const auto lines = printed(dir.path());
    ASSERT_THAT(lines, SizeIs(1));
    const auto fields = split(lines[0], '\t');
    ASSERT_THAT(fields, SizeIs(4)) << lines[0];
    EXPECT_EQ(fields[2], R"(Rate\u001B]0;pwned\u0007\u009B\u202E\xFF\u0009x\u000A)" "\xC3\xA9");
    EXPECT_EQ(fields[3], R"({"Review : ":"\u009B\u2066ok"})");
}

TEST(PrintEvents, NoLogPrintsNothingAndAnUnreadableLogFails) {
    TempDir dir;
    std::ostringstream out, err;
    // A missing log counts as success with a note on the error stream, and looking for it must not
    // create the file.
    EXPECT_EQ(printEvents(dir.path(), out, err), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_THAT(err.str(), HasSubstr("no event log"));
    EXPECT_FALSE(fs::exists(dir.file()));

    std::ofstream(dir.file()) << std::string(5000, 'z');
    // Fresh streams, so text from the first call cannot satisfy these checks.
    std::ostringstream out2, err2;
    EXPECT_EQ(printEvents(dir.path(), out2, err2), 1);
    EXPECT_EQ(out2.str(), "");
    EXPECT_THAT(err2.str(), HasSubstr("cannot read the event log"));
}

// A pipe (or a device) where the log should be is refused at once: reading
// it would wait for ever.
TEST(PrintEvents, ALogThatIsNoRegularFileIsRefused) {
    TempDir dir;
    // Nothing holds the other end, so a blocking open for reading would hang the test rather than
    // fail it.
    ASSERT_EQ(::mkfifo(dir.file().c_str(), 0600), 0);
    std::ostringstream out, err;
    EXPECT_EQ(printEvents(dir.path(), out, err), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_THAT(err.str(), HasSubstr("not a regular file"));
}

}  // namespace
}  // namespace dl
