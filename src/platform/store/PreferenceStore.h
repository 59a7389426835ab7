#pragma once
// The persistent key-value preference store: 32-bit integers, 32-bit floats
// and strings by key. Reads come from an in-memory copy; every write is one
// SQLite transaction in WAL mode with synchronous=NORMAL, so a value survives
// the process being killed right after the write returns. WAL checkpoints run
// on a background thread so that no write on the game's thread waits for one.
//
// No operation throws. Only a file that is not a store (no SQLite header,
// a failed integrity check, a folder in its place) is moved aside with a
// timestamp and reported in one line; the game goes on with a fresh store.
// A file that is locked, read-only or on a full disk stays where it is: its
// values are loaded where it can be read, and changes wait in memory until
// saving works again. A file that cannot be read at all is never written.
// Each data folder has one owner process at a time (DataDirLock).
//
// A write that fails keeps its value readable, answers false, and is
// reported: the first failure with its cause, later ones as a count; the
// next write tries again to save every change still waiting.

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
    // Opens (or creates) `prefs.sqlite3` in `dataDir`, creating the folder and
    // taking its lock. Never fails: on any problem it reports and falls back
    // as described above.
    static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& dataDir,
                                                 StoreReport report = {});
    // A store that keeps values in memory only (tests, tools).
    static std::unique_ptr<PreferenceStore> inMemory();

    virtual ~PreferenceStore() = default;

    // Absent keys, and keys written with another type, read as 0 / 0.0 / "".
    virtual std::int32_t getInt(std::string_view key) const = 0;
    virtual float getFloat(std::string_view key) const = 0;
    virtual std::string getString(std::string_view key) const = 0;

    // True when the value reached the file (always, for an in-memory store).
    virtual bool setInt(std::string_view key, std::int32_t value) = 0;
    virtual bool setFloat(std::string_view key, float value) = 0;
    virtual bool setString(std::string_view key, std::string_view value) = 0;

    // Why progress is not being saved, as one line for the player
    // ("Progress cannot be saved: the disk is full"); empty while it is.
    virtual std::optional<std::string> saveProblem() const = 0;

    // The type a key was last written with, if it exists (tools only).
    virtual std::optional<PrefType> typeOf(std::string_view key) const = 0;
    // Every key, sorted (tools only).
    virtual std::vector<std::string> keys() const = 0;
    // The database file, empty for an in-memory store.
    virtual std::filesystem::path file() const = 0;
    // The file the values were read from, also while they cannot be saved
    // there (a read-only folder): others may read what it holds too.
    virtual std::filesystem::path loadedFrom() const { return file(); }
};

// The data folder of the program called `appName`: `cliDir` when given,
// else $<APPNAME>_DATA_DIR (the name in capitals), else, on systems with XDG
// folders, $XDG_DATA_HOME/<appName> or ~/.local/share/<appName>. Elsewhere
// it is `systemDir`, the folder the system gives the app (the window build
// asks SDL for it), and the XDG rule only when that is empty.
std::filesystem::path resolveDataDir(std::string_view appName, const std::optional<std::string>& cliDir,
                                     const std::filesystem::path& systemDir = {});

}  // namespace dl
