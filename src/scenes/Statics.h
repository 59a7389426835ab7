#pragma once
// The fields tools have always read by `Class.field` whether or not such a
// component is loaded: the engine's race outcome under their old names.

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace dl {

class Engine;

struct StaticField {
    std::string_view name;
    std::variant<std::int32_t*, bool*> value;
};

std::vector<StaticField> staticFields(Engine& engine);

}  // namespace dl
