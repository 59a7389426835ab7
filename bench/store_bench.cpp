// Preference store write speed, next to bare SQLite in the same mode on the
// same disk in the same run.
//
//   BM_Throughput<BareSqlite>  prepared INSERT OR REPLACE, WAL, synchronous=NORMAL,
//                              SQLite's automatic checkpoint on the writing thread
//   BM_Throughput<Store>       PreferenceStore::setInt, then one flush() so that
//                              every write is committed; `ratio` = store / bare
//   BM_WorstWrite<...>/0       100,000 timed writes back to back: worst_ms,
//                              p99_us, p999_us, over_1ms (how many took longer).
//                              For the store this is what the game's thread
//                              waits per write: the writer thread commits.
//   BM_WorstWrite<Memory>      the same with a store that keeps values in memory
//                              only: no file, no threads. What is left over
//                              1 ms there is the machine (another process
//                              taking the core), not the store.
//   BM_WorstWrite<...>/2000    the same in clumps of 100 with 2 ms between
//                              clumps, as the game writes between frames; the
//                              pauses let the WAL start over, which costs the
//                              commit that starts it one sync of the log header
//   BM_Open/300                opening a store of 300 keys (ints and 100-byte
//                              strings, as a player's file with settings,
//                              stats and progress): checks, loads and checks
//                              every value's sum, ready to write. Closing is
//                              not timed.
//
// wal_MiB is the log's size when the writes end; wal_MiB_paused its size
// after half a second without writes, as after a burst in the game.
//
// Keys and values rotate over 1,000 keys that exist before timing starts, so
// every write replaces a row, as when the game saves its settings and stats.
// The files go to a new folder under $DUSTLINE_BENCH_DIR, or the system temp
// folder, removed afterwards. Point it at a real disk, not a tmpfs.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include "platform/store/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKeyCount = 1000;
constexpr int kTimedWrites = 100'000;
constexpr int kClump = 100;

const std::vector<std::string>& benchKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (int i = 0; i < kKeyCount; ++i) out.push_back(fmt::format("bench.key.{:04}", i));
        return out;
    }();
    return keys;
}

class BenchDir {
public:
    BenchDir() {
        std::error_code ec;
        const char* base = std::getenv("DUSTLINE_BENCH_DIR");
        std::string pattern =
            ((base && *base) ? fs::path(base) : fs::temp_directory_path(ec)) / "store-bench-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

double walMiB(const fs::path& dbFile);

// The log's size once writes have paused for a while.
double walMiBAfterPause(const fs::path& dbFile) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return walMiB(dbFile);
}

double walMiB(const fs::path& dbFile) {
    std::error_code ec;
    const auto size = fs::file_size(fs::path(dbFile) += "-wal", ec);
    return ec ? 0.0 : static_cast<double>(size) / (1024.0 * 1024.0);
}

// What the store does per write, without the store: the yardstick.
class BareSqlite {
public:
    static constexpr const char* kName = "bare SQLite";

    explicit BareSqlite(const fs::path& dir) : file_(dir / "bare.sqlite3") {
        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            return;
        }
        const char* setup =
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
            "WITHOUT ROWID;";
        if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) return;
        sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)",
                           -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr);
    }
    ~BareSqlite() {
        sqlite3_finalize(insert_);
        sqlite3_close_v2(db_);
    }
    BareSqlite(const BareSqlite&) = delete;
    BareSqlite& operator=(const BareSqlite&) = delete;

    bool ready() const { return insert_ != nullptr; }
    void finish() {}  // every write was committed as it was made
    bool failed() const { return failed_; }
    const fs::path& file() const { return file_; }

    void write(const std::string& key, std::int32_t value) {
        sqlite3_bind_text(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert_, 2, 0);
        sqlite3_bind_int(insert_, 3, value);
        if (sqlite3_step(insert_) != SQLITE_DONE) failed_ = true;
        sqlite3_reset(insert_);
    }

private:
    fs::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    bool failed_ = false;
};

class Store {
public:
    static constexpr const char* kName = "store";

    explicit Store(const fs::path& dir)
        : store_(dl::PreferenceStore::open(dir, [this](const std::string&) { failed_ = true; })) {}

    bool ready() const { return store_ && !store_->file().empty() && !failed_; }
    bool failed() const { return failed_; }
    fs::path file() const { return store_->file(); }

    void write(const std::string& key, std::int32_t value) { store_->setInt(key, value); }
    // Waits for the writer thread, so that the run counts committed writes.
    void finish() {
        if (!store_->flush()) failed_ = true;
    }

private:
    bool failed_ = false;
    std::unique_ptr<dl::PreferenceStore> store_;
};

// The store without a file: the yardstick for what the machine adds.
class Memory {
public:
    static constexpr const char* kName = "memory store";

    explicit Memory(const fs::path&) : store_(dl::PreferenceStore::inMemory()) {}

    bool ready() const { return store_ != nullptr; }
    bool failed() const { return false; }
    fs::path file() const { return {}; }
    void write(const std::string& key, std::int32_t value) { store_->setInt(key, value); }
    void finish() {}

private:
    std::unique_ptr<dl::PreferenceStore> store_;
};

// Writes/s of the last bare SQLite run, for the store's ratio.
double g_bareWritesPerSecond = 0.0;

template <class Writer>
bool prepare(benchmark::State& state, const BenchDir& dir, Writer& writer) {
    if (dir.path().empty() || !writer.ready()) {
        state.SkipWithError(fmt::format("cannot open {}", Writer::kName).c_str());
        return false;
    }
    for (int i = 0; i < kKeyCount; ++i) writer.write(benchKeys()[i], i);
    writer.finish();
    return true;
}

template <class Writer>
void BM_Throughput(benchmark::State& state) {
    BenchDir dir;
    Writer writer(dir.path());
    if (!prepare(state, dir, writer)) return;
    const auto& keys = benchKeys();

    std::int32_t n = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        writer.write(keys[static_cast<std::size_t>(n % kKeyCount)], n);
        ++n;
    }
    writer.finish();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (writer.failed()) state.SkipWithError("a write failed");

    const double rate = static_cast<double>(n) / seconds;
    state.counters["writes/s"] = rate;
    state.counters["wal_MiB"] = walMiB(writer.file());
    state.counters["wal_MiB_paused"] = walMiBAfterPause(writer.file());
    if constexpr (std::is_same_v<Writer, BareSqlite>) {
        g_bareWritesPerSecond = rate;
    } else if (g_bareWritesPerSecond > 0.0) {
        state.counters["ratio"] = rate / g_bareWritesPerSecond;
    }
}

template <class Writer>
void BM_WorstWrite(benchmark::State& state) {
    BenchDir dir;
    Writer writer(dir.path());
    if (!prepare(state, dir, writer)) return;
    const auto& keys = benchKeys();

    const auto pause = std::chrono::microseconds(state.range(0));
    std::vector<double> micros;
    micros.reserve(kTimedWrites);
    std::int32_t n = 0;
    Clock::duration paused{};
    const auto start = Clock::now();
    for (auto _ : state) {
        if (pause.count() > 0 && n % kClump == 0 && n > 0) {
            state.PauseTiming();
            const auto pauseStart = Clock::now();
            std::this_thread::sleep_for(pause);
            paused += Clock::now() - pauseStart;
            state.ResumeTiming();
        }
        const auto before = Clock::now();
        writer.write(keys[static_cast<std::size_t>(n % kKeyCount)], n);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
        ++n;
    }
    writer.finish();
    const double seconds = std::chrono::duration<double>(Clock::now() - start - paused).count();
    if (writer.failed()) state.SkipWithError("a write failed");

    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))];
    };
    state.counters["writes/s"] = static_cast<double>(n) / seconds;
    state.counters["worst_ms"] = micros.back() / 1000.0;
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["over_1ms"] = static_cast<double>(
        micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
    state.counters["wal_MiB"] = walMiB(writer.file());
    state.counters["wal_MiB_paused"] = walMiBAfterPause(writer.file());
}

void BM_Open(benchmark::State& state) {
    BenchDir dir;
    const auto keys = static_cast<int>(state.range(0));
    {
        auto store = dl::PreferenceStore::open(dir.path());
        for (int i = 0; i < keys; ++i) {
            if (i % 2 == 0) store->setInt(fmt::format("stat.{}", i), i);
            else store->setString(fmt::format("track.{}", i), std::string(100, 'r'));
        }
        if (dir.path().empty() || !store->flush()) {
            state.SkipWithError("cannot write the store");
            return;
        }
    }
    bool failed = false;
    for (auto _ : state) {
        auto store = dl::PreferenceStore::open(dir.path(), [&](const std::string&) { failed = true; });
        benchmark::DoNotOptimize(store->getInt("stat.0"));
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    if (failed) state.SkipWithError("opening reported a problem");
}

// Bare SQLite first: the store's ratio uses its result.
BENCHMARK_TEMPLATE(BM_Throughput, BareSqlite)->UseRealTime()->MinTime(2.0);
BENCHMARK_TEMPLATE(BM_Throughput, Store)->UseRealTime()->MinTime(2.0);
BENCHMARK_TEMPLATE(BM_WorstWrite, BareSqlite)->UseRealTime()->Iterations(kTimedWrites)->Arg(0)->Arg(2000);
BENCHMARK_TEMPLATE(BM_WorstWrite, Store)->UseRealTime()->Iterations(kTimedWrites)->Arg(0)->Arg(2000);
BENCHMARK_TEMPLATE(BM_WorstWrite, Memory)->UseRealTime()->Iterations(kTimedWrites)->Arg(0)->Arg(2000);
BENCHMARK(BM_Open)->UseRealTime()->Unit(benchmark::kMicrosecond)->Arg(300);

}  // namespace

BENCHMARK_MAIN();
