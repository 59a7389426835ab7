// The renderer's cost: a 30 s autoplay race of level 1 at quality 2 in a
// 1280x720 window, timing every frame's drawing (world, UI, controls and
// ads, with glFinish so the GPU's work, software or not, is counted) apart
// from the engine's own frame. Prints median and 99th percentile, for all
// the drawing and for its 3D world and 2D UI shares, and the resident memory
// after the first quarter of the race and at its end (flat when the
// window's frame pacing holds; SDL's offscreen driver never blocks at the
// swap). With `ghost`, a race on another seed is recorded first, so that its
// ghost drives beside the timed race, and every frame that shows it is
// drawn twice more, with and without it, for the ghost's own share.
//
//   SDL_VIDEODRIVER=offscreen build/bench/render_bench [seconds] [quality] [ghost]
//
// DUSTLINE_GL (auto, desktop or es) picks the OpenGL to measure under,
// as the game's window does.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Game.h"
#include "data/Model.h"
#include "frontend/input/DriveControls.h"
#include "frontend/ui/AdOverlay.h"
#include "frontend/FrameStats.h"
#include "frontend/ui/Ui.h"
#include "frontend/gl/Window.h"
#include "frontend/world/WorldRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"

using Clock = std::chrono::steady_clock;

// A field of /proc/self/status in MiB ("VmRSS", "VmHWM"); 0 where there is none.
double statusMiB(const std::string& field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0.0;
    char line[256];
    double kib = 0.0;
    while (std::fgets(line, sizeof line, f))
        if (std::string(line).rfind(field + ":", 0) == 0) kib = std::atof(line + field.size() + 1);
    std::fclose(f);
    return kib / 1024.0;
}

// The ghost's renderer when the ghost is on show.
dl::Renderer* shownGhost(dl::Engine& engine) {
    dl::GameObject* g = engine.scene() ? engine.scene()->findByName("Ghost") : nullptr;
    auto* r = g ? g->getComponent<dl::Renderer>() : nullptr;
    return r && r->enabled() ? r : nullptr;
}

// The world drawn twice more, with the ghost and without it, in turn first:
// the difference is what the ghost costs in this very frame.
double pairedGhostCost(dl::Engine& engine, dl::fe::WorldRenderer& world, dl::fe::PixelSize size, dl::Renderer& ghost,
                       bool withFirst) {
    double ms[2] = {};
    for (int k = 0; k < 2; ++k) {
        const bool with = (k == 0) == withFirst;
        ghost.setEnabled(with);
        const auto t0 = Clock::now();
        world.draw(engine, size);
        glFinish();
        ms[with ? 1 : 0] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    ghost.setEnabled(true);
    return ms[1] - ms[0];
}

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    const int quality = argc > 2 ? std::atoi(argv[2]) : 2;
    const bool ghost = argc > 3 && std::string(argv[3]) == "ghost";
    const auto dir = std::filesystem::temp_directory_path() / "dustline-render-bench";
    std::filesystem::remove_all(dir);

    dl::GameOptions options;
    options.dataDir = dir.string();
    options.autoplay = true;
    auto engine = dl::makeGame(options);
    dl::Model::of(*engine).progress.setLevel(1);
    if (ghost) {
        engine->setSeed(2);
        dl::runRaceHeadless(*engine);
        engine->setSeed(1);
        dl::Model::of(*engine).progress.setLevel(1);
    }
    // A race after the first: the start lights and the race screen, not the
    // first race's instructions card over a dimmed screen for the whole run.
    dl::Model::of(*engine).progress.setRaced(true);
    engine->loadSceneNow("Race");
    engine->setQuality(quality);

    std::string error;
    const std::optional<dl::fe::GlApi> api = dl::fe::chooseGlApi("", error);
    if (!api) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return 2;
    }
    auto window = dl::fe::Window::open("Dustline render bench", 1280, 720, error, *api);
    if (!window) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return 2;
    }
    SDL_GL_SetSwapInterval(0);
    dl::fe::WorldRenderer world;
    dl::fe::Ui ui;
    dl::fe::DriveControls drive;
    if (!world.init(error) || !ui.init(error)) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return 1;
    }
    dl::fe::FrameStats draw, game, worldStats, uiStats;
    const int frames = static_cast<int>(seconds * 60.0);
    double quarterMiB = 0.0;
    int ghostShown = 0;
    dl::fe::FrameStats ghostCost;
    for (int i = 0; i < frames; ++i) {
        if (i == frames / 4) quarterMiB = statusMiB("VmRSS");
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
        }
        const auto t0 = Clock::now();
        engine->setQuality(quality);
        engine->frame(1.f / 60.f);
        const auto t1 = Clock::now();
        const dl::fe::PixelSize size = window->drawable();
        world.draw(*engine, size);
        glFinish();  // the world's share, apart from the UI drawn over it
        const auto tw = Clock::now();
        glViewport(0, 0, size.w, size.h);
        ui.begin(size);
        if (dl::Scene* s = engine->scene()) {
            ui.drawScene(*s, engine->time().realtimeSinceStartup);
            drive.draw(ui, *s);
        }
        ui.end();
        glFinish();
        const auto t2 = Clock::now();
        window->swap();
        if (dl::Renderer* r = ghost ? shownGhost(*engine) : nullptr) {
            ++ghostShown;
            ghostCost.add(pairedGhostCost(*engine, world, size, *r, i % 2 == 0));
        }
        game.add(std::chrono::duration<double, std::milli>(t1 - t0).count());
        draw.add(std::chrono::duration<double, std::milli>(t2 - t1).count());
        worldStats.add(std::chrono::duration<double, std::milli>(tw - t1).count());
        uiStats.add(std::chrono::duration<double, std::milli>(t2 - tw).count());
    }
    std::printf("quality %d, %dx%d, %d frames of a %.0f s race on %s\n", quality, window->drawable().w,
                window->drawable().h, frames, seconds, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    if (ghost) {
        std::printf("the ghost shown in %d of the frames\n", ghostShown);
        std::printf("%s\n", ghostCost.summary("ghost's share of the world (the same frame drawn with and without it)").c_str());
    }
    std::printf("%s\n", draw.summary("drawing").c_str());
    std::printf("%s\n", worldStats.summary("world").c_str());
    std::printf("%s\n", uiStats.summary("2D UI").c_str());
    std::printf("%s\n", game.summary("engine frame").c_str());
    const double p50 = draw.percentile(50) + game.percentile(50);
    std::printf("median frame %.2f ms: %.0f frames per second on this machine\n", p50, 1000.0 / p50);
    std::printf("memory: %.0f MiB resident after a quarter of the race, %.0f MiB at its end, peak %.0f MiB\n",
                quarterMiB, statusMiB("VmRSS"), statusMiB("VmHWM"));
    std::filesystem::remove_all(dir);
    return 0;
}
