/*
 * Turns calls made by name into runs of the functions listed in the class tables. A JavaClass
 * finds its table once, when made; constructors, static methods and object methods then all go
 * through one dispatch, which matches name and arguments before anything runs. Objects carry a
 * plain pointer to their bridge, so the bridge must outlive every call made on them.
 */
#include "platform/share/JavaBridge.h"

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/share/DesktopClasses.h"
#include "platform/share/ShareSheet.h"

namespace dl {
namespace {

// The counts must match first, which also keeps the indexing in range. '*' has no test and so
// admits null: "S*" takes ("k", null) but not (null, "k") or ("k").
bool takes(std::string_view params, const std::vector<JavaValue>& args) {
    if (params.size() != args.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (params[i] == 'S' && !args[i].text()) return false;
        if (params[i] == 'O' && args[i].object().isNull()) return false;
    }
    return true;
}

std::string typeList(const std::vector<JavaValue>& args) {
    std::string out;
    for (const JavaValue& a : args) out += (out.empty() ? "" : ", ") + a.typeName();
    return out;
}

// Runs the entry of `table` called `name` that takes `args`; logs and
// answers null when there is none.
JavaValue dispatch(JavaBridge& bridge, const java::ClassDef& cls, std::span<const java::MethodDef> table,
                   std::string_view kind, std::string_view name, JavaInstance* self,
                   const std::vector<JavaValue>& args) {
    // Tells a wrong argument list from an unknown name in the log. The search goes on after a
    // mismatch, so a table may list one name with several argument lists.
    bool named = false;
    for (const java::MethodDef& m : table) {
        if (m.name != name) continue;
        named = true;
        if (takes(m.params, args)) return m.run(bridge, self, args);
    }
    bridge.log().warning(named ? fmt::format("Java bridge: {}.{} does not take ({}).", cls.name, name, typeList(args))
                               : fmt::format("Java bridge: {} has no {} \"{}\".", cls.name, kind, name));
    return {};
}

}  // namespace

// --- objects and values ---

JavaObject::JavaObject(JavaBridge* bridge, std::shared_ptr<JavaInstance> self)
    : bridge_(bridge), self_(std::move(self)) {}

std::string_view JavaObject::className() const { return self_ ? self_->cls->name : std::string_view{}; }

JavaValue JavaObject::callWith(std::string_view method, const std::vector<JavaValue>& args) const {
    // A default-made object has no bridge and so no log: the call answers null silently. A failed
    // newObject returns such an object, its failure having been logged already.
    if (!bridge_) return {};
    try {
        if (!self_) {
            bridge_->log().warning(fmt::format("Java bridge: \"{}\" called on null.", method));
            return {};
        }
        return dispatch(*bridge_, *self_->cls, self_->cls->methods, "method", method, self_.get(), args);
    } catch (...) {  // out of memory
        return {};
    }
}

// Strings and null give a null object, so callers can chain on the result without testing it
// first.
JavaObject JavaValue::object() const {
    const JavaObject* o = std::get_if<JavaObject>(&value_);
    return o ? *o : JavaObject{};
}

std::string JavaValue::typeName() const {
    if (text()) return "String";
    const JavaObject o = object();
    return o.isNull() ? "null" : std::string(o.className());
}

// --- classes ---

JavaClass::JavaClass(JavaBridge& bridge, std::string name)
    : bridge_(bridge), name_(std::move(name)), def_(java::findClass(name_)) {
    // The one log line for an unknown class; later requests see the null def_ and answer null
    // quietly. The lookup reads name_, not the moved-from parameter, which relies on name_ being
    // declared before def_.
    if (!def_) bridge_.log().warning(fmt::format("Java bridge: no class \"{}\" on the desktop.", name_));
}

JavaValue JavaClass::getStatic(std::string_view field) const {
    if (!def_) return {};
    for (const java::FieldDef& f : def_->statics)
        if (f.name == field) return f.value;
    bridge_.log().warning(fmt::format("Java bridge: {} has no static field \"{}\".", name_, field));
    return {};
}

JavaObject JavaClass::newObjectWith(const std::vector<JavaValue>& args) const {
    if (!def_) return {};
    try {
        // Constructors are ordinary table entries named "<init>" and run without a self; a null
        // answer becomes a null object.
        return dispatch(bridge_, *def_, def_->constructors, "constructor", "<init>", nullptr, args).object();
    } catch (...) {
        return {};
    }
}

JavaValue JavaClass::callStaticWith(std::string_view method, const std::vector<JavaValue>& args) const {
    if (!def_) return {};
    try {
        return dispatch(bridge_, *def_, def_->staticMethods, "static method", method, nullptr, args);
    } catch (...) {
        return {};
    }
}

// --- the bridge ---

JavaBridge::JavaBridge(Log& log, std::shared_ptr<ShareSheet> shareSheet)
    : log_(log),
      shareSheet_(shareSheet ? std::move(shareSheet) : std::make_shared<ShareSheet>(log)),
      activity_(this, std::make_shared<JavaInstance>(java::kActivity)) {}

// Each caller gets a handle to the same activity instance.
JavaObject JavaBridge::currentActivity() { return activity_; }

}  // namespace dl
