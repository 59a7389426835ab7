#pragma once
// An SQLite VFS of our own that passes every call to the system's VFS until
// a test injects a fault for files under one folder: the disk full, the
// folder read-only, another process holding the write lock, a write cut
// short, or an I/O error when opening, reading or committing.
//
// Installed as the default VFS, so the store under test uses it without
// knowing; its checkpoint thread goes through it too.

#include <cstdint>
#include <filesystem>

namespace dl::test {

enum class VfsFault {
    None,
    DiskFull,     // every write fails as on a full disk (SQLITE_FULL)
    ReadOnly,     // files open read-only, as when the folder or file is
    Busy,         // another process holds the write lock
    ShortWrite,   // half of each write reaches the file, then it fails
    OpenError,    // the store's file cannot be opened (an I/O error)
    ReadError,    // reading the store's file fails
    CommitError,  // appending a commit to the log fails (an I/O error)
    SmallDisk,    // the folder's files may only grow to a size (see limitSpace)
    Stall,        // writes wait until the fault changes, as on a disk that hangs
};

// While alive, files under `folder` opened from then on can be faulted; the
// fault set applies at once, to files already open too. One at a time.
class FaultyFolder {
public:
    explicit FaultyFolder(const std::filesystem::path& folder);
    ~FaultyFolder();
    FaultyFolder(const FaultyFolder&) = delete;
    FaultyFolder& operator=(const FaultyFolder&) = delete;

    void inject(VfsFault fault);
    void clear() { inject(VfsFault::None); }
    // A disk of `bytes` for the folder's files: a write that would take them
    // past it fails as the system's VFS fails on a full disk (SQLITE_FULL).
    void limitSpace(std::uintmax_t bytes);
};

// Makes the VFS the default; safe to call more than once.
void installFaultyVfs();

}  // namespace dl::test
