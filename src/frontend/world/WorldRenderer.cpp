#include "frontend/world/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "frontend/content/Bikes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleCamera.h"

namespace dl::fe {

QualityLook qualityLook(int level) {
    switch (level) {
        // The low qualities keep the city in sight through thicker fog,
        // shading what is far off with its texture's mean colour.
        case 0: return {0.5f, 0, 1000.f, false, 0.12f, 90.f};
        case 1: return {0.75f, 0, 1000.f, false, 0.2f, 220.f};
        // Beyond 150 m a texture is a few pixels of its mean colour anyway.
        case 2: return {1.f, 0, 650.f, true, 0.3f, 150.f};
        case 3: return {1.f, 4, 1000.f, true, 0.3f, 1e9f, true};
        default: return {1.f, 8, 1500.f, true, 0.3f, 1e9f, true};
    }
}

glm::mat4 modelMatrix(const GameObject& o) {
    Vec3 scale = o.transform().localScale();
    for (const GameObject* p = o.parent(); p; p = p->parent()) scale *= p->transform().localScale();
    glm::mat4 m = glm::translate(glm::mat4(1.f), o.transform().position()) * glm::mat4_cast(o.transform().rotation());
    return glm::scale(m, scale);
}

bool WorldRenderer::init(std::string& error) { return world_.build(error) && sky_.build(error); }

void WorldRenderer::dropGl(GlDrop how) {
    world_.drop(how);
    sky_.drop(how);
    meshes_.drop(how);
    wheelBatch_.release(how);
    textures_.drop(how);
    target_.drop(how);
    boundTexture_ = 0;
}

std::size_t WorldRenderer::trimCaches() {
    boundTexture_ = 0;
    return textures_.drop(GlDrop::Delete) + meshes_.drop(GlDrop::Delete);
}

namespace {

// The six planes bounding what the camera sees, from its view-projection
// matrix; each plane's normal points inwards.
std::array<glm::vec4, 6> frustumOf(const glm::mat4& m) {
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<glm::vec4, 6> planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                       row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (glm::vec4& p : planes) p /= glm::length(Vec3(p));
    return planes;
}

// Flat slabs at least this wide, in metres (the ground), are drawn after
// the rest, so the roads, walls and bikes on them hide most of their pixels
// before those are shaded.
constexpr float kUnderlayWidth = 1000.f;

bool underlay(Vec3 extent) {
    const float across = std::min(extent.x, extent.z) * 2.f;
    return across >= kUnderlayWidth && extent.y * 2.f < across * 0.01f;
}

// The menus have no vehicle camera: look at the bike on show in the garage.
const GameObject* showcase(const Scene& scene) {
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        if (auto* r = o->getComponent<Renderer>(); r && r->enabled() && bikeIndexOf(r->mesh) >= 0) return o.get();
    }
    return nullptr;
}

const Vec3 kShowcaseAim{0.25f, -0.2f, -0.3f};

// The camera's kick when nitro fires: it drops back, widens and shakes
// for a moment, then settles where the chase camera wants it.
constexpr float kKickSeconds = 0.45f;
constexpr float kKickBack = 0.9f;      // metres
constexpr float kKickWiden = 9.f;      // degrees of field of view
constexpr float kKickShake = 0.06f;    // metres

}  // namespace

Camera WorldRenderer::cameraFor(const Scene& scene) {
    Camera cam;
    if (auto* vc = scene.findObjectOfType<VehicleCamera>(); vc && vc->target) {
        cam.eye = vc->transform().position();
        cam.forward = vc->transform().forward();
        cam.up = vc->transform().up();
        const auto* bike = vc->target->getComponent<VehicleController>();
        const bool nitro = bike && bike->nitroOn();
        if (vc->target != kickTarget_) kickSince_ = -1.f;
        else if (nitro && !nitroWas_) kickSince_ = time_;
        kickTarget_ = vc->target;
        nitroWas_ = nitro;
        const float t = kickSince_ < 0.f ? 1.f : (time_ - kickSince_) / kKickSeconds;
        if (t >= 0.f && t < 1.f) {
            const float k = std::sin(3.1415927f * t) * (1.f - t);
            cam.eye -= cam.forward * (kKickBack * k);
            cam.eye += cam.up * (kKickShake * k * std::sin(time_ * 70.f));
            cam.fovDegrees += kKickWiden * k;
        }
        return cam;
    }
    // Far enough back that the turning bike stays between the garage's
    // paging buttons, and aimed a little aside so it sits in their middle.
    const GameObject* bike = showcase(scene);
    const Vec3 target = bike ? bike->transform().position() + Vec3{0, 0.55f, 0} : Vec3{0, 0.5f, 0};
    cam.eye = target + Vec3{4.1f, 2.3f, 5.6f};
    cam.forward = glm::normalize(target + kShowcaseAim - cam.eye);
    cam.fovDegrees = 45.f;
    return cam;
}

void WorldRenderer::draw(Engine& engine, PixelSize window) {
    Scene* scene = engine.scene();
    if (!scene || window.w <= 0 || window.h <= 0) return;
    time_ = static_cast<float>(engine.time().realtimeSinceStartup);
    const QualityLook q = qualityLook(engine.quality());
    textures_.setTrilinear(q.trilinear);
    const PixelSize size = target_.begin(window, q.renderScale, q.samples);
    const PlacedBodies between(bodies_, *scene, engine.time());  // moving bodies between physics steps
    const Camera cam = cameraFor(*scene);
    eye_ = cam.eye;
    occlusion_.aim(*scene, cam.eye);
    collectBikes(*scene);
    const Lighting light = lightingFor(engine, cam, q);
    // The clear paints the sky below its dome; the sky goes first, and
    // the world over it.
    const Vec3 below = skyBelowDome(light.fogColor);
    glViewport(0, 0, size.w, size.h);
    glClearColor(below.r, below.g, below.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const float aspect = static_cast<float>(size.w) / static_cast<float>(size.h);
    const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(cam.fovDegrees), aspect, 0.1f, q.drawDistance + 60.f);
    const glm::mat4 view = glm::lookAtLH(cam.eye, cam.eye + cam.forward, cam.up);
    night_ = light.night;
    nightLights_ = light.lights;

    const glm::mat4 viewProj = proj * view;
    frustum_ = frustumOf(viewProj);
    drawSky(engine, view, proj, light);
    world_.beginFrame(light, viewProj);
    boundTexture_ = 0;
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    culling_ = 0;
    glDisable(GL_BLEND);
    // Opaque things nearest first, so the depth test turns away the pixels
    // they hide before those are shaded.
    cullClosed_ = true;
    drawWheels(false);
    drawObjects(*scene, false, q);
    cullClosed_ = false;
    cullBackFaces(false, {});
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawSkids(*scene);
    drawObjects(*scene, true, q);
    drawWheels(true);
    drawVehicleEffects(q.shadows, cam);
    drawDust(*scene, cam);
    if (night_) drawLampGlows(*scene, cam);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    target_.finish(window);
    meshes_.endFrame();
}

void WorldRenderer::collectObjects(const Scene& scene, bool transparent, const QualityLook& q) {
    const float drawDistance = q.drawDistance;
    visible_.clear();
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        auto* r = o->getComponent<Renderer>();
        if (!r || !r->enabled()) continue;
        const Material* m = r->materials.empty() ? nullptr : r->materials.front();
        const glm::mat4 model = modelMatrix(*o);
        if (!r->meshData) {
            const Vec3 at = o->transform().position();
            const float reach = glm::length(Vec3(model[0]) + Vec3(model[1]) + Vec3(model[2]));
            if (glm::length(at - eye_) - reach > drawDistance) continue;
        }
        const GpuMesh& mesh = r->meshData ? meshes_.of(r->meshData) : meshes_.named(r->mesh.empty() ? "box" : r->mesh);
        const auto [centre, extent] = worldBox(mesh, model);
        const float fade = occlusion_.fadeOf(*o, model, mesh.lo, mesh.hi, centre, extent);
        const bool clear = (m && m->color.a < 0.99f) || fade < 1.f;
        if (clear != transparent) continue;
        const float radius = glm::length(extent);
        bool inside = true;
        for (const glm::vec4& p : frustum_) inside = inside && glm::dot(Vec3(p), centre) + p.w >= -radius;
        if (!inside) continue;
        const Vec3 closest = glm::clamp(eye_, centre - extent, centre + extent);
        const float nearest = glm::length(closest - eye_);
        visible_.push_back({&mesh, m, model, nearest, underlay(extent), nearest > q.plainBeyond,
                            night_ && withinNightLights(centre, extent), fade});
    }
}

void WorldRenderer::drawObjects(const Scene& scene, bool transparent, const QualityLook& q) {
    collectObjects(scene, transparent, q);
    // Blended objects keep the scene's order; the opaque ones go nearest
    // first, ground-sized slabs last.
    if (!transparent)
        std::stable_sort(visible_.begin(), visible_.end(), [](const Visible& a, const Visible& b) {
            return a.underlay != b.underlay ? b.underlay : a.nearest < b.nearest;
        });
    for (const Visible& v : visible_) {
        const unsigned features = (v.plain ? WorldShader::kPlain : 0u) | (v.nightLit ? WorldShader::kNightLights : 0u) |
                                  (v.underlay ? WorldShader::kGroundSlab : 0u);
        if (v.material && v.material->color.a < 0.99f && v.fade >= 1.f) {
            // A see-through paint (the ghost): one pass, flat and unlit,
            // added to what is behind it.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            drawMesh(*v.mesh, v.model, v.material, features | WorldShader::kPlain | WorldShader::kUnlit);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else if (v.fade >= 1.f) {
            drawMesh(*v.mesh, v.model, v.material, features);
        } else {
            drawSeeThrough(*v.mesh, v.model, v.material, features, v.fade);
        }
    }
}

// See-through, only its nearest surface: its depth first, then its colour
// over the bike behind it. Drawn in the blended pass.
void WorldRenderer::drawSeeThrough(const GpuMesh& mesh, const glm::mat4& model, const Material* material,
                                   unsigned features, float fade) {
    Material seeThrough = material ? *material : Material{};
    seeThrough.color.a *= fade;
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    drawMesh(mesh, model, &seeThrough, features);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    drawMesh(mesh, model, &seeThrough, features);
    glDepthMask(GL_FALSE);
}

// The mesh's box in the world: its centre moved, its half sizes spread
// over the axes by the absolute rotation and scale.
std::pair<Vec3, Vec3> worldBox(const GpuMesh& mesh, const glm::mat4& model) {
    const Vec3 centre = Vec3(model * glm::vec4((mesh.lo + mesh.hi) * 0.5f, 1.f));
    const Vec3 half = (mesh.hi - mesh.lo) * 0.5f;
    return {centre, glm::abs(Vec3(model[0])) * half.x + glm::abs(Vec3(model[1])) * half.y +
                        glm::abs(Vec3(model[2])) * half.z};
}

void WorldRenderer::drawMesh(const GpuMesh& mesh, const glm::mat4& model, const Material* m, unsigned features) {
    const GlTexture& tex = textures_.get(m ? m->texture : std::string());
    if (mesh.worldUv) features |= WorldShader::kWorldUv;
    if (tex.glow == 1 && night_) features &= ~unsigned(WorldShader::kPlain);  // lit windows keep their pattern at night
    if (tex.glow == 2) features |= WorldShader::kUnlit;
    else if (tex.glow == 1 && !(features & WorldShader::kUnlit)) features |= WorldShader::kGlowUntinted;
    if (!night_ || (features & WorldShader::kUnlit)) features &= ~unsigned(WorldShader::kNightLights);
    const WorldProgram* p = world_.use(features);
    if (!p) return;
    cullBackFaces(mesh.closed && cullClosed_, model);
    if (features & WorldShader::kPlain) glUniform4fv(p->average, 1, glm::value_ptr(tex.average));
    if (tex.id != boundTexture_) {
        glBindTexture(GL_TEXTURE_2D, tex.id);
        boundTexture_ = tex.id;
    }
    const Vec4 color = m ? m->color : Vec4{1.f};
    const Vec2 offset = m ? m->textureOffset("_MainTex") : Vec2{0.f};
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, glm::value_ptr(normal));
    glUniform4fv(p->color, 1, glm::value_ptr(color));
    glUniform2f(p->texOffset, offset.x, offset.y);
    glUniform1f(p->tile, tex.tileMetres);
    mesh.draw();
}

// The view's x, y, z are a left-handed frame, where a solid's outward
// faces wind clockwise on screen; a mirroring placement turns them round.
void WorldRenderer::cullBackFaces(bool on, const glm::mat4& model) {
    const int want = !on ? 0 : glm::determinant(glm::mat3(model)) > 0.f ? 1 : 2;
    if (want == culling_) return;
    if (want == 0) glDisable(GL_CULL_FACE);
    else {
        if (culling_ == 0) glEnable(GL_CULL_FACE);
        glFrontFace(want == 1 ? GL_CW : GL_CCW);
    }
    culling_ = want;
}

void WorldRenderer::drawShape(const std::string& name, const glm::mat4& model, Vec4 color, bool unlit, bool radial) {
    Material m;
    m.color = color;
    m.color.a *= occlusion_.fadeAt(Vec3(model[3]));  // a rival's lamps in the way of the bike
    drawMesh(meshes_.named(name), model, &m,
             (unlit ? WorldShader::kUnlit : WorldShader::kNightLights) | (radial ? WorldShader::kRadial : 0u));
}

}  // namespace dl::fe
