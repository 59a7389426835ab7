// The light of the 3D view: the sun by day; by night the moon, the street
// lamps and the vehicles' headlights; the fog; and the sky behind it all.

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/content/Bikes.h"
#include "frontend/world/WorldRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"

namespace dl::fe {

namespace {

bool isNight(const Material* sky) {
    return sky && (sky->texture == "sky_night" || sky->name.find("Night") != std::string::npos);
}

// The sky's own colour, unless it is the plain white of a material nobody coloured.
Vec3 zenithOf(const Material* sky, bool night) {
    if (!sky || glm::all(glm::greaterThan(Vec3(sky->color), Vec3(0.99f))))
        return night ? Vec3{0.02f, 0.03f, 0.1f} : Vec3{0.3f, 0.55f, 0.95f};
    return Vec3(sky->color);
}

const Vec3 kSunDay = glm::normalize(Vec3{-0.45f, 0.55f, 0.7f});
const Vec3 kMoon = glm::normalize(Vec3{0.5f, 0.45f, 0.75f});

// Street lamps: where the light hangs on the "street_lamp" mesh, how far
// it reaches and its warm sodium colour. The lamps nearest the stretch of
// road in front of the camera light the frame.
const Vec3 kLampHead{1.8f, 7.6f, 0.f};
constexpr float kLampReach = 20.f;
const Vec3 kLampColour{1.6f, 1.2f, 0.65f};
constexpr float kLampsAhead = 16.f;  // metres in front of the camera the chosen lamps gather round
constexpr float kLampFade = 10.f;    // metres over which the farthest chosen lamp's pool grows
constexpr float kLampGlowSize = 2.4f;
const Vec4 kLampGlowColour{1.f, 0.8f, 0.45f, 0.75f};

// Headlights: one light per bike between its lamps, reaching well ahead
// and dipped a little to the road.
constexpr float kHeadReach = 40.f;
constexpr float kHeadDip = 0.12f;
const Vec3 kHeadColour{0.85f, 0.82f, 0.72f};

// An unused light: far below the world, reaching nowhere.
const glm::vec4 kNoLight{0.f, -1e4f, 0.f, 1.f};

bool isStreetLamp(const GameObject& o) {
    auto* r = o.getComponent<Renderer>();
    return r && r->enabled() && r->mesh == "street_lamp";
}

}  // namespace

Lighting WorldRenderer::lightingFor(const Engine& engine, const Camera& cam, const QualityLook& q) const {
    Lighting l;
    l.night = isNight(engine.sky());
    l.eye = cam.eye;
    l.fogFar = q.drawDistance;
    l.fogNear = q.drawDistance * q.fogStart;
    if (l.night) {
        l.lightDir = -kMoon;
        l.lightColor = {0.22f, 0.26f, 0.4f};
        l.ambient = {0.14f, 0.15f, 0.22f};
        l.fogColor = {0.04f, 0.05f, 0.11f};
        if (const Scene* scene = engine.scene()) l.lights = nightLightsFor(*scene, cam);
    } else {
        l.lightDir = -kSunDay;
        l.lightColor = {0.85f, 0.8f, 0.7f};
        l.ambient = {0.42f, 0.45f, 0.52f};
        l.fogColor = {0.72f, 0.82f, 0.92f};
    }
    return l;
}

NightLights WorldRenderer::nightLightsFor(const Scene& scene, const Camera& cam) const {
    NightLights n;
    n.lamps.fill(kNoLight);
    n.heads.fill(kNoLight);
    n.headDirs.fill(kUp);
    n.lampColor = kLampColour;
    n.headColor = kHeadColour;
    const Vec3 focus = cam.eye + glm::normalize(Vec3{cam.forward.x, 0.f, cam.forward.z} + Vec3{0, 1e-4f, 0}) * kLampsAhead;
    auto nearer = [&](const glm::vec4& a, const glm::vec4& b) {
        return glm::length(Vec3(a) - focus) < glm::length(Vec3(b) - focus);
    };

    std::vector<glm::vec4> lamps;
    for (const auto& o : scene.objects())
        if (o->activeInHierarchy() && isStreetLamp(*o))
            lamps.emplace_back(Vec3(modelMatrix(*o) * glm::vec4(kLampHead, 1.f)), 1.f / (kLampReach * kLampReach));
    // The nearest lamps light the frame; the last of them shrinks its pool
    // as the next lamp out comes as near, so none switches on or off at once.
    const auto lampCount = std::min<std::size_t>(lamps.size(), NightLights::kLamps);
    const auto sorted = std::min(lamps.size(), lampCount + 1);
    std::partial_sort(lamps.begin(), lamps.begin() + static_cast<std::ptrdiff_t>(sorted), lamps.end(), nearer);
    const float cut = sorted > lampCount ? glm::length(Vec3(lamps[lampCount]) - focus) : 1e9f;
    for (std::size_t i = 0; i < lampCount; ++i) {
        const float share = std::clamp((cut - glm::length(Vec3(lamps[i]) - focus)) / kLampFade, 0.05f, 1.f);
        n.lamps[i] = glm::vec4(Vec3(lamps[i]), lamps[i].w / (share * share));
    }

    std::vector<std::pair<glm::vec4, Vec3>> heads;
    for (const DrawnBike& b : bikes_) {
        const BikeLook& look = bikeLook(b.index);
        if (look.headlights.empty() || b.seeThrough) continue;
        Vec3 centre{0.f};
        for (const Vec3& h : look.headlights) centre += h / static_cast<float>(look.headlights.size());
        const glm::mat4 body = modelMatrix(*b.object);
        const Vec3 from = Vec3(body * glm::vec4(centre + Vec3{0, 0, 0.3f}, 1.f));
        const Vec3 ahead = glm::normalize(b.object->transform().forward() - b.object->transform().up() * kHeadDip);
        heads.push_back({glm::vec4(from, 1.f / (kHeadReach * kHeadReach)), ahead});
    }
    std::sort(heads.begin(), heads.end(), [&](const auto& a, const auto& b) { return nearer(a.first, b.first); });
    for (std::size_t i = 0; i < heads.size() && i < NightLights::kHeads; ++i) {
        n.heads[i] = heads[i].first;
        n.headDirs[i] = heads[i].second;
    }
    return n;
}

// Whether a box reaches into the light of any lamp or headlight: the
// rest is drawn without the night lights' cost.
bool WorldRenderer::withinNightLights(Vec3 centre, Vec3 extent) const {
    auto reaches = [&](const glm::vec4& light) {
        const Vec3 closest = glm::clamp(Vec3(light), centre - extent, centre + extent);
        const Vec3 d = closest - Vec3(light);
        return glm::dot(d, d) * light.w < 1.f;
    };
    return std::any_of(nightLights_.lamps.begin(), nightLights_.lamps.end(), reaches) ||
           std::any_of(nightLights_.heads.begin(), nightLights_.heads.end(), reaches);
}

// The lamps' heads glow, with a halo that the fog swallows far off.
void WorldRenderer::drawLampGlows(const Scene& scene, const Camera& cam) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy() || !isStreetLamp(*o)) continue;
        const glm::mat4 m = modelMatrix(*o);
        const Vec3 head = Vec3(m * glm::vec4(kLampHead, 1.f));
        if (glm::dot(head - cam.eye, cam.forward) < 0.f || glm::length(head - cam.eye) > 400.f) continue;
        drawShape("box", m * glm::scale(glm::translate(glm::mat4(1.f), kLampHead + Vec3{0, 0.12f, 0}),
                                        Vec3{0.7f, 0.06f, 0.28f}),
                  {1.f, 0.9f, 0.65f, 1.f}, true, false);
        drawGlow(head, kLampGlowSize, kLampGlowColour, cam);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void WorldRenderer::drawSky(const Engine& engine, const glm::mat4& view, const glm::mat4& proj, const Lighting& l) {
    glm::mat4 rotationOnly = view;
    rotationOnly[3] = glm::vec4(0, 0, 0, 1);
    SkyLook look;
    look.viewProjRot = proj * rotationOnly;
    look.night = l.night;
    look.zenith = zenithOf(engine.sky(), l.night);
    look.horizon = l.fogColor;
    look.sun = l.night ? kMoon : kSunDay;
    sky_.draw(look);
}

}  // namespace dl::fe
