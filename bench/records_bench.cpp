// What the records cost the game, on a real preferences file:
//
//   BM_OpenRecords   opening the records and the setting on the store's
//                    file (once per session, as the first race loads)
//   BM_SettleRecord  settling a finished race that beats the record: one
//                    write (once per race, as the results open)
//
// The files go to a new folder under $DUSTLINE_BENCH_DIR, or the system
// temp folder, removed afterwards.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "data/Records.h"

namespace {

namespace fs = std::filesystem;

fs::path benchFolder() {
    const char* base = std::getenv("DUSTLINE_BENCH_DIR");
    std::string pattern = ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "dustline-records-XXXXXX";
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

void BM_OpenRecords(benchmark::State& state) {
    const fs::path dir = benchFolder();
    {
        auto prefs = dl::PreferenceStore::open(dir);
        for (int level = 1; level <= 50; ++level) dl::Records::open(*prefs)->settle({level, 80.f, 100}, "2026-12-24");
        for (auto _ : state) benchmark::DoNotOptimize(dl::Records::open(*prefs));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenRecords)->Unit(benchmark::kMicrosecond);

void BM_SettleRecord(benchmark::State& state) {
    const fs::path dir = benchFolder();
    {
        auto prefs = dl::PreferenceStore::open(dir);
        auto records = dl::Records::open(*prefs);
        float time = 299.f;
        for (auto _ : state) {
            time = time > 1.f ? time - 0.001f : 299.f;
            benchmark::DoNotOptimize(records->settle({1, time, 100}, "2026-12-24"));
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SettleRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
