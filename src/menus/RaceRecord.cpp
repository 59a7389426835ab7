#include "menus/RaceRecord.h"

#include "data/Keys.h"
#include "data/Model.h"
#include "data/RaceOutcome.h"
#include "data/Records.h"
#include "menus/playerStatistics.h"
#include "platform/engine/Engine.h"

namespace dl {

void RaceLevel::created() { Records::of(engine()).noteRace(Model::of(engine()).progress.level()); }

void RaceRecord::created() {
    RaceResult race;
    Records& records = Records::of(engine());
    race.level = records.racedLevel();
    records.noteRace(0);  // settled once, however often the results load
    // The finish line writes the player's time as the bike crosses it; a
    // race that ended any other way left it at 0.
    race.time = RaceOutcome::of(engine()).playerTime();
    if (const auto* stats = scene().findObjectOfType<playerStatistics>()) race.score = stats->total;
    const RecordChange change = records.settle(race, today());
    newTime = change.newTime;
    newScore = change.newScore;
    previousTime = change.previousTime.value_or(0.f);
    if (NewRecord) NewRecord->setActive(newTime);
    if (!PreviousBest) return;
    PreviousBest->gameObject().setActive(newTime && change.previousTime.has_value());
    PreviousBest->text = change.previousTime ? "Previous best " + recordTime(*change.previousTime) : "";
}

void RaceRecord::fields(Fields& f) {
    f("NewRecord", NewRecord);
    f("PreviousBest", PreviousBest);
    f("newTime", newTime);
    f("newScore", newScore);
    f("previousTime", previousTime);
}

}  // namespace dl
