#pragma once
// Paths into the loaded scene, as the automation driver names values:
// `Component.field...`, `@ObjectName...` or `#Tag...`, then fields, object
// segments (name, tag, active, position, text, ...) and array indices.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "platform/engine/Engine.h"

namespace dl::driver {

struct ObjectSegment { GameObject* object; std::string segment; };
struct ComponentEnabled { Component* component; };
struct Length { std::size_t n; };
struct IntElement { std::vector<std::int32_t>* list; std::size_t i; };

// What a path reaches.
using Node = std::variant<std::monostate, GameObject*, Component*, Material*, ObjectList,
                          ComponentList, FieldValue, ObjectSegment, ComponentEnabled, Length,
                          IntElement>;

struct Resolved {
    Node node;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

Resolved resolve(Engine& engine, const std::string& path);
nlohmann::json toJson(const Node& node);
// Writes `value` at the node; an error text on failure, empty on success.
std::string assign(const Node& node, const nlohmann::json& value, const std::string& path);
// The object a node stands for (an object, or a component's object).
GameObject* objectOf(const Node& node);
nlohmann::json describe(const GameObject* o);

// Whether a JSON number fits what the game stores: a whole number of 32
// bits (held signed or unsigned), or a float's finite range. Anything past
// them is refused rather than wrapped or converted out of range.
bool isInt32(const nlohmann::json& v);
bool isFloat(const nlohmann::json& v);

}  // namespace dl::driver
