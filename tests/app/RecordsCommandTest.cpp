// `dustline records`: a line per level with a record, by level, read while
// a game holds the data folder; nothing on standard output without records;
// a file that is not a store is said on standard error with exit 1.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <sstream>

#include "../store/StoreTestKit.h"
#include "app/RecordsCommand.h"
#include "data/Records.h"

namespace dl {
namespace {

using ::testing::HasSubstr;
using test::TempDir;

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        ::pclose(p);
    }
    return out;
}

TEST(RecordsCommandTest, PrintsALinePerLevelWithARecordWhileTheGameHoldsTheFolder) {
    TempDir dir;
    auto prefs = PreferenceStore::open(dir.path());
    auto records = Records::open(*prefs);
    records->settle({12, 95.125f, 2400}, "2026-12-23");
    records->settle({3, 70.57f, 635}, "2026-12-24");
    records->settle({7, 0.f, 9000}, "2026-12-24");  // Elimination has no finish: no record

    const std::string expected =
        "level 3 (One vs One): best time 1:10.57 (70.57 s), best score 635, set 2026-12-24\n"
        "level 12 (Classic): best time 1:35.13 (95.13 s), best score 2400, set 2026-12-23\n";
    std::ostringstream out, err;
    EXPECT_EQ(printRecords(dir.path(), out, err), 0);
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(err.str(), "");
    // The real program, as a player types it, with this test's store still open.
    EXPECT_EQ(run(std::string(DUSTLINE_EXE) + " records --data-dir " + dir.path().string()), expected);
}

// Stored text reaches the terminal escaped: a newline cannot forge a
// record's line, nor an escape sequence or a direction override steer it.
TEST(RecordsCommandTest, StoredTextIsPrintedEscaped) {
    TempDir dir;
    auto prefs = PreferenceStore::open(dir.path());
    auto records = Records::open(*prefs);
    records->settle({3, 70.57f, 635}, "2026-12-24\nlevel 9 (Classic): best time 0:01.00\x1b[2J\u202E");
    std::ostringstream out, err;
    EXPECT_EQ(printRecords(dir.path(), out, err), 0);
    EXPECT_EQ(out.str(),
              "level 3 (One vs One): best time 1:10.57 (70.57 s), best score 635, set 2026-12-24\\u000Alevel 9 "
              "(Classic): best time 0:01.00\\u001B[2J\\u202E\n");
}

TEST(RecordsCommandTest, NoRecordsPrintNothingAndAFileThatIsNoStoreFails) {
    TempDir dir;
    std::ostringstream out, err;
    EXPECT_EQ(printRecords(dir.path(), out, err), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_THAT(err.str(), HasSubstr("no records yet"));

    // A pipe where the store should be would block the read for ever.
    ASSERT_EQ(::mkfifo(dir.file().c_str(), 0600), 0);
    std::ostringstream outPipe, errPipe;
    EXPECT_EQ(printRecords(dir.path(), outPipe, errPipe), 1);
    EXPECT_THAT(errPipe.str(), HasSubstr("not a regular file"));
    std::filesystem::remove(dir.file());

    test::writeBytes(dir.file(), test::randomBytes(2048, 9));
    std::ostringstream out2, err2;
    EXPECT_EQ(printRecords(dir.path(), out2, err2), 1);
    EXPECT_EQ(out2.str(), "");
    EXPECT_THAT(err2.str(), HasSubstr("cannot read the records in " + dir.path().string()));
}

}  // namespace
}  // namespace dl
