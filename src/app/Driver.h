#pragma once
// The automation driver: one JSON command per line in, one JSON answer per
// line out. It runs frames only when asked, with a fixed frame time.

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/Engine.h"

namespace dl {

class Driver {
public:
    explicit Driver(Engine& engine) : engine_(engine) {}

    // Answers one input line with one line of JSON; never throws. A line
    // that is not one JSON object (bad JSON, a NUL byte) gets an error answer.
    std::string handleLine(const std::string& line);
    nlohmann::json handle(const nlohmann::json& command);
    bool quit() const { return quit_; }
    float frameTime = 1.f / 60.f;
    // The most frames one step or advance may run (a fuzzer lowers it).
    long maxFramesPerCommand = 10'000'000;

private:
    nlohmann::json answerLine(const std::string& line);
    static std::string dumpAnswer(const nlohmann::json& answer);
    nlohmann::json load(const nlohmann::json& c);
    nlohmann::json step(const nlohmann::json& c);
    nlohmann::json advance(const nlohmann::json& c);
    nlohmann::json call(const nlohmann::json& c);
    nlohmann::json click(const nlohmann::json& c);
    nlohmann::json key(const nlohmann::json& c);
    nlohmann::json pref(const nlohmann::json& c);
    nlohmann::json get(const nlohmann::json& c);
    nlohmann::json set(const nlohmann::json& c);
    nlohmann::json statics(const nlohmann::json& c);
    nlohmann::json engineState(const nlohmann::json& c);
    nlohmann::json log(const nlohmann::json& c);
    nlohmann::json trigger(const nlohmann::json& c, bool enter);
    nlohmann::json events(const nlohmann::json& c);
    nlohmann::json ads(const nlohmann::json& c);
    nlohmann::json adevent(const nlohmann::json& c);
    nlohmann::json runFrames(long frames, float dt);

    Engine& engine_;
    bool quit_ = false;
};

}  // namespace dl
