/*
 * Wraps SQLite's "unix" VFS in a shim that can fail chosen file operations while a test runs.
 * Opening a file stores a File wrapper with the real file object behind it, and notes whether the
 * path starts with the faulted folder's name. From then on SQLite calls the shim's methods, which
 * consult the current fault and either return an error or forward to the real file. The fault,
 * folder and space limit are globals shared by all connections, so FaultyFolder steers files that
 * SQLite opened itself, from whatever thread they are used.
 */
#include "FaultyVfs.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include <sqlite3.h>

namespace dl::test {
namespace {

// Atomic because the file methods read it on SQLite's calling threads without a lock while the
// test changes it.
std::atomic<VfsFault> g_fault{VfsFault::None};
std::mutex g_folderMutex;
// Empty means no folder is faulted, and files opened then are never targets.
std::string g_folder;

// Consulted only under SmallDisk.
std::atomic<std::uintmax_t> g_space{0};
// Stalled writes wait on this until the fault changes.
std::mutex g_stallMutex;
std::condition_variable g_stallEnds;

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

// SQLite sees only `base`, so it must stay the first member: realOf() and shim() cast the
// sqlite3_file pointer straight back to File.
struct File {
    sqlite3_file base;
    sqlite3_file* real;  // lives right after this struct
    // Decided once in xOpen and kept until the file closes; only the fault itself is looked up
    // afresh on each call.
    bool target;         // under the faulted folder
    bool wal;            // a write-ahead log
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
File* shim(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

VfsFault faultFor(sqlite3_file* f) {
    return shim(f)->target ? g_fault.load() : VfsFault::None;
}

// A plain prefix comparison on the path text. SQLite passes a null name for temporary files, which
// are never targets.
bool underFolder(const char* name) {
    if (!name) return false;
    std::lock_guard lock(g_folderMutex);
    return !g_folder.empty() && std::strncmp(name, g_folder.c_str(), g_folder.size()) == 0;
}

int xClose(sqlite3_file* f) {
    sqlite3_file* real = realOf(f);
    // Null methods mark a file that was not opened, so there is nothing to close.
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    return rc;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    if (faultFor(f) == VfsFault::ReadError) return SQLITE_IOERR_READ;
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, off);
}
// What the folder's files take now, as a small file system would count it.
std::uintmax_t folderBytes() {
    // Copied out so that the folder walk runs without the mutex, which xOpen also needs through
    // underFolder().
    std::string folder;
    {
        std::lock_guard lock(g_folderMutex);
        folder = g_folder;
    }
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::error_code sizeError;
        if (entry.is_regular_file(sizeError)) {
            const auto size = entry.file_size(sizeError);
            // A file that vanishes between listing and sizing is left out rather than failing the
            // count. The log and shared-memory files beside the database count too.
            if (!sizeError) total += size;
        }
    }
    return total;
}

// Only growth is charged. With 20480 bytes in the folder and a limit of 24576, writing 4096 bytes
// at offset 8192 of an 8192-byte file ends at 12288, grows it by 4096 and just fits; one byte more
// is refused. If the size cannot be read, the write goes ahead and the real VFS reports any error.
bool roomFor(sqlite3_file* f, int n, sqlite3_int64 off) {
    sqlite3_int64 size = 0;
    if (realOf(f)->pMethods->xFileSize(realOf(f), &size) != SQLITE_OK) return true;
    const sqlite3_int64 end = off + n;
    if (end <= size) return true;  // rewrites pages the file has
    return folderBytes() + static_cast<std::uintmax_t>(end - size) <= g_space.load();
}

int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    if (faultFor(f) == VfsFault::Stall) {
        std::unique_lock lock(g_stallMutex);
        // The predicate rereads the fault, so a spurious wakeup keeps waiting. The fault that
        // replaces Stall then governs this same write: after DiskFull it fails, after None it goes
        // through.
        g_stallEnds.wait(lock, [&] { return faultFor(f) != VfsFault::Stall; });
    }
    switch (faultFor(f)) {
        case VfsFault::SmallDisk:
            if (!roomFor(f, n, off)) return SQLITE_FULL;
            break;
        case VfsFault::DiskFull: return SQLITE_FULL;
        case VfsFault::ShortWrite:
            // A 4096-byte page leaves its first 2048 bytes in the file; the result of this write
            // is ignored because failure is reported either way.
            realOf(f)->pMethods->xWrite(realOf(f), buf, n / 2, off);
            return SQLITE_FULL;  // what the system's VFS makes of a short write
        case VfsFault::CommitError:
            // Only log writes fail here, while writes to the main database file still pass; xSync
            // fails for both.
            if (shim(f)->wal) return SQLITE_IOERR_WRITE;
            break;
        default: break;
    }
    return realOf(f)->pMethods->xWrite(realOf(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (faultFor(f) == VfsFault::CommitError) return SQLITE_IOERR_FSYNC;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int xLock(sqlite3_file* f, int level) {
    // Shared locks are still granted, so readers carry on while a would-be writer gets
    // SQLITE_BUSY.
    if (faultFor(f) == VfsFault::Busy && level >= SQLITE_LOCK_RESERVED) return SQLITE_BUSY;
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int xUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
// In WAL mode the write lock is a lock on the shared-memory index.
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    // Shared locks and all unlocks pass through, so a lock taken before the fault was set can
    // still be released.
    if (faultFor(f) == VfsFault::Busy && (flags & SQLITE_SHM_LOCK) && (flags & SQLITE_SHM_EXCLUSIVE)) {
        return SQLITE_BUSY;
    }
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) {
    // Mapped reads would bypass xRead and its faults.
    if (faultFor(f) == VfsFault::ReadError) {
        *out = nullptr;
        // Success with a null pointer tells SQLite that no mapping is available, and it falls back
        // to xRead, where the fault applies.
        return SQLITE_OK;
    }
    return realOf(f)->pMethods->xFetch(realOf(f), off, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return realOf(f)->pMethods->xUnfetch(realOf(f), off, p);
}

// Version 3 tells SQLite that the shared-memory and fetch methods are present. The entries are
// positional and must follow the order of sqlite3_io_methods.
const sqlite3_io_methods kMethods = {
    3,         xClose,        xRead,       xWrite,     xTruncate,   xSync,
    xFileSize, xLock,         xUnlock,     xCheckReservedLock,      xFileControl,
    xSectorSize,              xDeviceCharacteristics,  xShmMap,     xShmLock,
    xShmBarrier,              xShmUnmap,   xFetch,     xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = shim(f);
    // SQLite calls xClose after a failed open only if the methods are set, so they stay null until
    // the real open has succeeded.
    file->base.pMethods = nullptr;
    // The real file object uses the space right behind the wrapper, which exists because
    // installFaultyVfs() enlarges szOsFile.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->target = underFolder(name);
    file->wal = (flags & SQLITE_OPEN_WAL) != 0;
    const VfsFault fault = file->target ? g_fault.load() : VfsFault::None;
    // Limited to the main database; logs and journals still open under this fault.
    if (fault == VfsFault::OpenError && (flags & SQLITE_OPEN_MAIN_DB)) return SQLITE_CANTOPEN;
    if (fault == VfsFault::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) {
        // As the system's VFS does when it may not write: open read-only.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    // The real VFS gets the altered flags, so `outFlags` reports the read-only mode back to
    // SQLite. Files already open keep the mode they were opened with.
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    if (rc == SQLITE_OK) file->base.pMethods = &kMethods;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int sync) { return g_real->xDelete(g_real, name, sync); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void xDlError(sqlite3_vfs*, int n, char* msg) { g_real->xDlError(g_real, n, msg); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_real->xDlSym(g_real, h, sym); }
void xDlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int xSleep(sqlite3_vfs*, int micros) { return g_real->xSleep(g_real, micros); }
int xCurrentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_real->xCurrentTimeInt64(g_real, out);
}

}  // namespace

void installFaultyVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_real = sqlite3_vfs_find("unix");
        // Starts from a copy so that fields not set below, such as the maximum path length, match
        // the real VFS.
        g_vfs = *g_real;
        // SQLite allocates this many bytes per file: the wrapper plus the real VFS's own object.
        g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
        g_vfs.zName = "dustline-faulty";
        g_vfs.pAppData = nullptr;
        g_vfs.xOpen = xOpen;
        g_vfs.xDelete = xDelete;
        g_vfs.xAccess = xAccess;
        g_vfs.xFullPathname = xFullPathname;
        g_vfs.xDlOpen = xDlOpen;
        g_vfs.xDlError = xDlError;
        g_vfs.xDlSym = xDlSym;
        g_vfs.xDlClose = xDlClose;
        g_vfs.xRandomness = xRandomness;
        g_vfs.xSleep = xSleep;
        g_vfs.xCurrentTime = xCurrentTime;
        g_vfs.xGetLastError = xGetLastError;
        g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
        g_vfs.iVersion = 2;  // no system-call overrides
        // The 1 makes it the default. SQLite keeps the pointer, so g_vfs has to outlive every
        // connection, hence a global.
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

FaultyFolder::FaultyFolder(const std::filesystem::path& folder) {
    installFaultyVfs();
    std::lock_guard lock(g_folderMutex);
    g_folder = folder.string();
}

void FaultyFolder::inject(VfsFault fault) {
    {
        // Changing the fault under the mutex the stalled writers wait on keeps a wakeup from
        // slipping in between their check and their sleep.
        std::lock_guard lock(g_stallMutex);
        g_fault = fault;
    }
    g_stallEnds.notify_all();
}

void FaultyFolder::limitSpace(std::uintmax_t bytes) {
    // Set before the fault, so no write under SmallDisk is measured against an earlier limit.
    g_space = bytes;
    inject(VfsFault::SmallDisk);
}

FaultyFolder::~FaultyFolder() {
    // Clearing the fault first releases stalled writes and lets files that are still open work
    // normally again.
    inject(VfsFault::None);
    std::lock_guard lock(g_folderMutex);
    g_folder.clear();
}

}  // namespace dl::test
