#pragma once
// The Java classes the desktop bridge knows, as tables: static fields,
// constructors, methods and static methods, each method with the kinds of
// argument it takes. Only the bridge and the class code include this.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/share/JavaBridge.h"

namespace dl {

namespace java {

using Args = std::span<const JavaValue>;
// `self` is null for constructors and static methods.
using Method = JavaValue (*)(JavaBridge& bridge, JavaInstance* self, Args args);

struct MethodDef {
    std::string_view name;
    // One letter per argument: 'S' a string, 'O' an object, '*' anything.
    std::string_view params;
    Method run;
};

struct FieldDef {
    std::string_view name;
    std::string_view value;  // the desktop classes' static fields are all strings
};

struct ClassDef {
    std::string_view name;
    std::span<const FieldDef> statics;
    std::span<const MethodDef> constructors;  // empty: no public constructor
    std::span<const MethodDef> methods;
    std::span<const MethodDef> staticMethods;
};

const ClassDef* findClass(std::string_view name);
extern const ClassDef kActivity;

}  // namespace java

struct JavaInstance : std::enable_shared_from_this<JavaInstance> {
    explicit JavaInstance(const java::ClassDef& c) : cls(&c) {}
    const java::ClassDef* cls;
    std::map<std::string, JavaValue, std::less<>> slots;
};

}  // namespace dl
