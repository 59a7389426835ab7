#pragma once
// `dustline records`: the player's records, one line per level that has one.

#include <filesystem>
#include <iosfwd>

namespace dl {

// Prints the records kept in `dataDir`: 0, or 1 when they cannot be read
// (said on `err`).
int printRecords(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);

}  // namespace dl
