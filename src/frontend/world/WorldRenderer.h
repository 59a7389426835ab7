#pragma once
// Draws the loaded scene's 3D world: the sky, every active object with a
// Renderer (its own geometry or a named shape, its material's colour,
// texture and scrolling offset), the vehicles' wheels, skid marks, dust,
// shadow blobs and the nitro flame, from the race camera or the menu's fixed one.
// At night the street lamps and the vehicles' headlights light the world.
// The graphics quality picks render scale, multisampling, draw distance,
// fog, how far off the shading turns plain, and shadows.

#include <array>
#include <string>
#include <vector>

#include "frontend/world/BodyPoses.h"
#include "frontend/world/GpuMesh.h"
#include "frontend/world/Occlusion.h"
#include "frontend/gl/RenderTarget.h"
#include "frontend/world/Sky.h"
#include "frontend/content/Textures.h"
#include "frontend/gl/Window.h"
#include "frontend/world/WorldBatch.h"
#include "frontend/world/WorldShader.h"

namespace dl {
class Engine;
class Scene;
class GameObject;
class VehicleController;
struct Material;
}  // namespace dl

namespace dl::fe {

struct Camera {
    Vec3 eye{0.f}, forward = kForward, up = kUp;
    float fovDegrees = 60.f;
};

struct QualityLook {
    float renderScale = 1.f;
    int samples = 0;
    float drawDistance = 700.f;
    bool shadows = true;
    float fogStart = 0.3f;       // share of the draw distance where the fog begins
    float plainBeyond = 1e9f;    // metres beyond which things are shaded without their texture
    bool trilinear = false;      // textures blend two mip levels
};
QualityLook qualityLook(int level);  // 0 "Too Low" to 4 "Ultra"
// A mesh's box in the world under `model`: its centre and half sizes.
std::pair<Vec3, Vec3> worldBox(const GpuMesh& mesh, const glm::mat4& model);

// A bike of the scene that is drawn this frame, with the garage index of its look.
struct DrawnBike {
    const GameObject* object;
    const VehicleController* controller;  // none on the garage's showcase
    int index;
    const Material* seeThrough = nullptr;  // a see-through paint (the ghost): no light, no shadow
    float fade = 1.f;                      // below 1: in the way of the player's bike (see Occlusion)
};

class WorldRenderer {
public:
    bool init(std::string& error);
    void draw(Engine& engine, PixelSize target);
    // Lets go of every GL object (see GlDrop); init() builds the shaders
    // again, and meshes, textures and the render target come back as drawn.
    void dropGl(GlDrop how);
    // Drops the textures and meshes, which come back as they are drawn;
    // returns how many went.
    std::size_t trimCaches();

private:
    Camera cameraFor(const Scene& scene);
    Lighting lightingFor(const Engine& engine, const Camera& cam, const QualityLook& q) const;
    NightLights nightLightsFor(const Scene& scene, const Camera& cam) const;
    void drawSky(const Engine& engine, const glm::mat4& view, const glm::mat4& proj, const Lighting& l);
    // An object of the pass being drawn that is inside the view.
    struct Visible {
        const GpuMesh* mesh;
        const Material* material;
        glm::mat4 model;
        float nearest;  // metres from the eye to the object's box
        bool underlay;  // a ground-sized slab everything else stands on
        bool plain;     // far enough off to shade without its texture
        bool nightLit;  // within reach of a lamp or headlight
        float fade;     // below 1: in the way of the player's bike, drawn see-through
    };
    bool withinNightLights(Vec3 centre, Vec3 extent) const;
    void collectObjects(const Scene& scene, bool transparent, const QualityLook& q);
    void drawObjects(const Scene& scene, bool transparent, const QualityLook& q);
    // The bikes' wheels: in the opaque pass those of bikes drawn solid, in
    // the blended one the ghost's and those of a bike in the way.
    void drawWheels(bool blended);
    // The frame's drawn bikes (bikes_), each with its fade.
    void collectBikes(const Scene& scene);
    void drawSeeThrough(const GpuMesh& mesh, const glm::mat4& model, const Material* material, unsigned features,
                        float fade);
    // Blended, after the world: shadow blobs, nitro flames, and the glow of lamps at night.
    void drawVehicleEffects(bool shadows, const Camera& cam);
    void drawLampGlows(const Scene& scene, const Camera& cam);
    void drawGlow(Vec3 at, float size, Vec4 color, const Camera& cam);
    void drawSkids(Scene& scene);
    void drawDust(Scene& scene, const Camera& cam);
    // Draws with the shader variant of these features and what the mesh and
    // texture add; the night lights only at night and on what is not unlit.
    void drawMesh(const GpuMesh& mesh, const glm::mat4& model, const Material* material,
                  unsigned features = WorldShader::kNightLights);
    void drawShape(const std::string& name, const glm::mat4& model, Vec4 color, bool unlit, bool radial);
    // Back faces of a closed mesh under `model` go undrawn while `on`.
    void cullBackFaces(bool on, const glm::mat4& model);

    WorldShader world_;
    SkyShader sky_;
    MeshCache meshes_;
    WorldBatch wheelBatch_;  // the solid bikes' wheels, one draw
    TextureCache textures_;
    RenderTarget target_;
    std::vector<Visible> visible_;
    std::vector<DrawnBike> bikes_;
    std::array<glm::vec4, 6> frustum_{};  // planes, inside where dot(p, (x, 1)) >= 0
    GLuint boundTexture_ = 0;
    bool cullClosed_ = false;  // the opaque pass: closed meshes show only their front faces
    int culling_ = 0;          // face culling now: 0 off, 1 front faces clockwise, 2 anticlockwise
    Vec3 eye_{0.f};
    float time_ = 0.f;
    bool night_ = false;
    NightLights nightLights_;
    BodyPoses bodies_;
    Occlusion occlusion_;
    // The camera's kick as the followed bike's nitro fires.
    const GameObject* kickTarget_ = nullptr;
    bool nitroWas_ = false;
    float kickSince_ = -1.f;
};

// An object's placement in the world, scale included.
glm::mat4 modelMatrix(const GameObject& o);


}  // namespace dl::fe
