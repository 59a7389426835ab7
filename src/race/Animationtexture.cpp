#include "race/Animationtexture.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"

namespace dl {

void Animationtexture::lateUpdate() {
    // The offset keeps moving while the renderer is off, so the texture
    // jumps to where it would be when the renderer comes back.
    uvOffset += Animationspeed * engine().time().deltaTime;
    auto* renderer = gameObject().getComponent<Renderer>();
    if (!renderer || !renderer->enabled() || renderer->materials.empty() || !renderer->materials[0]) return;
    renderer->materials[0]->setTextureOffset("_MainTex", uvOffset);
}

void Animationtexture::fields(Fields& f) {
    f("Animationspeed", Animationspeed);
    f("uvOffset", uvOffset);
}

}  // namespace dl
