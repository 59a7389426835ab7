// The fuzzers' kept inputs (tests/fuzz/corpus/<target>/), each replayed
// through the same entry point the fuzzer calls: the inputs that crashed the
// driver or the store before, and the seeds the fuzzers grow from. An input
// that breaks a promise aborts the test program.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Targets.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputs(const char* target) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(DUSTLINE_CORPUS) / target))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void replay(const char* target, void (*entry)(const std::uint8_t*, std::size_t), std::size_t atLeast) {
    const auto files = inputs(target);
    EXPECT_GE(files.size(), atLeast) << "the " << target << " corpus has lost inputs";
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.filename().string());
        const auto data = bytes(f);
        entry(data.data(), data.size());
    }
}

TEST(FuzzCorpus, EveryKeptDriverInputIsAnsweredLineByLine) { replay("driver", fuzz::driverLines, 8); }

TEST(FuzzCorpus, EveryKeptStoreFileOpensAndTakesAWrite) { replay("store", fuzz::storeFile, 6); }

TEST(FuzzCorpus, EveryKeptRecordingIsReadOrRefusedInOneLine) { replay("runfile", fuzz::runFile, 6); }

TEST(FuzzCorpus, EveryKeptTypedTextIsCleanedToPrintableText) {
    replay("text", fuzz::typedText, 4);
    replay("driver", fuzz::typedText, 8);  // the hostile lines are typed text too
}

}  // namespace
}  // namespace dl
