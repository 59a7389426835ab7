#pragma once
// The persistent key-value preference store: 32-bit integers, 32-bit floats
// and strings by key. Reads come from an in-memory copy; every write is one
// SQLite transaction in WAL mode with synchronous=NORMAL, so a value survives
// the process being killed right after the write returns. WAL checkpoints run
// on a background thread so that no write on the game's thread waits for one.
//
// No operation throws. A file that cannot be opened or is damaged is moved
// aside with a timestamp and reported in one line; the game goes on with a
// fresh store. A write that fails is reported once and the value stays
// readable for the rest of the process.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dl {

// Where problems are reported: one human-readable line per call.
using StoreReport = std::function<void(const std::string&)>;

enum class PrefType { Int, Float, String };

class PreferenceStore {
public:
    // Opens (or creates) `prefs.sqlite3` in `dataDir`, creating the folder.
    // Never fails: on any problem it reports and falls back (moving a damaged
    // file aside, or, when even a fresh file cannot be made, keeping values in
    // memory only).
    static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& dataDir,
                                                 StoreReport report = {});
    // A store that keeps values in memory only (tests, tools).
    static std::unique_ptr<PreferenceStore> inMemory();

    virtual ~PreferenceStore() = default;

    // Absent keys, and keys written with another type, read as 0 / 0.0 / "".
    virtual std::int32_t getInt(std::string_view key) const = 0;
    virtual float getFloat(std::string_view key) const = 0;
    virtual std::string getString(std::string_view key) const = 0;

    virtual void setInt(std::string_view key, std::int32_t value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;

    // The type a key was last written with, if it exists (tools only).
    virtual std::optional<PrefType> typeOf(std::string_view key) const = 0;
    // Every key, sorted (tools only).
    virtual std::vector<std::string> keys() const = 0;
    // The database file, empty for an in-memory store.
    virtual std::filesystem::path file() const = 0;
};

// The data folder: `cliDir` when given, else $DUSTLINE_DATA_DIR, else
// $XDG_DATA_HOME/dustline, else ~/.local/share/dustline.
std::filesystem::path resolveDataDir(const std::optional<std::string>& cliDir);

}  // namespace dl
