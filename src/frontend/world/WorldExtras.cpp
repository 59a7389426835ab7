// The parts of the 3D view that are not objects' own renderers: the
// bikes' wheels, shadow blobs, nitro flames and lights, skid marks and the
// dust bikes throw off the road.

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/content/Bikes.h"
#include "frontend/world/WorldRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "platform/vehicles/DustLayer.h"
#include "platform/vehicles/SkidMarkLayer.h"
#include "platform/vehicles/VehicleSurfaces.h"
#include "platform/vehicles/VehicleController.h"

namespace dl::fe {

namespace {

const Vec3 kDefaultWheels[4] = {{-0.55f, 0.35f, 0.7f}, {0.55f, 0.35f, 0.7f}, {-0.55f, 0.35f, -0.7f}, {0.55f, 0.35f, -0.7f}};

// The nitro flame: a cone this long from each exhaust, flickering and
// lifted a little so the chase camera sees its length, with a glow round
// its root that lights up the bike's tail.
constexpr float kFlameLength = 1.5f;
constexpr float kFlameWidth = 1.6f;
constexpr float kFlameLift = 0.2f;  // radians above straight back
constexpr float kFlameGlow = 1.5f;  // metres across
const Vec4 kFlameGlowColour{1.f, 0.55f, 0.15f, 0.85f};
const Vec4 kHeadGlowColour{1.f, 0.95f, 0.8f, 0.9f};
const Vec4 kTailGlowColour{1.f, 0.12f, 0.06f, 0.8f};

// Dust: soft sandy puffs, lit by the scene (dark at night but in the
// headlights), most opaque just after they are thrown.
const Vec4 kDustColour{0.78f, 0.68f, 0.52f, 0.85f};
constexpr float kDustFadeIn = 0.12f;  // share of a puff's life it takes to show fully

Vec3 at(const glm::mat4& m, Vec3 local) { return Vec3(m * glm::vec4(local, 1.f)); }

// A see-through bike (the ghost of a best run): its paint when that is
// see-through, else null.
const Material* seeThroughPaint(const GameObject& bike) {
    const auto* r = bike.getComponent<Renderer>();
    const Material* paint = r && !r->materials.empty() ? r->materials.front() : nullptr;
    return paint && paint->color.a < 0.99f ? paint : nullptr;
}

std::vector<DrawnBike> drawnBikes(const Scene& scene) {
    std::vector<DrawnBike> out;
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* r = o->getComponent<Renderer>();
        if (!r || !r->enabled()) continue;
        if (const int index = bikeIndexOf(r->mesh); index >= 0)
            out.push_back({o.get(), o->getComponent<VehicleController>(), index, seeThroughPaint(*o)});
    }
    return out;
}

}  // namespace

void WorldRenderer::collectBikes(const Scene& scene) {
    bikes_ = drawnBikes(scene);
    for (DrawnBike& b : bikes_) {
        if (b.seeThrough) continue;
        const glm::mat4 body = modelMatrix(*b.object);
        const GpuMesh& shell = meshes_.named(b.object->getComponent<Renderer>()->mesh);
        const auto [centre, extent] = worldBox(shell, body);
        b.fade = occlusion_.fadeOf(*b.object, body, shell.lo, shell.hi, centre, extent);
    }
}

// Solid bikes' wheels with the opaque things. In the blended pass: a
// see-through paint's (the ghost's) flat in that paint and added to what is
// behind them, and those of a bike in the way see-through like its body.
void WorldRenderer::drawWheels(bool blended) {
    const GpuMesh& tyre = meshes_.named("wheel");
    wheelBatch_.clear();
    for (const DrawnBike& b : bikes_) {
        const Material* paint = b.seeThrough;
        if ((paint != nullptr || b.fade < 1.f) != blended) continue;
        const BikeLook& look = bikeLook(b.index);
        const glm::mat4 body = modelMatrix(*b.object);
        const float radius = b.controller ? b.controller->wheelRadius : 0.35f;
        const float drawn = radius * look.wheelScale;
        // A bigger tyre than the wheel's own still stands on the ground.
        const Vec3 lift = b.object->transform().up() * (drawn - radius);
        if (paint) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        for (int w = 0; w < 4; ++w) {
            const GameObject* wheel = b.controller ? b.controller->wheels[static_cast<std::size_t>(w)] : nullptr;
            glm::mat4 m = wheel ? glm::translate(glm::mat4(1.f), wheel->transform().position() + lift) *
                                      glm::mat4_cast(wheel->transform().rotation())
                                : body * glm::translate(glm::mat4(1.f), kDefaultWheels[w] + Vec3{0, drawn - radius, 0});
            m = glm::scale(m, Vec3{drawn * look.tyreWidth, drawn, drawn});
            if (paint) drawMesh(tyre, m, paint, WorldShader::kPlain | WorldShader::kUnlit);
            else if (b.fade < 1.f) drawSeeThrough(tyre, m, nullptr, WorldShader::kNightLights, b.fade);
            else if (tyre.shape) wheelBatch_.add(*tyre.shape, m);
        }
        if (paint) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (!wheelBatch_.empty()) drawMesh(wheelBatch_.upload(tyre.closed, tyre.worldUv), glm::mat4(1.f), nullptr);
}

void WorldRenderer::drawVehicleEffects(bool shadows, const Camera& cam) {
    for (const DrawnBike& b : bikes_) {
        const BikeLook& look = bikeLook(b.index);
        const glm::mat4 body = modelMatrix(*b.object);
        if (shadows && !b.seeThrough) {
            glm::mat4 blob = glm::translate(glm::mat4(1.f), b.object->transform().position() + Vec3{0, 0.04f, 0}) *
                             glm::mat4_cast(b.object->transform().rotation());
            drawShape("flat", glm::scale(blob, Vec3{1.9f, 1.f, 2.8f}), {0, 0, 0, 0.55f}, true, true);
        }
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        if (b.controller && b.controller->nitroOn()) {
            const float flicker = 0.85f + 0.25f * std::sin(time_ * 53.f) * std::sin(time_ * 31.f);
            for (const Vec3& exhaust : look.exhausts) {
                const glm::mat4 root = body * glm::translate(glm::mat4(1.f), exhaust) *
                                       glm::rotate(glm::mat4(1.f), -1.5707963f + kFlameLift, kRight);
                drawShape("flame", glm::scale(root, Vec3{kFlameWidth, kFlameLength * flicker, kFlameWidth}),
                          {1, 1, 1, 0.95f}, true, false);
                drawGlow(at(body, exhaust - Vec3{0, 0, 0.25f}), kFlameGlow * flicker, kFlameGlowColour, cam);
            }
        }
        if (night_ && !b.seeThrough) {
            for (const Vec3& lamp : look.headlights) drawGlow(at(body, lamp), 0.9f, kHeadGlowColour, cam);
            for (const Vec3& lamp : look.tailLights) drawGlow(at(body, lamp), 0.7f, kTailGlowColour, cam);
        }
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}

// A soft round sprite facing the camera, drawn a little towards it so the
// lamp it sits on does not cut it.
void WorldRenderer::drawGlow(Vec3 where, float size, Vec4 colour, const Camera& cam) {
    const Vec3 toEye = cam.eye - where;
    const float distance = glm::length(toEye);
    if (distance < 0.5f) return;
    where += toEye * (std::min(0.4f, distance * 0.5f) / distance);
    const Vec3 right = glm::normalize(glm::cross(cam.up, cam.forward));
    const Vec3 up = glm::cross(cam.forward, right);
    glm::mat4 m(1.f);
    m[0] = glm::vec4(right * size, 0.f);
    m[1] = glm::vec4(cam.forward, 0.f);
    m[2] = glm::vec4(up * size, 0.f);
    m[3] = glm::vec4(where, 1.f);
    drawShape("flat", m, colour, true, true);
}

void WorldRenderer::drawSkids(Scene& scene) {
    auto* layer = scene.findObjectOfType<SkidMarkLayer>();
    if (!layer) return;
    const bool changed = layer->meshDirty();
    const std::vector<Vec3>& corners = layer->mesh();
    if (corners.empty()) return;
    Material m;
    m.color = {1, 1, 1, 0.7f};
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -2.f);
    drawMesh(meshes_.skidMarks(corners, changed), glm::mat4(1.f), &m);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void WorldRenderer::drawDust(Scene& scene, const Camera& cam) {
    const auto* layer = scene.findObjectOfType<DustLayer>();
    if (!layer || layer->puffs().empty()) return;
    const Vec3 right = glm::normalize(glm::cross(cam.up, cam.forward));
    const Vec3 up = glm::cross(cam.forward, right);
    for (const DustLayer::Puff& p : layer->puffs()) {
        const float spent = DustLayer::spent(p);
        const float size = glm::mix(surfaces::kDustSizeBorn, surfaces::kDustSizeGone, std::sqrt(spent));
        Vec4 colour = kDustColour;
        colour.a *= std::min(1.f, spent / kDustFadeIn) * (1.f - spent);
        glm::mat4 m(1.f);
        m[0] = glm::vec4(right * size, 0.f);
        m[1] = glm::vec4(cam.forward, 0.f);
        m[2] = glm::vec4(up * size, 0.f);
        m[3] = glm::vec4(p.pos, 1.f);
        drawShape("flat", m, colour, false, true);
    }
}

}  // namespace dl::fe
