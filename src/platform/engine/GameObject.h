#pragma once
// A scene object: name, tag, layer, transform, parent and children, an
// active flag and components. It is active in the hierarchy when it and all
// its parents are active.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace dl {

class Scene;

class GameObject {
public:
    GameObject(Scene& scene, ObjectId id, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    ObjectId id() const { return id_; }
    Scene& scene() const { return scene_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);  // tag lookups cached by scene version see the change
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents, keeping the world placement when `keepWorld`.
    void setParent(GameObject* parent, bool keepWorld = true);
    GameObject* findChild(std::string_view name) const;

    bool activeSelf() const { return active_; }
    // Kept up to date by setActive, setParent and destroy, so reading it is free.
    bool activeInHierarchy() const { return inHierarchy_; }
    // Switching on runs the creation hook of components not yet created.
    void setActive(bool on);

    bool destroyed() const { return destroyed_; }

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren() const {
        if (T* t = getComponent<T>()) return t;
        for (GameObject* ch : children_)
            if (T* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    Component* getComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    void attach(std::unique_ptr<Component> c);
    // Recomputes activeInHierarchy for this object and everything below it.
    void refreshActive();

    Scene& scene_;
    ObjectId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool destroyed_ = false;
    // Active, not destroyed, and so is every parent.
    bool inHierarchy_ = true;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Switches `o` on or off; nothing when there is no object (a scene's
// field left unset).
inline void setActive(GameObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace dl
