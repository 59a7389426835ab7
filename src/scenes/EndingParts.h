#pragma once
// The pieces of the "Ending" scene's main panel that show the race just
// run: the five-row results table and the score. Positions are on the
// 1280x720 reference canvas.

#include "platform/engine/Scene.h"

namespace dl {

class playerStatistics;
class RaceRecord;

namespace ending {

// Rows 1 to 5 (place, racer, time, and the player's highlight), and under
// them the player's place in large type.
void buildResultsTable(Scene& s, playerStatistics& stats, GameObject* mainPanel);
// "New record!" and the best time it beat, under the table; hidden until a new best time.
void buildRecordBanner(Scene& s, RaceRecord& record, GameObject* mainPanel);
// Time, drifting and nitro, each with its multiplier and points, and the total.
void buildScore(Scene& s, playerStatistics& stats, GameObject* mainPanel);

}  // namespace ending
}  // namespace dl
