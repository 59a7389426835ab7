#pragma once
// The entry points the fuzzers and the corpus test share: each takes one
// input of arbitrary bytes, must never crash, hang or leak on it, and stops
// the process (abort) when the code under it breaks a promise it makes.

#include <cstddef>
#include <cstdint>

namespace dl::fuzz {

// Feeds each line of `data` to a fresh automation driver on a fresh engine
// (in-memory store, the game's services and scenes), as `dustline drive`
// would, and checks that every answer is one line of JSON with "ok".
void driverLines(const std::uint8_t* data, std::size_t size);

// Writes `data` as prefs.sqlite3 into an empty folder, opens the store
// there, reads every key, then writes one value and reads it back.
void storeFile(const std::uint8_t* data, std::size_t size);

// Cleans the bytes after the first as typed text, limited to the first
// byte's value (0: no limit), and checks what is kept: well-formed UTF-8, no
// control, direction or break characters, within the limit, and unchanged
// by a second cleaning.
void typedText(const std::uint8_t* data, std::size_t size);

// Reads `data` as a recording (a kept run or an exported replay). Bytes that
// are no recording must be refused with a one-line reason; a recording that
// reads must write back to bytes that read as the same recording.
void runFile(const std::uint8_t* data, std::size_t size);

}  // namespace dl::fuzz
