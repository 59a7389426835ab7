#pragma once
// What the store's tests share: a temporary data folder, a report sink, raw
// file bytes, and a look at the file through a connection of its own.

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "platform/store/PreferenceStore.h"

namespace dl::test {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "dustline-store-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& path() const { return path_; }
    fs::path file() const { return path_ / "prefs.sqlite3"; }

private:
    fs::path path_;
};

struct Reports {
    std::vector<std::string> lines;
    StoreReport sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

inline std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(gen());
    return out;
}

// A real store file with enough rows to span many pages, closed cleanly.
inline void writeHealthyStore(const fs::path& dir) {
    auto store = PreferenceStore::open(dir);
    store->setInt("coins", 5000);
    for (int i = 0; i < 300; ++i) store->setString("track." + std::to_string(i), std::string(100, 'r'));
}

// Files next to the store that were moved aside: `prefs.sqlite3.damaged-*`,
// without their -wal/-shm companions.
inline std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("prefs.sqlite3.damaged-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
            out.push_back(entry.path());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The value of `key` in the database `name` opens (a path, or with
// SQLITE_OPEN_URI a URI), read by a connection of its own through the
// system's VFS (not the store's copy in memory).
inline std::optional<std::string> valueIn(const std::string& name, int flags, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> out;
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | flags, "unix") == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                out = text ? text : "";
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// The value of `key` as it is on disk now, its log included.
inline std::optional<std::string> onDisk(const fs::path& file, const std::string& key) {
    return valueIn(file.string(), 0, key);
}

// Runs `check` as a user that file permissions apply to (the tests may run
// as root, which reads and writes any file), with the folder's permissions
// set to `folder` first. Returns its exit code.
inline int asUnprivileged(const fs::path& dir, fs::perms folder, const std::function<int()>& check) {
    fs::permissions(dir, folder);
    if (geteuid() != 0) return check();
    const pid_t child = fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
        try {
            _exit(check());
        } catch (...) {
            _exit(101);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

}  // namespace dl::test
