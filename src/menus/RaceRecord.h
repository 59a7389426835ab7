#pragma once
// A race's record, in two halves. In the "Race" scene RaceLevel notes the
// level raced (by the results, a win has moved the stored level on). On the
// results of the "Ending" scene RaceRecord, on creation, settles the race
// just run into that level's record (a finished race only),
// and on a new best time shows "New record!" with the best time it beat
// beside it (nothing beside it on a level's first record). It sits after
// the results' own component, whose score it reads.

#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class RaceLevel : public Component {
public:
    std::string_view typeName() const override { return "RaceLevel"; }
    void created() override;
};

class RaceRecord : public Component {
public:
    std::string_view typeName() const override { return "RaceRecord"; }

    // Scene references
    GameObject* NewRecord = nullptr;
    Text* PreviousBest = nullptr;

    // What the race did: a better time, a better score, the time it beat (0: none).
    bool newTime = false;
    bool newScore = false;
    float previousTime = 0.f;

    void created() override;
    void fields(Fields& f) override;
};

}  // namespace dl
