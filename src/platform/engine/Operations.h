#pragma once
// Operations a component offers by name: button handlers, delayed calls
// ("functhree" in 0.2 s) and the driver's `call`. Each component class keeps
// its operations in one table beside the class, built with `op<&Class::method>`.

#include <span>
#include <string_view>

namespace dl {

class Component;

enum class OpArg { None, Int, Float };

struct Operation {
    std::string_view name;
    OpArg arg;
    void (*invoke)(Component&, double arg);
};

namespace detail {
template <class M> struct MethodTraits;
template <class C> struct MethodTraits<void (C::*)()> {
    using Class = C;
    static constexpr OpArg arg = OpArg::None;
};
template <class C> struct MethodTraits<void (C::*)(int)> {
    using Class = C;
    static constexpr OpArg arg = OpArg::Int;
};
template <class C> struct MethodTraits<void (C::*)(float)> {
    using Class = C;
    static constexpr OpArg arg = OpArg::Float;
};
}  // namespace detail

template <auto Method>
constexpr Operation op(std::string_view name) {
    using Traits = detail::MethodTraits<decltype(Method)>;
    return Operation{name, Traits::arg, [](Component& c, double a) {
                         auto& self = static_cast<typename Traits::Class&>(c);
                         if constexpr (Traits::arg == OpArg::None) (self.*Method)();
                         else if constexpr (Traits::arg == OpArg::Int) (self.*Method)(static_cast<int>(a));
                         else (self.*Method)(static_cast<float>(a));
                     }};
}

using Operations = std::span<const Operation>;

inline const Operation* findOperation(Operations ops, std::string_view name) {
    for (const Operation& o : ops)
        if (o.name == name) return &o;
    return nullptr;
}

}  // namespace dl
