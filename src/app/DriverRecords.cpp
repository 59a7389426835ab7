/*
 * Applies an optional `ghost` value to the engine's records, then answers with the whole list and
 * the setting as one JSON object.
 */
#include "app/DriverRecords.h"

#include "data/Records.h"

namespace dl {

using nlohmann::json;

json recordsCommand(Engine& engine, const json& c) {
    Records& records = Records::of(engine);
    if (auto g = c.find("ghost"); g != c.end()) {
        if (!g->is_boolean()) return {{"ok", false}, {"error", "field 'ghost' must be true or false"}};
        // Done before the list is built, so `ghost` in the answer is the new value; a failed save
        // answers without records.
        if (!records.setGhostOn(g->get<bool>()))
            return {{"ok", false}, {"error", "the Ghost setting is in effect but was not saved (see the log)"}};
    }
    json list = json::array();
    for (const LevelRecord& r : records.all())
        list.push_back({{"level", r.level}, {"mode", r.mode}, {"time", r.bestTime}, {"score", r.bestScore},
                        {"date", r.date}});
    return {{"ok", true}, {"records", list}, {"ghost", records.ghostOn()}};
}

}  // namespace dl
