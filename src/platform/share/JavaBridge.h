#pragma once
// A small bridge in the shape of Android's Java classes, so that sharing is
// written the way the phone does it: take a class by name, read its static
// fields, make an object, call methods, reach the current activity.
//
//   JavaClass intentClass(bridge, "android.content.Intent");
//   JavaObject intent = intentClass.newObject();
//   intent.call("setAction", intentClass.getStatic("ACTION_SEND"));
//   intent.call("setType", "text/plain");
//   JavaValue chooser = intentClass.callStatic("createChooser", intent, "Share Via");
//   bridge.currentActivity().call("startActivity", chooser);
//
// On the desktop the bridge knows the few classes the game uses (DesktopClasses.cpp);
// starting a text/plain send intent offers its text through the ShareSheet.
// An unknown class, field or method, a wrong argument or a call on null is
// written to the log and answers null; nothing throws.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace dl {

class Log;
class ShareSheet;
class JavaBridge;
class JavaValue;
struct JavaInstance;  // an object's state, known to the desktop classes only
namespace java {
struct ClassDef;
}

// A reference to a Java object, or null.
class JavaObject {
public:
    JavaObject() = default;
    JavaObject(JavaBridge* bridge, std::shared_ptr<JavaInstance> self);

    bool isNull() const { return !self_; }
    std::string_view className() const;
    JavaInstance* instance() const { return self_.get(); }

    template <class... Args>
    JavaValue call(std::string_view method, Args&&... args) const;
    JavaValue callWith(std::string_view method, const std::vector<JavaValue>& args) const;

private:
    JavaBridge* bridge_ = nullptr;
    std::shared_ptr<JavaInstance> self_;
};

// What passes through the bridge: null, a string, or an object.
class JavaValue {
public:
    JavaValue() = default;
    JavaValue(const char* text) {
        if (text) value_ = std::string(text);
    }
    JavaValue(std::string text) : value_(std::move(text)) {}
    JavaValue(std::string_view text) : value_(std::string(text)) {}
    JavaValue(JavaObject object) {
        if (!object.isNull()) value_ = std::move(object);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    const std::string* text() const { return std::get_if<std::string>(&value_); }
    JavaObject object() const;
    // "null", "String" or the object's class, for log lines.
    std::string typeName() const;

private:
    std::variant<std::monostate, std::string, JavaObject> value_;
};

class JavaClass {
public:
    // Looks the class up; an unknown one is logged, and everything asked of it answers null.
    JavaClass(JavaBridge& bridge, std::string name);

    bool found() const { return def_ != nullptr; }
    const std::string& name() const { return name_; }

    JavaValue getStatic(std::string_view field) const;
    template <class... Args>
    JavaObject newObject(Args&&... args) const {
        return newObjectWith({JavaValue(std::forward<Args>(args))...});
    }
    template <class... Args>
    JavaValue callStatic(std::string_view method, Args&&... args) const {
        return callStaticWith(method, {JavaValue(std::forward<Args>(args))...});
    }
    JavaObject newObjectWith(const std::vector<JavaValue>& args) const;
    JavaValue callStaticWith(std::string_view method, const std::vector<JavaValue>& args) const;

private:
    JavaBridge& bridge_;
    std::string name_;
    const java::ClassDef* def_ = nullptr;
};

class JavaBridge {
public:
    // Without a share sheet the bridge makes its own, with no clipboard.
    JavaBridge(Log& log, std::shared_ptr<ShareSheet> shareSheet);
    JavaBridge(const JavaBridge&) = delete;
    JavaBridge& operator=(const JavaBridge&) = delete;

    // The game's activity: the object that starts intents.
    JavaObject currentActivity();

    Log& log() { return log_; }
    ShareSheet& shareSheet() { return *shareSheet_; }

private:
    Log& log_;
    std::shared_ptr<ShareSheet> shareSheet_;
    JavaObject activity_;
};

template <class... Args>
JavaValue JavaObject::call(std::string_view method, Args&&... args) const {
    return callWith(method, {JavaValue(std::forward<Args>(args))...});
}

}  // namespace dl
