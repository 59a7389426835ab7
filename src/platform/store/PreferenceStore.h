#pragma once
// The persistent key-value preference store: 32-bit integers, 32-bit floats
// and strings by key. Reads come from an in-memory copy, so a value reads
// back at once. Writes go to a queue that a writer thread of the store's own
// commits in order, SQLite in WAL mode with synchronous=NORMAL: a burst of
// writes is one transaction, and a key written many times is saved with its
// last value. The game's thread never waits for the disk, except where it
// asks to (flush): once flush() has answered true, every earlier write
// survives the process being killed. WAL checkpoints run on a thread of
// their own too. Without threads (the browser build) the queue is committed
// on the game's thread between frames (pump).
//
// No operation throws. Only a file that is not a store (no SQLite header,
// a failed integrity check, a folder in its place) is moved aside with a
// timestamp and reported in one line; the game goes on with a fresh store.
// A file that is locked, read-only or on a full disk stays where it is: its
// values are loaded where it can be read, and changes wait in memory until
// saving works again. A file that cannot be read at all is never written.
// Each data folder has one owner process at a time (DataDirLock).
//
// A write that fails keeps its value readable and is reported: the first
// failure with its cause, later ones as a count; the next write (or flush)
// tries again to save every change still waiting. A disk that fills makes
// the store empty its log and try once more before it gives up.
//
// Each stored value carries a CRC-32 of its key, type and value. A value
// whose sum does not match (a damaged page, rows swapped, an edit behind the
// store's back) is reported in one line, moved to the file's prefs_damaged
// table and reads as absent. Values without a sum (older files, an older
// game, an edit that cleared the sum on purpose) are trusted, and gain one
// with the store's next write.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dl {

// Where problems are reported: one human-readable line per call.
using StoreReport = std::function<void(const std::string&)>;

enum class PrefType { Int, Float, String };

// Who commits the queued writes: a thread of the store's own, or the game's
// thread between frames (pump), as in a build without threads.
enum class StoreWriter { Thread, BetweenFrames };

// Values that are written as one: the file gets all of them or none, as a
// purchase must take the price and grant what it buys together. A key set
// twice keeps its last value. Building one never throws: a batch that ran
// out of memory on the way is not whole, and writing it changes nothing.
class PrefBatch {
public:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Entry = std::pair<std::string, Value>;

    PrefBatch& setInt(std::string_view key, std::int32_t value) noexcept { return add(key, Value(value)); }
    PrefBatch& setFloat(std::string_view key, float value) noexcept { return add(key, Value(value)); }
    PrefBatch& setString(std::string_view key, std::string_view value) noexcept;

    bool whole() const { return whole_; }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    PrefBatch& add(std::string_view key, Value value) noexcept;
    std::vector<Entry> entries_;
    bool whole_ = true;
};

class PreferenceStore {
public:
    // Opens (or creates) `prefs.sqlite3` in `dataDir`, creating the folder and
    // taking its lock. Never fails: on any problem it reports and falls back
    // as described above.
    // `writer` defaults to a thread where the build has threads. Reports
    // reach `report` on the threads that call into the store, never on the
    // writer's own.
    static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& dataDir, StoreReport report = {},
                                                 std::optional<StoreWriter> writer = std::nullopt);
    // A store that keeps values in memory only (tests, tools).
    static std::unique_ptr<PreferenceStore> inMemory();

    virtual ~PreferenceStore() = default;

    // Absent keys, and keys written with another type, read as 0 / 0.0 / "".
    virtual std::int32_t getInt(std::string_view key) const = 0;
    virtual float getFloat(std::string_view key) const = 0;
    virtual std::string getString(std::string_view key) const = 0;

    // Queue the value for the file; it reads back at once. False while
    // saving is known not to work (see saveProblem), true otherwise; only
    // flush() says that it reached the file.
    virtual bool setInt(std::string_view key, std::int32_t value) = 0;
    virtual bool setFloat(std::string_view key, float value) = 0;
    virtual bool setString(std::string_view key, std::string_view value) = 0;
    // Queues every value of `batch` at once: they read back at once and the
    // writer commits them in one transaction, never split across two. False
    // as for a single write, and for a batch that is not whole (nothing of
    // it is written then).
    virtual bool write(const PrefBatch& batch) = 0;

    // Waits until every write so far has been committed (or has failed).
    // True when they all reached the file (always, for an in-memory store).
    // For the moments that must not lose anything: quitting, a scene change,
    // the app going to the background, a tool's acknowledged write.
    virtual bool flush() = 0;
    // Between frames, on the game's thread: commits the queue when there is
    // no writer thread, and passes on what the writer has to report.
    virtual void pump() = 0;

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
