// The results table and the score of the ending scene's main panel. The
// labels keep these texts until the results fill them.

#include "menus/RaceRecord.h"
#include "menus/playerStatistics.h"
#include "scenes/EndingParts.h"
#include "scenes/MenuParts.h"
#include "scenes/SceneKit.h"

namespace dl::ending {

namespace {
// The alpha of 0.85 lets a little of the panel show through the highlight.
constexpr Vec4 kHighlight{0.75f, 0.12f, 0.1f, 0.85f};
}

// The scene builder calls this and buildRecordBanner first, then anchors everything on the panel
// so far to the left edge; the score's parts, added afterwards, go to the right.
void buildResultsTable(Scene& s, playerStatistics& st, GameObject* main) {
    menu::caption(s, "PlaceHeader", main, {70, 126, 100, 40}, "Place", 24);
    menu::caption(s, "RacerHeader", main, {180, 126, 280, 40}, "Racer", 24);
    menu::caption(s, "TimeHeader", main, {470, 126, 200, 40}, "Time", 24);
    // These arrays hold the addresses of the component's fields, so an assignment through them in
    // the loop fills the field itself. Index k stands for place k + 1 in all four arrays, so their
    // order has to agree.
    GameObject** highlights[] = {&st.Red1, &st.Red2, &st.Red3, &st.Red4, &st.Red5};
    Text** names[] = {&st.pos1, &st.pos2, &st.pos3, &st.pos4, &st.pos5};
    Text** times[] = {&st.Time1, &st.Time2, &st.Time3, &st.Time4, &st.Time5};
    const char* places[] = {"1st", "2nd", "3rd", "4th", "5th"};
    for (int k = 0; k < 5; ++k) {
        const std::string n = std::to_string(k + 1);
        // Rows are 50 high and 58 apart: the fifth starts at 176 + 4 * 58 = 408 and ends at 458,
        // just above the large place number at 466.
        const float y = 176.f + 58.f * static_cast<float>(k);
        // The highlight lies under the row's texts.
        *highlights[k] = menu::marker(s, "Red" + n, main, {60, y, 620, 50}, kHighlight, false);
        menu::caption(s, "Place" + n, main, {70, y, 100, 50}, places[k]);
        *names[k] = menu::caption(s, "pos" + n, main, {180, y, 280, 50}, "-");
        *times[k] = menu::caption(s, "Time" + n, main, {470, y, 200, 50}, std::string(kNoFinishTime));
    }
    menu::caption(s, "FinishedCaption", main, {70, 480, 260, 60}, "You finished", 30);
    st.PlayerPosition2 = kit::text(s, "PlayerPosition2", main, {340, 466, 160, 84}, "-", 64);
}

void buildRecordBanner(Scene& s, RaceRecord& record, GameObject* main) {
    Text* banner = kit::text(s, "NewRecord", main, {70, 556, 240, 50}, "New record!", 34);
    banner->color = menu::kGold;
    // The record gets the banner's object here but the other label's Text below, as that one
    // starts empty and still needs its words.
    record.NewRecord = &banner->gameObject();
    record.NewRecord->setActive(false);
    record.PreviousBest = menu::caption(s, "PreviousBest", main, {320, 556, 360, 50}, "", 26);
    record.PreviousBest->gameObject().setActive(false);
}

void buildScore(Scene& s, playerStatistics& st, GameObject* main) {
    kit::text(s, "ScoreTitle", main, {720, 126, 500, 44}, "Race score", 34);
    menu::caption(s, "PlaceCaption", main, {720, 178, 220, 44}, "Your place");
    st.PlayerPosition = menu::caption(s, "PlayerPosition", main, {940, 178, 120, 44}, "-", 30);
    // The last two fields are pointers to members: they name which of the statistics' labels a row
    // fills, so one loop can build all three rows.
    struct Row {
        const char* caption;
        const char* label;
        const char* part;
        Text* playerStatistics::*times;
        Text* playerStatistics::*points;
    };
    const Row rows[] = {
        {"TimeCaption", "Race time", "Time", &playerStatistics::XTime, &playerStatistics::TotalTime},
        {"DriftCaption", "Drifting", "Drift", &playerStatistics::XDrift, &playerStatistics::TotalDrift},
        {"NosCaption", "Nitro", "Nos", &playerStatistics::XNos, &playerStatistics::TotalNos},
    };
    float y = 234.f;
    for (const Row& row : rows) {
        // The part makes the object names: "Time" gives "XTime" and "TotalTime".
        const std::string part = row.part;
        menu::caption(s, row.caption, main, {720, y, 220, 44}, row.label);
        st.*row.times = menu::caption(s, "X" + part, main, {940, y, 100, 44}, "x0");
        Text* points = kit::text(s, "Total" + part, main, {1060, y, 150, 44}, "0", 28);
        points->alignment = 2;
        st.*row.points = points;
        // Rows start at 234, 286 and 338; the last ends at 382, so a fourth would run into the
        // gold rule at 394.
        y += 52.f;
    }
    menu::marker(s, "ScoreRule", main, {720, 394, 490, 3}, menu::kGold);
    menu::caption(s, "TotalCaption", main, {720, 404, 220, 52}, "Total", 32);
    // Same left edge, width and alignment as the points above, so the figures form one column
    // ending at 1210, where the rule ends too.
    st.TotalResult = kit::text(s, "TotalResult", main, {1060, 404, 150, 52}, "0", 36);
    st.TotalResult->alignment = 2;
}

}  // namespace dl::ending
