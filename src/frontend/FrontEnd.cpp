#include "frontend/FrontEnd.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "frontend/ui/AdOverlay.h"
#include "frontend/AppEvents.h"
#include "frontend/audio/AudioOut.h"
#include "frontend/BrowserPage.h"
#include "frontend/input/DriveControls.h"
#include "frontend/FrameClock.h"
#include "frontend/FrameStats.h"
#include "frontend/input/KeyMap.h"
#include "frontend/play/Play.h"
#include "frontend/gl/Png.h"
#include "frontend/audio/SoundTape.h"
#include "frontend/SystemServices.h"
#include "frontend/ui/Ui.h"
#include "frontend/gl/Window.h"
#include "frontend/world/WorldRenderer.h"
#include "platform/ads/LocalAdMediation.h"
#include "platform/analytics/EventLog.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widgets.h"

namespace dl::fe {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kClickSpacing = 0.5;
// The scripted click that closes the full-screen ad on show, as its close button does.
constexpr const char* kCloseAd = "CloseAd";
// The exit code of a run that raised GL errors while they were checked with $DUSTLINE_GL_CHECK=fail.
constexpr int kGlErrorExit = 3;

// The most canvas pixels per page pixel in the browser, by quality: a
// phone's screen may have three, and each costs the GPU its square.
constexpr float kMostPixelRatio[] = {1.f, 1.5f, 2.f, 2.5f, 3.f};

// Taken when the program starts: the quit report's play time counts from here.
const Clock::time_point kProcessStart = Clock::now();

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// One window session. Each frame runs in this order:
//   1. SDL events: window and fullscreen keys; the app's lifecycle
//      (AppEvents.h); keys to the engine's held keys (or to the focused
//      text field); pointers to a full-screen ad first, then the driving
//      controls, then the scene's widgets; game controllers to the driving
//      controls (in a replay, only the replay's keys and the window's own);
//   2. the race paused if the player has gone away (once it can be resumed),
//      scripted clicks that are due (screenshots), and the play script's
//      taps and keys, pushed as SDL events for the next frame's step 1;
//   3. the driving controls write the race's virtual controls;
//   4. the engine's frame: scripts, physics, delayed calls, scene loads;
//   5. the sound follows the scene;
//   6. drawing: the 3D world, the UI, the driving controls, the ads (after
//      a lost GL context, every renderer's objects made again first);
//   7. the screenshot when it is due, then the swap, which waits for the
//      frame two swaps back (see Window).
class Session final : public FrameView {
public:
    Session(Engine& engine, const FrontEndOptions& options, Window& window)
        : e_(engine), o_(options), window_(window), glGeneration_(window.contextGeneration()) {}

    Engine& engine() override { return e_; }
    Window& window() override { return window_; }
    const AudioOut& audio() const override { return audio_; }
    void handleEvents() override { pollEvents(); }
    void redraw() override { draw(); }

    bool init(std::string& error) {
        if (!o_.play.empty()) {
            player_ = ScriptedPlayer::load(o_.play, error);
            if (!player_) return false;
        }
        if (!world_.init(error) || !ui_.init(error)) return false;
        std::string audioError;
        if (o_.recordSound.empty()) {
            if (!audio_.open(audioError)) e_.log().warning("no sound: " + audioError + "; the game runs silent");
        } else if (!tape_.open(o_.recordSound, audioError)) {  // mixed frame by frame into it; no device
            error = "cannot record the sound: " + audioError;
            return false;
        }
        drive_.init();
        return true;
    }

    // The exit code; the frame summary is printed on every way out.
    int run() {
        while (frame()) {
        }
        return finish();
    }

    // One frame, in the order written above the class. False once the run
    // is over, with its exit code kept for finish(). The desktop calls it in
    // a loop; the browser from its frame callback.
    bool frame() {
        if (result_) return false;
        const Clock::time_point start = Clock::now();
        const FrameClock::Frame f = clock_.next(std::chrono::duration<double>(start - kProcessStart).count());
        pollEvents();
        if (done_) return stop(exitCode_);
        runClicks();
        if (int code = 0; player_ && played_ > 0.0 && !play(code)) return stop(code);
        if (Scene* s = e_.scene(); s && !replaying()) drive_.update(*s);
        if (o_.runFrames) o_.runFrames(e_, f.step);
        else e_.frame(f.step);
        // The engine summed the held frame times; time played is the real time.
        e_.time().realtimeSinceStartup = f.real;
        played_ += f.step;
        audio_.update(e_, f.step);
        tape_.add(audio_, f.step);
        draw();
        if (exitCode_ != 0) return stop(exitCode_);  // nothing can be drawn any more
        if (player_)
            if (auto file = player_->takeShot())
                if (const int code = shoot(*file); code != 0) return stop(code);
        if (o_.afterFrame && (!o_.afterFrame(*this) || exitCode_ != 0)) return stop(exitCode_);
        if (e_.quitRequested()) done_ = true;
        if (shooting() && played_ >= o_.after) return stop(shoot(o_.screenshot));
        if (o_.frameStats) stats_.add(msSince(start));
        window_.swap();
        return done_ ? stop(exitCode_) : true;
    }

    // The run's exit code, after the frame summary.
    int finish() {
        if (o_.frameStats) std::printf("%s\n", stats_.summary("frame time (CPU, before the swap)").c_str());
        return result_.value_or(exitCode_);
    }

    // The page's driver: the page's own input first (touches, keys and
    // clicks reach the game as in a frame, and the driving controls write
    // the race's controls for the frames the command runs), then the
    // command, then the scene drawn as it stands.
    std::string drive(const std::string& line) {
        pollEvents();
        if (Scene* s = e_.scene()) drive_.update(*s);
        std::string answer = o_.drive(*this, line);
        draw();
        window_.checkGl();
        return answer;
    }

private:
    bool stop(int code) {
        result_ = code;
        e_.prefs().flush();  // quitting: what the player did is on disk before the window goes
        return false;
    }

    bool shooting() const { return !o_.screenshot.empty(); }

    // The play script's frame. False when the run ends here, with `code`.
    bool play(int& code) {
        switch (player_->step(e_, ui_, window_, played_)) {
            case ScriptedPlayer::Status::Running: return true;
            case ScriptedPlayer::Status::Done:
                std::printf("play: done after %.1f s of game time in \"%s\"\n", played_,
                            e_.scene() ? e_.scene()->name().c_str() : "");
                code = 0;
                return false;
            case ScriptedPlayer::Status::Failed: break;
        }
        std::fprintf(stderr, "dustline: %s\n", player_->failure().c_str());
        code = 1;
        return false;
    }

    Vec2 toPixels(float x, float y) const {
        const PixelSize d = window_.drawable(), l = window_.logical();
        return {l.w > 0 ? x * static_cast<float>(d.w) / static_cast<float>(l.w) : x,
                l.h > 0 ? y * static_cast<float>(d.h) / static_cast<float>(l.h) : y};
    }

    void pollEvents() {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) handle(ev);
    }

    // A replay re-runs recorded inputs: the race must hear none of the
    // window's (taps on its buttons, the driving controls, sensors); only
    // the replay's keys, the window's own and the lifecycle's reach it.
    bool replaying() const { return static_cast<bool>(o_.runFrames); }
    static bool pointerEvent(std::uint32_t type) {
        return type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP || type == SDL_MOUSEMOTION ||
               type == SDL_FINGERDOWN || type == SDL_FINGERUP || type == SDL_FINGERMOTION;
    }

    void handle(const SDL_Event& ev) {
        Scene* s = e_.scene();
        if (replaying() && pointerEvent(ev.type)) return;
        if (!replaying()) drive_.handleEvent(ev);
        if (const AppEventActions a = appEventActions(ev.type); a.any()) return lifecycle(a);
        switch (ev.type) {
            case SDL_QUIT: done_ = true; break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) tellFocus(false);
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) tellFocus(true);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: key(ev.key, ev.type == SDL_KEYDOWN); break;
            case SDL_TEXTINPUT:
                if (s && ui_.editing()) ui_.typed(*s, ev.text.text);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.button == SDL_BUTTON_LEFT) down(toPixels(ev.button.x, ev.button.y), -1);
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.button == SDL_BUTTON_LEFT) up(toPixels(ev.button.x, ev.button.y), -1);
                break;
            case SDL_MOUSEMOTION: move(toPixels(ev.motion.x, ev.motion.y), -1); break;
            case SDL_FINGERDOWN: down(fingerAt(ev.tfinger), ev.tfinger.fingerId); break;
            case SDL_FINGERUP: up(fingerAt(ev.tfinger), ev.tfinger.fingerId); break;
            case SDL_FINGERMOTION: move(fingerAt(ev.tfinger), ev.tfinger.fingerId); break;
            default: break;
        }
    }

    Vec2 fingerAt(const SDL_TouchFingerEvent& f) const {
        const PixelSize d = window_.drawable();
        return {f.x * static_cast<float>(d.w), f.y * static_cast<float>(d.h)};
    }

    void key(const SDL_KeyboardEvent& k, bool down) {
        const SDL_Keycode code = k.keysym.sym;
        const bool alt = (k.keysym.mod & KMOD_ALT) != 0;
        if (down && !k.repeat && (code == SDLK_F11 || (alt && code == SDLK_RETURN))) {
            window_.toggleFullscreen();
            return;
        }
        Scene* s = e_.scene();
        const std::optional<int> engineKey = engineKeyFor(code, k.keysym.scancode);
        if (s && ui_.editing()) {
            if (!down) return;
            if (code == SDLK_BACKSPACE) ui_.backspace(*s);
            if (code == SDLK_RETURN || code == SDLK_KP_ENTER || engineKey == keycode::Escape) ui_.endEdit(*s);
            return;
        }
        if (k.repeat) return;
        if (engineKey && o_.takeKey) o_.takeKey(e_, *engineKey, down);
        else if (engineKey) e_.setKey(*engineKey, down);
    }

    // The phone's lifecycle. Everything happens at once, never on a later
    // frame: a phone may stop the app as soon as the event is handled.
    void lifecycle(const AppEventActions& a) {
        if (a.pauseRace && !replaying()) e_.applicationPause(true);
        if (a.backInFront && !replaying()) e_.applicationPause(false);
        if (a.pauseAudio) audio_.suspend();
        if (a.resumeAudio) audio_.resume();
        if (a.save) save();
        if (a.quit) done_ = true;
        if (a.trimCaches) trimCaches();
        if (a.rebuildGl) window_.adoptContext();
    }

    // The preferences and the event log write on threads of their own, so
    // this waits until both have.
    void save() {
        e_.prefs().flush();
        if (auto* events = dynamic_cast<EventLog*>(e_.service<Analytics>())) events->flush();
    }

    void trimCaches() {
        const std::size_t n = world_.trimCaches() + ui_.trimCaches();
        e_.log().info("low memory: let go of " + std::to_string(n) +
                      " cached textures and meshes; they come back as they are drawn");
    }

    // A new GL context has none of the old one's objects: every renderer
    // forgets its own and builds them again. False when that fails (the run
    // ends, with the reason).
    bool glReady() {
        if (glGeneration_ == window_.contextGeneration()) return true;
        glGeneration_ = window_.contextGeneration();
        world_.dropGl(GlDrop::Forget);
        ui_.dropGl(GlDrop::Forget);
        std::string error;
        if (world_.init(error) && ui_.buildGl(error)) return true;
        std::fprintf(stderr, "dustline: the new OpenGL context cannot draw: %s\n", error.c_str());
        done_ = true;
        exitCode_ = 1;
        return false;
    }

    LocalAdMediation* ads() const { return e_.service<LocalAdMediation>(); }

    // The game hears of the player going to another window and back (the
    // race pauses itself). Not in a replay: it has its own pause key, and a
    // pressed pause would change the race.
    void tellFocus(bool focused) {
        if (!replaying()) e_.applicationFocus(focused);
    }

    void down(Vec2 px, std::int64_t pointer) {
        Scene* s = e_.scene();
        if (!s) return;
        if (LocalAdMediation* a = ads(); a && ads_.pointerDown(ui_, *a, px)) return;
        if (drive_.pointerDown(ui_, *s, px, pointer)) return;
        if (pointer == -1 || !uiPointer_) {
            uiPointer_ = pointer;
            ui_.pointerDown(*s, px);
        }
    }
    void move(Vec2 px, std::int64_t pointer) {
        Scene* s = e_.scene();
        if (!s) return;
        if (pointer == -1) drive_.mouseAt(px, window_.drawable());
        drive_.pointerMove(ui_, *s, px, pointer);
        // The mouse always moves the UI's pointer (hover looks); a finger only while it holds it.
        if (pointer == -1 || uiPointer_ == pointer) ui_.pointerMove(*s, px);
    }
    void up(Vec2 px, std::int64_t pointer) {
        Scene* s = e_.scene();
        if (!s) return;
        drive_.pointerUp(ui_, *s, px, pointer);
        if (uiPointer_ && *uiPointer_ == pointer) {
            uiPointer_.reset();
            ui_.pointerUp(*s, px);
        }
    }

    // Scripted clicks: one every half second of game time, by button name.
    void runClicks() {
        while (nextClick_ < o_.clicks.size() && played_ >= kClickSpacing * static_cast<double>(nextClick_ + 1)) {
            const std::string& name = o_.clicks[nextClick_++];
            if (name == kCloseAd) {
                if (LocalAdMediation* a = ads(); a && a->state().open) a->close();
                continue;
            }
            GameObject* o = e_.scene() ? e_.scene()->findByName(name) : nullptr;
            auto* b = o ? o->getComponent<Button>() : nullptr;
            if (!b || !b->click()) e_.log().warning("scripted click: no clickable button named \"" + name + "\"");
        }
    }

    void draw() {
        if (!glReady()) return;
        page::fitCanvas(kMostPixelRatio[std::clamp(e_.quality(), 0, 4)]);
        const PixelSize size = window_.drawable();
        world_.draw(e_, size);
        glViewport(0, 0, size.w, size.h);
        ui_.begin(size);
        if (Scene* s = e_.scene()) {
            ui_.drawScene(*s, e_.time().realtimeSinceStartup);
            if (!replaying()) drive_.draw(ui_, *s);
        }
        if (LocalAdMediation* a = ads()) ads_.draw(ui_, *a);
        ui_.end();
    }

    // Reads the frame just drawn (before the swap), rows flipped to top first.
    int shoot(const std::string& file) {
        const PixelSize size = window_.drawable();
        RgbaImage img;
        img.width = size.w;
        img.height = size.h;
        img.pixels.resize(static_cast<std::size_t>(size.w) * static_cast<std::size_t>(size.h) * 4);
        std::vector<std::uint8_t> raw(img.pixels.size());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.w, size.h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        const std::size_t row = static_cast<std::size_t>(size.w) * 4;
        for (int y = 0; y < size.h; ++y)
            std::copy_n(raw.data() + static_cast<std::size_t>(size.h - 1 - y) * row, row,
                        img.pixels.data() + static_cast<std::size_t>(y) * row);
        std::string error;
        if (!writePng(file, img, error)) {
            std::fprintf(stderr, "dustline: could not write the screenshot %s: %s\n", file.c_str(), error.c_str());
            return 1;
        }
        std::printf("screenshot %s (%dx%d) after %.1f s\n", file.c_str(), size.w, size.h, played_);
        return 0;
    }

    Engine& e_;
    const FrontEndOptions& o_;
    Window& window_;
    WorldRenderer world_;
    Ui ui_;
    AdOverlay ads_;
    DriveControls drive_;
    AudioOut audio_;
    SoundTape tape_;
    FrameStats stats_;
    std::optional<ScriptedPlayer> player_;
    FrameClock clock_{shooting() || !o_.play.empty() || !o_.recordSound.empty() || static_cast<bool>(o_.afterFrame)};
    std::optional<int> result_;  // the exit code, once the run is over
    std::optional<std::int64_t> uiPointer_;
    std::size_t nextClick_ = 0;
    double played_ = 0.0;
    unsigned glGeneration_;  // the window's context the renderers' objects belong to
    bool done_ = false;
    int exitCode_ = 0;
};

}  // namespace

#if defined(__EMSCRIPTEN__)
// The browser's run: the window, the game and its session live until the
// run is over, the frames coming from the page (see BrowserPage.h).
int runInPage(std::unique_ptr<Window> window, std::unique_ptr<Engine> engine, const FrontEndOptions& options) {
    struct Run {
        FrontEndOptions options;
        std::unique_ptr<Window> window;
        std::unique_ptr<Engine> engine;
        std::unique_ptr<Session> session;
    };
    auto run = std::make_shared<Run>(Run{options, std::move(window), std::move(engine), nullptr});
    run->session = std::make_unique<Session>(*run->engine, run->options, *run->window);
    std::string error;
    if (!run->session->init(error)) {
        std::fprintf(stderr, "dustline: %s\n", error.c_str());
        return 1;
    }
    page::Hooks hooks;
    if (run->options.drive) {
        hooks.drive = [run](const std::string& line) { return run->session->drive(line); };
    } else {
        hooks.frame = [run] { return run->session->frame(); };
    }
    hooks.end = [run]() mutable {
        const int code = run->session->finish();
        run->window->checkGl();
        const int exit = code == 0 && run->window->glFailed() ? kGlErrorExit : code;
        run->session.reset();
        run->engine.reset();
        run->window.reset();
        return exit;
    };
    page::run(std::move(hooks));
}
#endif

int runWindow(const std::function<std::unique_ptr<Engine>()>& makeGame, const FrontEndOptions& options) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");  // a phone turned upright stays landscape
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");  // the back key is the game's Escape, not "close the app"
    logThroughSdl();
    std::string error;
    const std::optional<GlApi> api = chooseGlApi(options.gl, error);
    if (!api) {
        std::fprintf(stderr, "dustline: %s\n", error.c_str());
        return 2;
    }
    auto window = Window::open("Dustline", options.width, options.height, error, *api);
    if (!window) {
        std::fprintf(stderr,
                     "dustline: %s; to play without a window run `dustline --headless --autoplay --races 3`\n",
                     error.c_str());
        return 2;
    }
    if (options.fullscreen) window->toggleFullscreen();
    std::unique_ptr<Engine> engine = makeGame();
    if (!engine) return 2;
#if defined(__EMSCRIPTEN__)
    page::provideBrowserServices(*engine);
    return runInPage(std::move(window), std::move(engine), options);
#else
    openPagesThroughSdl(*engine);
    Session session(*engine, options, *window);
    if (!session.init(error)) {
        std::fprintf(stderr, "dustline: %s\n", error.c_str());
        return 1;
    }
    const int code = session.run();
    window->checkGl();  // the last frame, which is not swapped
    return code == 0 && window->glFailed() ? kGlErrorExit : code;
#endif
}

}  // namespace dl::fe
