#pragma once
// The inspector: every component lists its fields by name, plain values
// (read and write) and references to scene objects, components and
// materials (read only). The automation driver and debugging tools walk
// these lists; nothing in the game's own logic does.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/Math.h"

namespace dl {

class GameObject;
class Component;
struct Material;

struct ObjectRef { GameObject* object; };
struct ComponentRef { Component* component; };
struct MaterialRef { Material* material; };
struct ObjectList { std::vector<GameObject*> items; };
struct ComponentList { std::vector<Component*> items; };
// A float read and written through the owner (a slider's value tells its binding).
struct FloatProperty {
    std::function<float()> get;
    std::function<void(float)> set;
};

using FieldValue = std::variant<std::int32_t*, float*, bool*, std::string*, Vec2*, Vec3*,
                                std::vector<std::int32_t>*, ObjectRef, ComponentRef, MaterialRef,
                                ObjectList, ComponentList, FloatProperty>;

struct Field {
    std::string name;
    FieldValue value;
};

class Fields {
public:
    void operator()(std::string_view name, std::int32_t& v) { add(name, &v); }
    void operator()(std::string_view name, float& v) { add(name, &v); }
    void operator()(std::string_view name, bool& v) { add(name, &v); }
    void operator()(std::string_view name, std::string& v) { add(name, &v); }
    void operator()(std::string_view name, Vec2& v) { add(name, &v); }
    void operator()(std::string_view name, Vec3& v) { add(name, &v); }
    void operator()(std::string_view name, std::vector<std::int32_t>& v) { add(name, &v); }
    void operator()(std::string_view name, GameObject* v) { add(name, ObjectRef{v}); }
    void operator()(std::string_view name, Material* v) { add(name, MaterialRef{v}); }
    void operator()(std::string_view name, FloatProperty p) { add(name, std::move(p)); }
    void operator()(std::string_view name, const std::vector<GameObject*>& v) {
        add(name, ObjectList{v});
    }
    template <class T>
        requires(!std::is_same_v<T, GameObject> && !std::is_same_v<T, Material> &&
                 std::is_base_of_v<Component, T>)
    void operator()(std::string_view name, T* v) {
        add(name, ComponentRef{v});
    }
    template <class T>
        requires(!std::is_same_v<T, GameObject> && !std::is_same_v<T, Material> &&
                 std::is_base_of_v<Component, T>)
    void operator()(std::string_view name, const std::vector<T*>& v) {
        add(name, ComponentList{std::vector<Component*>(v.begin(), v.end())});
    }

    const std::vector<Field>& list() const { return fields_; }
    const Field* find(std::string_view name) const {
        for (const Field& f : fields_)
            if (f.name == name) return &f;
        return nullptr;
    }

private:
    void add(std::string_view name, FieldValue v) { fields_.push_back({std::string(name), v}); }
    std::vector<Field> fields_;
};

}  // namespace dl
