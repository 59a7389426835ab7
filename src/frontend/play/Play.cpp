/*
 * Plays a parsed script against the running game by pushing SDL events, one command at a time.
 * Each frame step() hands the current line to run(), which finishes it, leaves it waiting for the
 * next frame, or records a failure. All timing comes from the caller's `now`, and a negative
 * started_ or stuckSince_ means no time is set. Every key event goes through setKey(), so held_
 * lists the keys the script has down.
 */
#include "frontend/play/Play.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "frontend/ui/AdOverlay.h"
#include "frontend/play/PlayScript.h"
#include "frontend/ui/Ui.h"
#include "frontend/gl/Window.h"
#include "platform/engine/Engine.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/WaypointContainer.h"

namespace dl::fe {

namespace {

constexpr double kPace = 0.3;      // seconds between one command and the next
constexpr double kKeyPress = 0.1;  // how long `key` holds its key: long enough for a frame to see it

// The centre of a rectangle in window pixels, in the window's logical
// coordinates (what SDL's mouse events carry).
Vec2 logicalCentre(const PxRect& r, const Window& window) {
    // With a drawable 2560 wide and a logical width of 1280, sx is 0.5, so a rectangle at x 1000
    // and 200 wide gives (1000 + 100) * 0.5 = 550. A drawable size of zero leaves the scale at 1
    // instead of dividing by it.
    const PixelSize d = window.drawable(), l = window.logical();
    const float sx = d.w > 0 ? static_cast<float>(l.w) / static_cast<float>(d.w) : 1.f;
    const float sy = d.h > 0 ? static_cast<float>(l.h) / static_cast<float>(d.h) : 1.f;
    return {(r.x + r.w * 0.5f) * sx, (r.y + r.h * 0.5f) * sy};
}

Vec2 drawablePoint(Vec2 logical, const Window& window) {
    const PixelSize d = window.drawable(), l = window.logical();
    return {l.w > 0 ? logical.x * static_cast<float>(d.w) / static_cast<float>(l.w) : logical.x,
            l.h > 0 ? logical.y * static_cast<float>(d.h) / static_cast<float>(l.h) : logical.y};
}

void pushMouse(Uint32 type, Vec2 at) {
    SDL_Event ev{};
    ev.type = type;
    const int x = static_cast<int>(std::lround(at.x)), y = static_cast<int>(std::lround(at.y));
    if (type == SDL_MOUSEMOTION) {
        ev.motion.x = x;
        ev.motion.y = y;
    } else {
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = 1;
        ev.button.x = x;
        ev.button.y = y;
    }
    SDL_PushEvent(&ev);
}

}  // namespace

std::optional<ScriptedPlayer> ScriptedPlayer::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the play script " + path;
        return std::nullopt;
    }
    ScriptedPlayer p;
    auto lines = readPlayScript(in, path, error);
    if (!lines) return std::nullopt;
    p.lines_ = std::move(*lines);
    return p;
}

ScriptedPlayer::Status ScriptedPlayer::step(Engine& engine, const Ui& ui, const Window& window, double now) {
    if (!failure_.empty()) return Status::Failed;
    while (next_ < lines_.size()) {
        // Checked before the line starts, so the pause never counts against the line's own time
        // limit.
        if (now < pauseUntil_) return Status::Running;
        const PlayLine& line = lines_[next_];
        if (started_ < 0.0) {
            started_ = now;
            const Scene* s = engine.scene();
            std::string what = line.arg.empty() ? line.verb : line.verb + " " + line.arg;
            if (line.seconds > 0.0) {
                char secs[32];
                std::snprintf(secs, sizeof secs, " %g", line.seconds);
                what += secs;
            }
            std::printf("play %d: %s (%s, %.1f s)\n", line.number, what.c_str(), s ? s->name().c_str() : "no scene",
                        now);
        }
        // run() returns false both while waiting and on failing; failure_ tells the two apart.
        if (!run(line, engine, ui, window, now)) return failure_.empty() ? Status::Running : Status::Failed;
        ++next_;
        started_ = -1.0;
        pauseUntil_ = now + kPace;
        return Status::Running;  // the events pushed act in this frame; the next line waits for the next
    }
    // setKey() erases from held_, so the loop goes over a copy. Done comes only after the last
    // line's pause, which leaves time for its events to be handled.
    for (SDL_Keycode k : std::vector<SDL_Keycode>(held_)) setKey(k, false);
    return now < pauseUntil_ ? Status::Running : Status::Done;
}

std::optional<std::string> ScriptedPlayer::takeShot() {
    auto s = std::move(shot_);
    // A moved-from optional still holds a value, so without the reset the next call would ask for
    // a shot again.
    shot_.reset();
    return s;
}

// True when the line is finished; false while it waits (or when it failed).
bool ScriptedPlayer::run(const PlayLine& line, Engine& engine, const Ui& ui, const Window& window, double now) {
    const double waited = now - started_;
    Scene* scene = engine.scene();
    if (line.verb == "tap") {
        // The tap is tried before the clock is looked at, so even `tap NAME 0` gets one attempt;
        // the run fails on a later frame, once `waited` is above the limit.
        if (tap(line, engine, ui, window)) return true;
        if (waited > line.seconds) fail(line, line.arg + " was not there to tap", engine);
        return false;
    }
    if (line.verb == "type") {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        SDL_strlcpy(ev.text.text, line.arg.c_str(), sizeof ev.text.text);
        SDL_PushEvent(&ev);
        return true;
    }
    if (line.verb == "key" || line.verb == "hold") {
        // `key` is a short `hold`. At `waited` 0 the keys go down, and on the first frame with
        // `waited` at or past the length they go up and the line ends. A length of 0 presses
        // nothing.
        const double length = line.verb == "key" ? kKeyPress : line.seconds;
        for (SDL_Keycode k : line.keys)
            setKey(k, waited < length);  // held until the time is up; pressing a held key sends nothing
        return waited >= length;
    }
    if (line.verb == "wait") return waited >= line.seconds;
    if (line.verb == "until") {
        if (scene && scene->name() == line.arg) return true;
        if (waited > line.seconds) fail(line, "the scene " + line.arg + " did not load", engine);
        return false;
    }
    if (line.verb == "shown") {
        GameObject* o = scene ? scene->findByName(line.arg) : nullptr;
        if (o && o->activeInHierarchy()) return true;
        if (waited > line.seconds) fail(line, line.arg + " was not shown", engine);
        return false;
    }
    if (line.verb == "blur") {  // the player switches to another window
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&ev);
        return true;
    }
    if (line.verb == "shot") {
        shot_ = line.arg;
        return true;
    }
    // drive
    if (!scene || scene->name() != "Race") {
        // Lets go of the keys and forgets the waypoint, so the next race looks for its own. A
        // `drive` reached while another scene is loaded also ends here at once, so a script has to
        // wait for Race first.
        for (SDL_Keycode k : std::vector<SDL_Keycode>(held_)) setKey(k, false);
        waypoint_ = -1;
        return true;
    }
    if (waited > line.seconds) {
        fail(line, "the race had not ended", engine);
        return false;
    }
    drive(engine, now);
    return false;
}

bool ScriptedPlayer::tap(const PlayLine& line, Engine& engine, const Ui& ui, const Window& window) {
    const LocalAdMediation* ads = engine.service<LocalAdMediation>();
    const bool adOpen = ads && AdOverlay::fullScreen(*ads);
    PxRect target;
    if (line.arg == "CloseAd") {
        if (!adOpen || !AdOverlay::closable(*ads)) return false;
        target = ui.layout().toPx(AdOverlay::closeRect());
    } else {
        if (adOpen) return false;  // the ad takes every press until it is closed
        Scene* scene = engine.scene();
        GameObject* o = scene ? scene->findByName(line.arg) : nullptr;
        auto* w = o ? o->getComponent<Widget>() : nullptr;
        if (!w || !o->activeInHierarchy()) return false;
        target = ui.rectOf(*w);
        const Vec2 centre = drawablePoint(logicalCentre(target, window), window);
        if (ui.widgetAt(*scene, centre) != w) return false;  // covered, hidden or not taking presses
    }
    const Vec2 at = logicalCentre(target, window);
    pushMouse(SDL_MOUSEMOTION, at);
    pushMouse(SDL_MOUSEBUTTONDOWN, at);
    pushMouse(SDL_MOUSEBUTTONUP, at);
    return true;
}

// Arrow keys only, as a person races: throttle on, steer for the waypoint
// ahead, lift off for sharp turns, back up when stuck against something.
void ScriptedPlayer::drive(Engine& engine, double now) {
    Scene& scene = *engine.scene();
    GameObject* bike = scene.findWithTag("Player");
    auto* road = scene.findObjectOfType<WaypointContainer>();
    auto* vc = bike ? bike->getComponent<VehicleController>() : nullptr;
    if (!bike || !road || road->waypoints.empty() || !vc) return;
    const auto& points = road->waypoints;
    const int count = static_cast<int>(points.size());
    const Transform& t = bike->transform();
    // Waypoint i in the bike's own space, x to its right and z ahead. The modulo lets the code
    // below ask for waypoint_ + 1 when waypoint_ is the last.
    auto local = [&](int i) { return t.inverseTransformPoint(points[static_cast<std::size_t>(i % count)]->transform().position()); };
    if (waypoint_ < 0) {  // the nearest waypoint ahead
        float best = 1e30f;
        for (int i = 0; i < count; ++i) {
            const Vec3 p = local(i);
            if (p.z > 2.f && glm::length(p) < best) {
                best = glm::length(p);
                waypoint_ = i;
            }
        }
        if (waypoint_ < 0) waypoint_ = 0;
    }
    // On to the next waypoint once this one is reached, or passed (behind,
    // with the next one nearer).
    for (int guard = 0; guard < count; ++guard) {
        // The guard allows one round of the list per frame, so waypoints that all lie within reach
        // cannot keep the loop going for ever.
        const Vec3 p = local(waypoint_), q = local(waypoint_ + 1);
        const bool reached = glm::length(Vec2{p.x, p.z}) < 9.f;
        const bool passed = p.z < 0.f && glm::length(q) < glm::length(p);
        if (!reached && !passed) break;
        waypoint_ = (waypoint_ + 1) % count;
    }
    const Vec3 aim = local(waypoint_);
    const float angle = std::atan2(aim.x, aim.z);  // positive: the waypoint is to the right
    const float speed = vc->speed();

    // Over 2 seconds below speed 1 sets off 1.2 seconds of backing up, and nothing counts as stuck
    // until `now` is past 6. A bike standing still from 10.0 begins to reverse just after 12.0 and
    // stops reversing at about 13.2.
    if (speed < 1.f && now > 6.0) {
        if (stuckSince_ < 0.0) stuckSince_ = now;
        if (now - stuckSince_ > 2.0) reverseUntil_ = now + 1.2;
    } else {
        stuckSince_ = -1.0;
    }
    const bool reversing = now < reverseUntil_;
    // Clearing the mark means another full 2 seconds of standing still before the next attempt;
    // otherwise reverseUntil_ would move on with each frame the speed stayed low.
    if (reversing) stuckSince_ = -1.0;
    // A waypoint 5 to the right and 10 ahead is at atan2(5, 10) = 0.46, which keeps the throttle
    // on; with 6 to the right it is 0.54, and above speed 14 the throttle is let go.
    const bool sharp = std::abs(angle) > 0.5f && speed > 14.f;
    setKey(SDLK_UP, !reversing && !sharp);
    setKey(SDLK_DOWN, reversing);
    // Backing up turns the other way.
    const float steer = reversing ? -angle : angle;
    setKey(SDLK_RIGHT, steer > 0.05f);
    setKey(SDLK_LEFT, steer < -0.05f);
}

// Sends an event only when the key's state changes, so callers can ask for the same state every
// frame.
void ScriptedPlayer::setKey(SDL_Keycode key, bool down) {
    const auto it = std::find(held_.begin(), held_.end(), key);
    if (down == (it != held_.end()) && down) return;  // already held
    if (!down && it == held_.end()) return;           // already up
    if (down) held_.push_back(key);
    else held_.erase(it);
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = key;
    ev.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&ev);
}

// Filling failure_ is what ends the run: step() returns Failed from then on without looking at the
// lines.
void ScriptedPlayer::fail(const PlayLine& line, const std::string& why, const Engine& engine) {
    const Scene* s = engine.scene();
    failure_ = "play line " + std::to_string(line.number) + " (" + line.verb + " " + line.arg + "): " + why +
               " within " + std::to_string(static_cast<int>(line.seconds)) + " s; the scene is " +
               (s ? s->name() : std::string("none"));
}

}  // namespace dl::fe
