/*
 * Draws one frame of the 3D view into the render target, then has it finished into the window. The
 * quality level sets resolution, multisampling, draw distance and shadows; the camera gives the
 * matrices and the eye position that drawObjects later measures distance from. The sky comes
 * first, then opaque objects and wheels with depth writes on, then skid marks and see-through
 * objects blended with depth writes off. Objects and simple shapes alike go through drawMesh,
 * which relies on the world program and texture unit 0 being active already.
 */
#include "frontend/WorldRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "platform/vehicles/VehicleCamera.h"

namespace dl::fe {

// Each step holds render scale, samples, draw distance and shadows. Levels outside 0 to 3,
// negative ones too, get the last and highest.
QualityLook qualityLook(int level) {
    switch (level) {
        case 0: return {0.5f, 0, 220.f, false};
        case 1: return {0.75f, 0, 380.f, false};
        case 2: return {1.f, 0, 650.f, true};
        case 3: return {1.f, 4, 1000.f, true};
        default: return {1.f, 8, 1500.f, true};
    }
}

glm::mat4 modelMatrix(const GameObject& o) {
    Vec3 scale = o.transform().localScale();
    // Scales multiply component by component up the parents, ignoring their rotation: a child of
    // {1, 0.5, 1} under a parent of 2 gives {2, 1, 2}.
    for (const GameObject* p = o.parent(); p; p = p->parent()) scale *= p->transform().localScale();
    glm::mat4 m = glm::translate(glm::mat4(1.f), o.transform().position()) * glm::mat4_cast(o.transform().rotation());
    return glm::scale(m, scale);
}

bool WorldRenderer::init(std::string& error) { return world_.build(error) && sky_.build(error); }

namespace {

// The menus have no vehicle camera: look at the bike on show in the garage.
const GameObject* showcase(const Scene& scene) {
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        if (auto* r = o->getComponent<Renderer>(); r && r->enabled() && r->mesh == "quad_bike") return o.get();
    }
    return nullptr;
}

}  // namespace

Camera WorldRenderer::cameraFor(const Scene& scene) const {
    Camera cam;
    if (auto* vc = scene.findObjectOfType<VehicleCamera>(); vc && vc->target) {
        cam.eye = vc->transform().position();
        cam.forward = vc->transform().forward();
        cam.up = vc->transform().up();
        return cam;
    }
    const GameObject* bike = showcase(scene);
    const Vec3 target = bike ? bike->transform().position() + Vec3{0, 0.55f, 0} : Vec3{0, 0.5f, 0};
    cam.eye = target + Vec3{2.6f, 1.5f, 3.6f};
    cam.forward = glm::normalize(target + Vec3{-0.25f, -0.15f, 0} - cam.eye);
    cam.fovDegrees = 45.f;
    return cam;
}

void WorldRenderer::draw(Engine& engine, PixelSize window) {
    Scene* scene = engine.scene();
    if (!scene || window.w <= 0 || window.h <= 0) return;
    time_ = static_cast<float>(engine.time().realtimeSinceStartup);
    const QualityLook q = qualityLook(engine.quality());
    const PixelSize size = target_.begin(window, q.renderScale, q.samples);
    glViewport(0, 0, size.w, size.h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Camera cam = cameraFor(*scene);
    eye_ = cam.eye;
    const float aspect = static_cast<float>(size.w) / static_cast<float>(size.h);
    // The far plane lies 60 past the draw distance, where fog is already full, so the cut is not
    // seen.
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(cam.fovDegrees), aspect, 0.1f, q.drawDistance + 60.f);
    const glm::mat4 view = glm::lookAtLH(cam.eye, cam.eye + cam.forward, cam.up);
    const Lighting light = lightingFor(engine, cam, q.drawDistance);
    drawSky(engine, view, proj, light);

    // Uniforms go to the program in use, and the sky has just bound its own, so this must precede
    // setLighting.
    glUseProgram(world_.program);
    world_.setLighting(light);
    const glm::mat4 viewProj = proj * view;
    glUniformMatrix4fv(world_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    drawObjects(*scene, false, q.drawDistance);
    drawVehicles(*scene, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by the opaque world but do not hide one another; they draw
    // in scene order.
    glDepthMask(GL_FALSE);
    drawSkids(*scene);
    drawObjects(*scene, true, q.drawDistance);
    drawVehicles(*scene, q.shadows);
    // Restored before the frame ends, because the next glClear of depth obeys this mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    target_.finish(window);
    meshes_.endFrame();
}

void WorldRenderer::drawObjects(const Scene& scene, bool transparent, float drawDistance) {
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* r = o->getComponent<Renderer>();
        if (!r || !r->enabled()) continue;
        const Material* m = r->materials.empty() ? nullptr : r->materials.front();
        const bool clear = m && m->color.a < 0.99f;
        if (clear != transparent) continue;
        const glm::mat4 model = modelMatrix(*o);
        if (r->meshData) {
            drawMesh(meshes_.of(r->meshData), model, m);
            continue;
        }
        const Vec3 at = o->transform().position();
        // The axes are perpendicular, so this is the diagonal of a unit box after scaling: {10, 1,
        // 10} gives about 14.2. At a draw distance of 220 such an object 230 away is kept, as
        // 215.8 is within it.
        const float reach = glm::length(Vec3(model[0]) + Vec3(model[1]) + Vec3(model[2]));
        if (glm::length(at - eye_) - reach > drawDistance) continue;
        drawMesh(meshes_.named(r->mesh.empty() ? "box" : r->mesh), model, m);
    }
}

void WorldRenderer::drawMesh(const GpuMesh& mesh, const glm::mat4& model, const Material* m, float unlit,
                             bool radial) {
    // No material means an empty texture name, plain white and no offset.
    const GlTexture& tex = textures_.get(m ? m->texture : std::string());
    glBindTexture(GL_TEXTURE_2D, tex.id);
    const Vec4 color = m ? m->color : Vec4{1.f};
    const Vec2 offset = m ? m->textureOffset("_MainTex") : Vec2{0.f};
    // The inverse transpose keeps normals at right angles to faces under uneven scale; a zero
    // scale on an axis has no inverse.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(world_.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(world_.normalMat, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(world_.color, 1, glm::value_ptr(color));
    glUniform2f(world_.texOffset, offset.x, offset.y);
    glUniform1f(world_.worldUv, mesh.worldUv ? 1.f : 0.f);
    glUniform1f(world_.tile, tex.tileMetres);
    glUniform1i(world_.glow, tex.glow);
    glUniform1f(world_.unlit, unlit);
    glUniform1f(world_.radial, radial ? 1.f : 0.f);
    mesh.draw();
}

void WorldRenderer::drawShape(const std::string& name, const glm::mat4& model, Vec4 color, bool unlit, bool radial) {
    Material m;
    m.color = color;
    drawMesh(meshes_.named(name), model, &m, unlit ? 1.f : 0.f, radial);
}

}  // namespace dl::fe
