// The parts of the 3D view that are not objects' own renderers: sky and
// lighting, wheels, shadow blobs, nitro flames and skid marks.

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/WorldRenderer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "platform/vehicles/SkidMarkLayer.h"
#include "platform/vehicles/VehicleController.h"

namespace dl::fe {

namespace {

// No sky material counts as day. The texture must match exactly, while the name need only contain
// "Night" with that capital. Lighting and sky both ask here, so they agree on the time of day.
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

}  // namespace

Lighting WorldRenderer::lightingFor(const Engine& engine, const Camera& cam, float drawDistance) const {
    const bool night = isNight(engine.sky());
    Lighting l;
    l.eye = cam.eye;
    l.fogFar = drawDistance;
    // Fog begins at 30% of the draw distance and is full at its end: 220 gives 66 to 220.
    l.fogNear = drawDistance * 0.3f;
    if (night) {
        // Turned round because the shader takes the way the light travels and negates it again
        // before comparing it with the normal.
        l.lightDir = -kMoon;
        l.lightColor = {0.22f, 0.26f, 0.4f};
        l.ambient = {0.14f, 0.15f, 0.22f};
        l.fogColor = {0.04f, 0.05f, 0.11f};
    } else {
        l.lightDir = -kSunDay;
        l.lightColor = {0.85f, 0.8f, 0.7f};
        l.ambient = {0.42f, 0.45f, 0.52f};
        l.fogColor = {0.72f, 0.82f, 0.92f};
    }
    return l;
}

void WorldRenderer::drawSky(const Engine& engine, const glm::mat4& view, const glm::mat4& proj, const Lighting& l) {
    const bool night = isNight(engine.sky());
    glm::mat4 rotationOnly = view;
    // Dropping the translation makes the sky depend on where the camera looks and not where it
    // stands, so driving never brings it closer.
    rotationOnly[3] = glm::vec4(0, 0, 0, 1);
    const glm::mat4 inv = glm::inverse(proj * rotationOnly);
    const Vec3 zenith = zenithOf(engine.sky(), night);
    const Vec3 sun = night ? kMoon : kSunDay;
    // Drawn after the opaque world at the far plane's depth: only the pixels
    // nothing covers pass the depth test and are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(sky_.program);
    glUniformMatrix4fv(sky_.invViewProj, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sky_.zenith, 1, glm::value_ptr(zenith));
    // The horizon takes the fog's colour, so distant objects fade into the sky without an edge.
    glUniform3fv(sky_.horizon, 1, glm::value_ptr(l.fogColor));
    glUniform3fv(sky_.sunDir, 1, glm::value_ptr(sun));
    glUniform1f(sky_.night, night ? 1.f : 0.f);
    glBindVertexArray(sky_.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// The opaque pass draws four wheels per bike; the shadow pass draws the blob and, under nitro, the
// flame instead, and expects blending on and depth writes off.
void WorldRenderer::drawVehicles(const Scene& scene, bool shadowsPass) {
    const Vec3 kDefaultWheels[4] = {{-0.55f, 0.35f, 0.7f}, {0.55f, 0.35f, 0.7f}, {-0.55f, 0.35f, -0.7f}, {0.55f, 0.35f, -0.7f}};
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* r = o->getComponent<Renderer>();
        if (!r || !r->enabled() || r->mesh != "quad_bike") continue;
        const glm::mat4 body = modelMatrix(*o);
        auto* vc = o->getComponent<VehicleController>();
        if (shadowsPass) {
            const Vec3 at = o->transform().position();
            // Built from position and rotation alone, so the bike's scale does not change the
            // blob; the 0.04 lift is along world up.
            glm::mat4 blob = glm::translate(glm::mat4(1.f), at + Vec3{0, 0.04f, 0}) *
                             glm::mat4_cast(o->transform().rotation());
            drawShape("flat", glm::scale(blob, Vec3{1.9f, 1.f, 2.8f}), {0, 0, 0, 0.55f}, true, true);
            if (vc && vc->nitroOn()) {
                // The product of sines stays within -1 to 1, so flicker runs from 0.45 to 1.15 and
                // the flame's length scale from 0.63 to 1.61.
                const float flicker = 0.8f + 0.35f * std::sin(time_ * 53.f) * std::sin(time_ * 31.f);
                glm::mat4 f = body * glm::translate(glm::mat4(1.f), {0.3f, 0.5f, -1.15f});
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                drawShape("flame", glm::scale(f, Vec3{1.f, 1.f, 1.4f * flicker}), {1, 1, 1, 0.9f}, true, false);
                // Without this the next bike's black blob would be added in and darken nothing.
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            continue;
        }
        for (int w = 0; w < 4; ++w) {
            const GameObject* wheel = vc ? vc->wheels[static_cast<std::size_t>(w)] : nullptr;
            const float radius = vc ? vc->wheelRadius : 0.35f;
            // A wheel object's own pose places it; without one, the default offset is carried by
            // the body's matrix, scale included.
            glm::mat4 m = wheel ? glm::translate(glm::mat4(1.f), wheel->transform().position()) *
                                      glm::mat4_cast(wheel->transform().rotation())
                                : body * glm::translate(glm::mat4(1.f), kDefaultWheels[w]);
            drawMesh(meshes_.named("wheel"), glm::scale(m, Vec3{radius}), nullptr);
        }
    }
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
    // Negative offsets pull the marks towards the eye in depth, so they win against the road they
    // lie on.
    glPolygonOffset(-1.f, -2.f);
    drawMesh(meshes_.skidMarks(corners, changed), glm::mat4(1.f), &m);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace dl::fe
