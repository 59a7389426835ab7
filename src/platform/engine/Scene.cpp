/*
 * Holds a scene's objects and materials and drives its components through creation, start,
 * per-frame hooks, delayed calls and routines. Structural changes bump one version number, which
 * runStarts and runHook compare with the version they last worked from to decide whether their
 * lists need another look. Destruction takes two steps: destroy() only marks, and
 * removeDestroyed() later frees, so raw pointers in the lists stay usable in between. Delayed
 * calls and routines hold their owner by id and look it up through component() before running.
 */
#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace dl {

Scene::Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

// Routine handles were released from their Routine objects and have no other owner here, so they
// are destroyed by hand. This body runs before the members go, so the locals of a suspended
// routine are destroyed while the components still exist.
Scene::~Scene() {
    for (RunningRoutine& r : routines_)
        if (r.handle) r.handle.destroy();
}

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, engine_.nextId(), std::move(name)));
    touch();
    // The raw pointer stays good when the vector grows, since only the unique_ptr moves and not
    // the object.
    GameObject* o = objects_.back().get();
    if (parent) o->setParent(parent, false);
    return o;
}

void Scene::destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    // Marked before the recursion, so a second call on the same object returns at once. The memory
    // stays until removeDestroyed().
    object->destroyed_ = true;
    object->refreshActive();
    anyDestroyed_ = true;
    touch();
    for (GameObject* c : object->children_) destroy(c);
}

Material* Scene::createMaterial(std::string name) {
    materials_.push_back(std::make_unique<Material>());
    materials_.back()->name = std::move(name);
    return materials_.back().get();
}

Material* Scene::findMaterial(std::string_view name) const {
    for (const auto& m : materials_)
        if (m->name == name) return m.get();
    return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->tag() == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->tag() == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

namespace {
// First active match in scene order, otherwise the first inactive one. With an inactive match A
// followed by an active match B the result is B; with A alone it is A. Objects marked destroyed
// are passed over even though they are still in the list.
template <class Pred>
GameObject* activeFirst(const std::vector<std::unique_ptr<GameObject>>& objects, Pred pred) {
    GameObject* any = nullptr;
    for (const auto& o : objects) {
        if (o->destroyed() || !pred(*o)) continue;
        if (o->activeInHierarchy()) return o.get();
        if (!any) any = o.get();
    }
    return any;
}
}  // namespace

GameObject* Scene::findById(ObjectId id) const {
    for (const auto& o : objects_)
        if (o->id() == id) return o.get();
    return nullptr;
}

GameObject* Scene::findByName(std::string_view name) const {
    return activeFirst(objects_, [&](const GameObject& o) { return o.name() == name; });
}

GameObject* Scene::findByTagAny(std::string_view tag) const {
    return activeFirst(objects_, [&](const GameObject& o) { return o.tag() == tag; });
}

Component* Scene::findComponentByType(std::string_view typeName) const {
    GameObject* o = activeFirst(
        objects_, [&](const GameObject& g) { return g.getComponent(typeName) != nullptr; });
    return o ? o->getComponent(typeName) : nullptr;
}

// An owner counts as gone as soon as its object is marked, before it is freed; delayed calls and
// routines rely on this to stop at once.
Component* Scene::component(ComponentId id) const {
    auto it = byId_.find(id);
    if (it == byId_.end() || it->second->gameObject().destroyed()) return nullptr;
    return it->second;
}

void Scene::registerComponent(Component& c) {
    c.id_ = engine_.nextId();
    byId_[c.id_] = &c;
    unstarted_.push_back(&c);
    touch();
}

// --- creation and start ---

void Scene::create(Component& c) {
    if (c.created_) return;
    // Set before the hook runs, so a hook that leads back here, for example by activating its own
    // object, does not run twice.
    c.created_ = true;
    c.created();
}

void Scene::finishBuilding() {
    // Cleared first, so that objects activated from inside a created() hook are handled by
    // onBecameActive(). The loops go by index and read the size again each time because a hook may
    // add objects or components; those added at the end are reached in this same pass.
    building_ = false;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject& o = *objects_[i];
        if (!o.activeInHierarchy()) continue;
        for (std::size_t k = 0; k < o.components().size(); ++k) create(*o.components()[k]);
    }
}

// Does nothing while the scene is being built, as finishBuilding() will visit every active object
// anyway. Parents are created before their children, and a child switched off itself ends the
// descent there with its whole subtree.
void Scene::onBecameActive(GameObject& root) {
    if (building_ || !root.activeInHierarchy()) return;
    for (std::size_t k = 0; k < root.components().size(); ++k) create(*root.components()[k]);
    for (std::size_t i = 0; i < root.children().size(); ++i) {
        GameObject* child = root.children()[i];
        if (child->activeSelf()) onBecameActive(*child);
    }
}

void Scene::runStarts() {
    // Nothing can have become ready to start while the structure is unchanged.
    if (startsCheckedAt_ == version_) return;
    bool any = false;
    // start() may register further components, which grows this vector, so it is walked by index
    // and its entries are set to null rather than erased. Components added on the way are
    // considered in the same pass; those not yet created, enabled or active stay listed for a
    // later one.
    for (std::size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (!c || c->started_ || c->gameObject().destroyed()) {
            unstarted_[i] = nullptr;
            continue;
        }
        if (c->created_ && c->enabled_ && c->gameObject().activeInHierarchy()) {
            c->started_ = true;
            unstarted_[i] = nullptr;
            any = true;
            c->start();
        }
    }
    std::erase(unstarted_, nullptr);
    // The version is recorded only after a pass that started nothing. After any start it is bumped
    // instead, so the next call looks again and runHook() rebuilds its lists.
    if (any) touch();  // newly started components join the live list
    else startsCheckedAt_ = version_;
}

// --- the visited hooks ---

std::vector<Component*>& Scene::visitList(Component::HookBits hook) {
    if (hook == Component::kUpdate) return updates_;
    if (hook == Component::kLateUpdate) return lateUpdates_;
    return fixedUpdates_;
}

// Going through objects and then their components gives each list scene order. An entry can go
// stale before the next rebuild, so runHook() checks activity again.
void Scene::rebuildLive() {
    updates_.clear();
    lateUpdates_.clear();
    fixedUpdates_.clear();
    for (const auto& o : objects_) {
        if (!o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (!c->started_ || !c->enabled_) continue;
            if (c->mayHave(Component::kUpdate)) updates_.push_back(c.get());
            if (c->mayHave(Component::kLateUpdate)) lateUpdates_.push_back(c.get());
            if (c->mayHave(Component::kFixedUpdate)) fixedUpdates_.push_back(c.get());
        }
    }
    liveVersion_ = version_;
}

void Scene::runHook(Component::HookBits hook) {
    if (liveVersion_ != version_) rebuildLive();
    // The list is not rebuilt during the pass even if a hook changes the version; the next
    // runHook() call sees the change.
    std::vector<Component*>& list = visitList(hook);
    // Components made live during the pass wait for the next one; those
    // switched off during it are skipped.
    const std::size_t n = list.size();
    bool lost = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component& c = *list[i];
        if (!c.enabled() || !c.gameObject().activeInHierarchy()) continue;
        if (hook == Component::kUpdate) c.update();
        else if (hook == Component::kLateUpdate) c.lateUpdate();
        else c.fixedUpdate();
        lost = lost || !c.mayHave(hook);
    }
    // Those whose hook turned out to be the base's empty one are not visited again.
    if (lost) std::erase_if(list, [hook](const Component* c) { return !c->mayHave(hook); });
}

// --- delayed calls ---

void Scene::schedule(Component& c, std::string_view op, float delay) {
    if (!findOperation(c.operations(), op)) {
        engine_.log().warning("Invoke: " + std::string(c.typeName()) + " has no operation \"" +
                              std::string(op) + "\"");
        return;
    }
    // The operation is kept by name and found again when due. At time 10 with a delay of 2.5 the
    // call is due at 12.5.
    invokes_.push_back({engine_.time().time + static_cast<double>(delay), invokeSeq_++, c.id(),
                        std::string(op)});
}

void Scene::cancelInvokes(ComponentId id) {
    std::erase_if(invokes_, [&](const PendingInvoke& p) { return p.owner == id; });
}

void Scene::runDueInvokes(double now) {
    // Calls made while these run wait for the next frame.
    std::vector<PendingInvoke> due;
    // Calls still to come move to the front and due ones to the back. At 5.0, calls due at 4.9,
    // 5.0 and 5.2 leave only 5.2 in invokes_. The due ones are moved out before any runs, since an
    // operation may call schedule() and grow invokes_.
    auto split = std::stable_partition(invokes_.begin(), invokes_.end(),
                                       [&](const PendingInvoke& p) { return p.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(invokes_.end()));
    invokes_.erase(split, invokes_.end());
    std::sort(due.begin(), due.end(), [](const PendingInvoke& a, const PendingInvoke& b) {
        // Calls due at the same moment run in the order they were scheduled.
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (const PendingInvoke& p : due) {
        // Looked up just before each call, because an earlier one in this batch may have destroyed
        // the owner.
        Component* c = component(p.owner);
        if (!c) continue;  // its owner is gone: the call is dropped
        if (const Operation* o = findOperation(c->operations(), p.op)) o->invoke(*c, 0.0);
    }
}

// --- routines ---

void Scene::startRoutine(Component& c, Routine r) {
    // Ownership passes from the Routine to this function and then to routines_. A routine that
    // finishes without waiting is destroyed here and never listed.
    Routine::Handle h = r.release();
    if (!h) return;
    h.resume();
    if (h.done()) {
        h.destroy();
        return;
    }
    // Listed only after the first resume, as the body may itself start routines; back() is then
    // sure to be this one.
    routines_.push_back({c.id(), h});
    settle(routines_.back(), engine_.time().time);
}

// Turns a newly made wait into a resume point, once per wait. Seconds become a due time; NextFrame
// stores the current frame count, so a wait made in frame 100 is over when the count reaches 101.
// An end-of-frame wait needs no number.
void Scene::settle(RunningRoutine& r, double now) {
    auto& p = r.handle.promise();
    if (!p.fresh) return;
    p.fresh = false;
    if (p.wait == WaitKind::Seconds) p.resumeAt = now + static_cast<double>(p.seconds);
    // A routine asking for the next frame resumes no earlier than the next frame.
    if (p.wait == WaitKind::NextFrame) p.resumeAt = static_cast<double>(engine_.time().frameCount);
}

void Scene::resumeRoutines(double now, WaitKind stage) {
    // Routines started during the pass are not resumed in it. They may also reallocate routines_,
    // so entries are reached by index and the handle is copied before resuming.
    const std::size_t n = routines_.size();
    const double frame = static_cast<double>(engine_.time().frameCount);
    for (std::size_t i = 0; i < n; ++i) {
        Routine::Handle h = routines_[i].handle;
        if (!h || h.done()) continue;
        if (!component(routines_[i].owner)) continue;  // dropped in removeDestroyed
        const auto& p = h.promise();
        bool ready = false;
        // The end-of-frame stage resumes only end-of-frame waits; any other stage serves the timed
        // and next-frame ones.
        if (stage == WaitKind::EndOfFrame) ready = p.wait == WaitKind::EndOfFrame;
        else if (p.wait == WaitKind::Seconds) ready = now >= p.resumeAt;
        else if (p.wait == WaitKind::NextFrame) ready = frame > p.resumeAt;
        if (!ready) continue;
        h.resume();
        if (!h.done()) settle(routines_[i], now);
    }
    // Erasing waits until the loop is over, so the indices above hold.
    std::erase_if(routines_, [&](RunningRoutine& r) {
        if (r.handle.done() || !component(r.owner)) {
            r.handle.destroy();
            return true;
        }
        return false;
    });
}

void Scene::removeDestroyed() {
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
    std::erase_if(routines_, [&](RunningRoutine& r) {
        if (!component(r.owner)) {
            r.handle.destroy();
            return true;
        }
        return false;
    });
    // Ids and links from surviving parents are removed while all objects are still allocated,
    // which keeps parent_ readable whatever the order of parent and child.
    for (const auto& o : objects_) {
        if (!o->destroyed_) continue;
        for (const auto& c : o->components_) byId_.erase(c->id());
        if (o->parent_ && !o->parent_->destroyed_) {
            auto& sib = o->parent_->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), o.get()), sib.end());
        }
    }
    // Must come before the objects are freed, since it reads each component's object.
    std::erase_if(unstarted_, [](Component* c) { return c->gameObject().destroyed(); });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
    touch();
}

}  // namespace dl
