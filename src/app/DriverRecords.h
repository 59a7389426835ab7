#pragma once
// The driver's `records` command: the player's records and the "Ghost"
// setting, read (and the setting written) through the engine's records.

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"

namespace dl {

// {"cmd":"records"} answers `records` (a list, by level, of `level`, `mode`,
// `time`, `score`, `date`) and `ghost`; an optional `ghost` (bool) sets the
// setting first, answering ok:false when it did not reach the file.
nlohmann::json recordsCommand(Engine& engine, const nlohmann::json& command);

}  // namespace dl
