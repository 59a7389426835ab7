/*
 * Runs arbitrary bytes through the driver's lines, a preferences file, typed text and a recording,
 * checking properties that must hold whatever the bytes are. Refusing bad input is an accepted
 * outcome; a crash or a broken property is not, and the latter ends in an abort that the fuzzer
 * sees as a crash. The driver and store checks work on disk, in subfolders of one scratch folder
 * that are emptied at the start of each input. The text and recording checks run in memory and
 * lean on round trips: cleaning twice, or encoding and decoding again, must change nothing.
 */
#include "Targets.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "app/Game.h"
#include "data/Records.h"
#include "platform/engine/Widgets.h"
#include "platform/store/PreferenceStore.h"
#include "platform/text/Utf8.h"
#include "race/RunRecording.h"
#include "scenes/Scenes.h"

namespace dl::fuzz {
namespace {

namespace fs = std::filesystem;

// Long enough to load a scene and run its first second, short enough that
// an input of many step commands stays well under a second.
constexpr long kFramesPerCommand = 60;

// The detail is printed by length because a string_view need not end in a NUL.
[[noreturn]] void broken(const char* what, std::string_view detail) {
    std::fprintf(stderr, "fuzz: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// A folder of this process's own, made once and emptied for every input.
const fs::path& scratch() {
    static const fs::path dir = [] {
        // mkdtemp writes the final name over the X's, so the pattern has to be a modifiable
        // string.
        std::string pattern = (fs::temp_directory_path() / "dustline-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) broken("cannot make a scratch folder", pattern);
        return fs::path(pattern);
    }();
    return dir;
}

fs::path emptyFolder(const char* name) {
    const fs::path dir = scratch() / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir;
}

// The views point into the given text, which must outlive them. Empty lines are kept but a final
// newline adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        out.push_back(text.substr(0, end));
        // Without this break, npos + 1 would wrap to 0, nothing would be removed and the loop
        // would never end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

void checkAnswer(const std::string& answer) {
    if (answer.find('\n') != std::string::npos) broken("an answer spans lines", answer);
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // check reports with the answer itself.
    const auto parsed = nlohmann::json::parse(answer, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("ok") || !parsed["ok"].is_boolean())
        broken("an answer is not a JSON object with \"ok\"", answer);
}

}  // namespace

// Every input drives an engine of its own, so that one input does not depend on the last.
void driverLines(const std::uint8_t* data, std::size_t size) {
    GameOptions options;
    // Preferences stay in memory, so this emptied folder is the one place on disk the options
    // name.
    options.dataDir = emptyFolder("drive").string();
    Engine engine(PreferenceStore::inMemory());
    installServices(engine, options);
    registerGameScenes(engine);
    Driver driver(engine);
    driver.maxFramesPerCommand = kFramesPerCommand;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (std::string_view line : lines(input)) {
        // Lines after the one that made the driver quit are not handled.
        if (driver.quit()) break;
        // Blank lines are skipped, as `dustline drive` does.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        checkAnswer(driver.handleLine(std::string(line)));
    }
}

void storeFile(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = emptyFolder("store");
    {
        // The inner scope closes the stream, so the bytes are written out before anything opens
        // the file.
        std::ofstream out(dir / "prefs.sqlite3", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // Reports are collected but not judged, since damaged bytes may well cause some. Declared
    // before the store and the records, the list outlives the callbacks that refer to it.
    std::vector<std::string> reports;
    std::string unreadable;
    (void)readRecords(dir, unreadable);  // as `dustline records` reads a folder, before the game touches it
    auto store = PreferenceStore::open(dir, [&](const std::string& line) { reports.push_back(line); });
    if (!store) broken("open gave no store", "");
    // Each key is read as all three types whatever its own, so mismatched reads are exercised too.
    for (const std::string& key : store->keys()) {
        const auto type = store->typeOf(key);
        if (!type) broken("a listed key has no type", key);
        (void)store->getInt(key);
        (void)store->getFloat(key);
        (void)store->getString(key);
    }
    store->setInt("fuzz", 7);
    if (store->getInt("fuzz") != 7) broken("a value written does not read back", "fuzz");
    // The explicit length keeps the NUL inside the text: two bytes of an accented letter, the NUL
    // and an x make 4.
    store->setString("fuzz text", std::string_view("\xC3\xA9\0x", 4));
    if (store->getString("fuzz text") != std::string_view("\xC3\xA9\0x", 4))
        broken("a string written does not read back", "fuzz text");
    // The records' tables in the same file, whatever it held under their names.
    auto records = Records::open(*store, [&](const std::string& line) { reports.push_back(line); });
    if (!records) broken("open gave no records", "");
    for (const LevelRecord& r : records->all()) (void)recordTime(r.bestTime);
    records->settle({1, 1.f, 1}, "fuzz");
    // The file may already have held a better time for level 1, say 0.5, so anything up to 1
    // passes, not just 1 itself.
    if (!records->record(1) || records->record(1)->bestTime > 1.f) broken("a record settled does not read back", "1");
    records->setGhostOn(false);
    if (records->ghostOn()) broken("the Ghost setting written does not read back", "Ghost");
}

// The first byte is the limit, 0 to 255, and the rest is the text: a byte of 3 followed by "abcd"
// may keep at most 3 characters. A limit of 0 leaves the count unchecked.
void typedText(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const int limit = data[0];
    const std::string typed(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string kept = cleanTypedText(typed, limit);
    text::Utf8Reader reader(kept);
    int count = 0;
    while (const auto c = reader.next()) {
        if (text::isControl(c->value) || text::isBidiControl(c->value) || text::isBreak(c->value))
            broken("a control character was kept", kept);
        ++count;
    }
    // Asked only after the loop, once the reader has gone through the whole text.
    if (reader.skipped() != 0) broken("malformed bytes were kept", kept);
    if (limit > 0 && count > limit) broken("more characters kept than the limit", kept);
    if (cleanTypedText(kept, limit) != kept) broken("a second cleaning changes the text", kept);
}

void runFile(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto run = decodeRun(bytes, why);
    if (!run) {
        // A refusal must say why, in a single line.
        if (why.empty() || why.find('\n') != std::string::npos) broken("a refusal is not one line", why);
        return;
    }
    // The decoded recordings are compared, not the bytes, so an input may differ from its own
    // re-encoding as long as both read alike.
    const auto again = decodeRun(encodeRun(*run), why);
    if (!again) broken("a recording written back does not read", why);
    if (again->frames != run->frames || again->steps != run->steps || !(again->claimed == run->claimed) ||
        again->poses.size() != run->poses.size() || again->build != run->build || again->seed != run->seed)
        broken("a recording written back reads as another", "");
    // Probes the start, a moment later and a time far beyond any ordinary race. Having no pose is
    // fine, but a pose given must have finite coordinates.
    for (float t : {0.f, 1.f, 1e9f})
        if (const auto p = run->poseAt(t); p && !(std::isfinite(p->position.x) && std::isfinite(p->position.y) && std::isfinite(p->position.z)))
            broken("a pose is not a place", "");
}

}  // namespace dl::fuzz
