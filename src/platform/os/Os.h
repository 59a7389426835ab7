#pragma once
// The operating system's own calls, in one place. Everything else uses the
// standard library and these few functions, so that a port to another system
// starts and ends in this file. Failures come back as results, never as
// exceptions of the system's (only running out of memory can throw).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dl::os {

// Whether the data folder follows the XDG rules ($XDG_DATA_HOME,
// ~/.local/share); elsewhere the system names it (the window build asks SDL).
// The browser build's headless core, under node, follows them too.
#if (defined(__linux__) && !defined(__ANDROID__)) || defined(__EMSCRIPTEN__)
inline constexpr bool kXdgDataFolders = true;
#else
inline constexpr bool kXdgDataFolders = false;
#endif

// Whether the game keeps its log in a file in the data folder. In the
// browser the page's console has the lines, and a file there would be
// copied out to the browser's storage with every line.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kLogFile = false;
#else
inline constexpr bool kLogFile = true;
#endif

// Whether this build can start threads. The browser build runs on the page's
// main thread alone (threads there need cross-origin isolation), so work
// that elsewhere has a thread of its own is done between frames instead.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

// SQLite's journal for the saved files: its write-ahead log, where the files
// are on a disk. In the browser they live in memory and are copied out whole
// to the browser's lasting storage, so a log growing beside the database
// would be copied out again with every write; a rollback journal leaves the
// database the one file that changes, and it is whole between frames. (The
// browser build's headless core under node writes to the disk, and logs.)
const char* journalModePragma();

// An open file or pipe end; -1 for none.
using Handle = int;

long processId();

// The user's home folder: $HOME, else the account's entry; empty when
// neither says.
std::filesystem::path homeDir();

// The words for an errno value.
std::string errorText(int error);

// A lock file, held by one process at a time; the system drops the lock
// when the handle is closed or the process ends, however it ends.
enum class LockState {
    Held,           // `handle` is open and locked
    HeldElsewhere,  // `handle` is open (to read what the holder wrote), not locked
    CannotOpen,     // nothing is open; `error` is the errno
    CannotLock,     // nothing is open; `error` is the errno
};
struct LockAttempt {
    LockState state = LockState::CannotOpen;
    Handle handle = -1;
    int error = 0;
};
// Opens (creating it) and locks `file` without waiting. Another user's lock
// file, which can only be opened to read, locks as well.
LockAttempt lockFile(const std::filesystem::path& file);
// Opens and locks the folder `dir` itself without waiting (HeldElsewhere
// comes back with nothing open). Unlike a lock file's, this lock cannot be
// deleted from under its holder while the data it guards stays: removing
// the folder takes the data with it.
LockAttempt lockFolder(const std::filesystem::path& dir);
// Up to `max` bytes from the start of an open file.
std::string readStart(Handle handle, std::size_t max);
// Makes `text` the whole contents of an open file.
bool replaceContents(Handle handle, std::string_view text);
void closeHandle(Handle handle);

// Puts `bytes` at `file` whole or not at all, to last a power cut: written
// to `file`.part and flushed to the disk, renamed over `file`, and the
// folder flushed so the new name lasts too. On failure `why` names the
// file and what went wrong, and no .part is left behind.
bool writeFileDurably(const std::filesystem::path& file, std::string_view bytes, std::string& why);

// Whether `program` (a path, or a name looked up in $PATH) can be run.
bool runnable(const std::string& program);
// This process's own program file; empty where the system does not say.
std::filesystem::path ownProgram();
// Runs `program` in this process's place with the arguments `argv` (ending
// in a null), keeping its files and output. Returns only when that failed,
// with the reason.
std::string replaceProcess(const std::filesystem::path& program, char* const argv[]);
// Starts `program argument` without a shell and without waiting for it; the
// program gets none of this process's files or output. False when it could
// not be started.
bool launchDetached(const std::string& program, const std::string& argument);

// A worker process whose output this process reads.
struct Worker {
    long pid = -1;
    Handle output = -1;  // the read end of the worker's output
};
// Runs `work` in a new process that then exits; `work` sends text to the
// parent through the function it is given, which answers false once the
// parent has gone. Empty when no process could be made.
using WorkerSend = std::function<bool(std::string_view)>;
std::optional<Worker> startWorker(const std::function<void(const WorkerSend&)>& work);
// Waits until one of `handles` has something to read (or has ended) and
// returns its index; -1 when waiting failed.
int waitReadable(const std::vector<Handle>& handles);
// What has arrived on `handle`, appended to `into`: true while the other end
// may send more, false once it has ended (or reading failed).
bool readSome(Handle handle, std::string& into);
// Waits for a worker to exit.
void reap(long pid);

}  // namespace dl::os
