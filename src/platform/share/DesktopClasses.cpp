// android.content.Intent and the activity, as far as sharing text needs them.

#include "platform/share/DesktopClasses.h"

#include <fmt/format.h>

#include "platform/engine/Log.h"
#include "platform/share/ShareSheet.h"

namespace dl::java {
namespace {

constexpr std::string_view kSend = "android.intent.action.SEND";
constexpr std::string_view kChooser = "android.intent.action.CHOOSER";
constexpr std::string_view kExtraText = "android.intent.extra.TEXT";
constexpr std::string_view kExtraSubject = "android.intent.extra.SUBJECT";
constexpr std::string_view kExtraIntent = "android.intent.extra.INTENT";
constexpr std::string_view kExtraTitle = "android.intent.extra.TITLE";

// Declared ahead of its definition because the functions below need its address, while the tables
// that define it need those functions.
extern const ClassDef kIntent;

// An unset slot reads as null, the same as a slot that was set to null.
JavaValue slot(const JavaInstance& o, std::string_view name) {
    auto it = o.slots.find(name);
    return it == o.slots.end() ? JavaValue{} : it->second;
}
// Null and object values give an empty string, so callers cannot tell them from an unset slot.
std::string slotText(const JavaInstance& o, std::string_view name) {
    const JavaValue v = slot(o, name);
    return v.text() ? *v.text() : std::string();
}
// The prefix keeps extras apart from the intent's own slots: putExtra("action", x) fills
// "extra:action" and leaves "action" alone.
std::string extra(std::string_view name) { return "extra:" + std::string(name); }
// shared_from_this needs an instance already owned by a shared_ptr, so instances are made with
// make_shared. The result is the same object, not a copy, which lets calls be chained.
JavaValue self(JavaBridge& b, JavaInstance* o) { return JavaObject(&b, o->shared_from_this()); }

JavaValue newIntent(JavaBridge& b, JavaInstance*, Args) {
    return JavaObject(&b, std::make_shared<JavaInstance>(kIntent));
}
JavaValue setAction(JavaBridge& b, JavaInstance* o, Args a) {
    o->slots["action"] = a[0];
    return self(b, o);
}
JavaValue setType(JavaBridge& b, JavaInstance* o, Args a) {
    o->slots["type"] = a[0];
    return self(b, o);
}
JavaValue putExtra(JavaBridge& b, JavaInstance* o, Args a) {
    // The key is dereferenced untested because the "S*" entry admits only a string there; the
    // value may be null.
    o->slots[extra(*a[0].text())] = a[1];
    return self(b, o);
}
JavaValue createChooser(JavaBridge& b, JavaInstance*, Args a) {
    auto chooser = std::make_shared<JavaInstance>(kIntent);
    chooser->slots["action"] = kChooser;
    // The chooser shares the intent it wraps, so changes made to that intent before the start
    // still count.
    chooser->slots[extra(kExtraIntent)] = a[0];
    chooser->slots[extra(kExtraTitle)] = a[1];
    return JavaObject(&b, std::move(chooser));
}

// The desktop handles one kind of intent: text/plain sent through a chooser
// or directly. Its text goes to the share sheet; anything else is logged.
JavaValue startActivity(JavaBridge& b, JavaInstance*, Args a) {
    const JavaInstance* intent = a[0].object().instance();
    // The "O" entry rules out null but lets in an object of another class, such as the activity.
    // Comparing addresses is enough, since each class has one ClassDef.
    if (intent->cls != &kIntent) {
        b.log().warning(fmt::format("Java bridge: startActivity needs an android.content.Intent, not {}.",
                                    a[0].typeName()));
        return {};
    }
    // Only one layer is unwrapped, so a chooser inside a chooser ends in the warning below. The
    // raw pointer stays valid because the chooser's slot still owns the inner intent; it is null
    // when that extra is unset or no object.
    if (slotText(*intent, "action") == kChooser) intent = slot(*intent, extra(kExtraIntent)).object().instance();
    // The class is tested again because putExtra accepts any value as the inner intent. The type
    // must match exactly: "text/html" or no type at all is refused.
    if (intent && intent->cls == &kIntent && slotText(*intent, "action") == kSend &&
        slotText(*intent, "type") == "text/plain") {
        b.shareSheet().offerText(slotText(*intent, extra(kExtraSubject)), slotText(*intent, extra(kExtraText)));
        return {};
    }
    b.log().warning(fmt::format("Java bridge: no desktop activity handles action \"{}\" of type \"{}\".",
                                intent ? slotText(*intent, "action") : "", intent ? slotText(*intent, "type") : ""));
    return {};
}

constexpr FieldDef kIntentStatics[] = {
    {"ACTION_SEND", kSend},           {"ACTION_CHOOSER", kChooser},   {"EXTRA_TEXT", kExtraText},
    {"EXTRA_SUBJECT", kExtraSubject}, {"EXTRA_INTENT", kExtraIntent}, {"EXTRA_TITLE", kExtraTitle},
};
constexpr MethodDef kIntentConstructors[] = {{"<init>", "", newIntent}};
constexpr MethodDef kIntentMethods[] = {
    {"setAction", "S", setAction},
    {"setType", "S", setType},
    {"putExtra", "S*", putExtra},
};
constexpr MethodDef kIntentStaticMethods[] = {{"createChooser", "OS", createChooser}};
constexpr MethodDef kActivityMethods[] = {{"startActivity", "O", startActivity}};

// The spans only point at the tables above, which therefore need static storage.
const ClassDef kIntent{"android.content.Intent", kIntentStatics, kIntentConstructors, kIntentMethods,
                        kIntentStaticMethods};

}  // namespace

// With no constructors listed, newObject on this class fails; the bridge makes its instance
// directly.
const ClassDef kActivity{"android.app.Activity", {}, {}, kActivityMethods, {}};

const ClassDef* findClass(std::string_view name) {
    for (const ClassDef* c : {&kIntent, &kActivity})
        if (c->name == name) return c;
    return nullptr;
}

}  // namespace dl::java
