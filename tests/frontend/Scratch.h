#pragma once
// Scratch files for the tests that run the game: a folder of the test
// program's own under the system's temporary folder, and a file read whole.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace dl::test {

// `name` in the folder `folder`-<pid>, made when missing.
inline std::filesystem::path scratchIn(const std::string& folder, const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / (folder + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace dl::test
