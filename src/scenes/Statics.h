#pragma once
// The process-wide static fields, by `Class.field`, for tools.

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace dl {

struct StaticField {
    std::string_view name;
    std::variant<std::int32_t*, bool*> value;
};

std::span<const StaticField> staticFields();

}  // namespace dl
