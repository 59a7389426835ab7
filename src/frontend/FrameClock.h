#pragma once
// The window loop's clock. Each frame the engine is given the real time since
// the last frame, held to `kLongestStep` so that a stall does not become one
// huge step of the race; screenshots and scripts run on fixed 1/60 s frames
// instead, so their pictures do not depend on the machine's speed.
//
// Time played is another matter: the quit report counts the real time the
// game has been running, stalls and minimised windows included, so the
// clock also gives the real time since the process started. In fixed frames
// it is their sum, like everything else in such a run.

namespace dl::fe {

class FrameClock {
public:
    static constexpr float kFixedStep = 1.f / 60.f;
    static constexpr float kLongestStep = 0.1f;

    explicit FrameClock(bool fixedFrames) : fixed_(fixedFrames) {}

    struct Frame {
        float step = 0.f;     // the time the engine's frame runs
        double real = 0.0;    // seconds of real time since the process started
    };

    // The frame that starts at `now`, in seconds since the process started.
    Frame next(double now) {
        if (fixed_) {
            real_ += kFixedStep;
            return {kFixedStep, real_};
        }
        if (!started_) {
            started_ = true;
            last_ = now;
        }
        const double dt = now > last_ ? now - last_ : 0.0;
        last_ = now;
        const float step = dt < kLongestStep ? static_cast<float>(dt) : kLongestStep;
        return {step, now};
    }

private:
    bool fixed_;
    bool started_ = false;
    double last_ = 0.0, real_ = 0.0;
};

}  // namespace dl::fe
