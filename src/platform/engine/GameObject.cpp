/*
 * Keeps the object tree and the cached active-in-hierarchy flag in step. setActive and setParent
 * change their own state first, refresh the flag down the subtree, touch the scene, and last tell
 * the scene if the object went from inactive to active. A new component is registered with the
 * scene before any such notice.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Scene.h"

namespace dl {

GameObject::GameObject(Scene& scene, ObjectId id, std::string name)
    : scene_(scene), id_(id), name_(std::move(name)), transform_(*this) {}

void GameObject::refreshActive() {
    const bool now = active_ && !destroyed_ && (!parent_ || parent_->inHierarchy_);
    // A subtree whose answer stays the same has nothing below to change.
    if (now == inHierarchy_) return;
    // Stored before the loop because each child reads its parent's flag.
    inHierarchy_ = now;
    for (GameObject* c : children_) c->refreshActive();
}

void GameObject::setTag(std::string t) {
    if (t == tag_) return;
    tag_ = std::move(t);
    scene_.touch();
}

void GameObject::setActive(bool on) {
    if (active_ == on || destroyed_) return;
    const bool was = activeInHierarchy();
    active_ = on;
    refreshActive();
    scene_.touch();
    if (!was && activeInHierarchy()) scene_.onBecameActive(*this);
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    // Read before the parent changes, so the placement held under the old parent can be restored
    // below. Scale is not carried over.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    const bool was = activeInHierarchy();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    refreshActive();
    scene_.touch();
    if (keepWorld) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
    }
    // Comes after the placement is restored, so whatever the scene runs here finds the object in
    // its final place.
    if (!was && activeInHierarchy()) scene_.onBecameActive(*this);
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (GameObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    // Stays valid after the move: the vector takes over the pointer, and the component itself does
    // not move.
    Component& ref = *c;
    components_.push_back(std::move(c));
    scene_.registerComponent(ref);
    // Added at run time to an active object: created at once.
    if (!scene_.building() && activeInHierarchy()) scene_.onBecameActive(*this);
}

}  // namespace dl
