#pragma once
// Where races keep their recordings, as a service of the engine: the data
// folder that holds the best run of each level (none: nothing is kept), and
// the run to replay, when the race is a replay rather than a race played.

#include <filesystem>
#include <memory>
#include <optional>

#include "race/RunRecording.h"

namespace dl {

struct RunArchive {
    std::optional<std::filesystem::path> dataDir;
    // Set: the next races re-run this recording instead of taking the
    // player's controls; nothing is recorded or kept, and no ghost drives.
    std::shared_ptr<const RunRecording> replay;
    // The last race's recording, kept or not (tools and tests read it).
    std::shared_ptr<const RunRecording> last;
    bool lastKept = false;

    std::optional<std::filesystem::path> keptPath(int level) const {
        if (!dataDir) return std::nullopt;
        return keptRunPath(*dataDir, level);
    }
};

}  // namespace dl
