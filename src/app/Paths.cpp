/*
 * Turns a dotted path into a node of the loaded scene, reads such a node as JSON and writes JSON
 * back through it. resolve splits the path, first picks the starting point, and step walks on one
 * segment at a time until the path ends or a segment fails. Nodes mostly hold plain pointers and
 * own nothing they point at, so toJson and assign must get them while those objects still live.
 * Errors travel as text, and an empty text means success.
 */
#include "app/Paths.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/Widgets.h"
#include "scenes/Statics.h"

namespace dl::driver {

using nlohmann::json;

namespace {

// Starts with one empty segment so that back() is valid from the first character. Each dot opens a
// new segment, so "a..b" gives "a", "" and "b", and a trailing dot leaves an empty last one;
// resolve refuses both. A name that contains a dot cannot be written in a path.
std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> out(1);
    for (char c : path) {
        if (c == '.') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

std::optional<std::size_t> parseIndex(const std::string& s) {
    std::size_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole segment must be digits: "3x" stops before its end, "-1" does not parse as
    // unsigned, and a number too large for size_t sets ec. All of them count as no index.
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Names answered by the object itself. One added here also needs a branch in readSegment, or it
// reads as null, and one in assignSegment if it is to be writable.
const char* const kObjectSegments[] = {"name", "tag", "active", "activeInHierarchy", "position",
                                       "text", "interactable", "fill", "enabled", "layer"};
bool isObjectSegment(const std::string& s) {
    for (const char* k : kObjectSegments)
        if (s == k) return true;
    return false;
}

// Resolved::ok looks only at the error text, so the message must not be empty.
Resolved fail(std::string msg) { return {{}, std::move(msg)}; }
// A null pointer is reached successfully too: it reads as JSON null, and only a further step from
// it fails.
Resolved reach(Node n) { return {std::move(n), {}}; }

// The order decides between equal names: an object segment hides a component type, and a component
// type hides a child. A child called "text" is therefore out of reach by this step.
Resolved stepObject(GameObject* o, const std::string& seg) {
    if (isObjectSegment(seg)) return reach(ObjectSegment{o, seg});
    if (Component* c = o->getComponent(seg)) return reach(c);
    if (GameObject* child = o->findChild(seg)) return reach(child);
    return fail("object '" + o->name() + "' has no component, child or segment '" + seg + "'");
}

// Looks at the two built-in names first, then the component's own fields, then its object. A
// declared field called "enabled" or "gameObject" is hidden by the built-in one.
Resolved stepComponent(Component* c, const std::string& seg) {
    if (seg == "enabled") return reach(ComponentEnabled{c});
    if (seg == "gameObject") return reach(&c->gameObject());
    // The component fills this local list, and the field found points into it, so the visitor
    // returns copies that outlast the list.
    Fields f;
    c->fields(f);
    if (const Field* field = f.find(seg)) {
        // References become nodes of their own so that the walk goes on through them.
        return std::visit(
            [](const auto& v) -> Resolved {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, ObjectRef>) return reach(v.object);
                else if constexpr (std::is_same_v<T, ComponentRef>) return reach(v.component);
                else if constexpr (std::is_same_v<T, MaterialRef>) return reach(v.material);
                else if constexpr (std::is_same_v<T, ObjectList> || std::is_same_v<T, ComponentList>) return reach(v);
                else {
                    // Made in place: GCC 12 takes a moved-in field value for
                    // one read before it is set (-Wmaybe-uninitialized).
                    Resolved r;
                    r.node.template emplace<FieldValue>(v);
                    return r;
                }
            },
            field->value);
    }
    // Lets a path skip "gameObject" for object segments and sibling components, as in
    // "Button.position". Children are left out of this shortcut: they need "gameObject" before
    // their name.
    if (isObjectSegment(seg) || c->gameObject().getComponent(seg)) return stepObject(&c->gameObject(), seg);
    return fail(std::string(c->typeName()) + " has no field '" + seg + "'");
}

// Shared by object and component lists. The length is a number taken now, not a view of the list,
// and an element that is null is still reached. In a list of 3, index 2 is the last one accepted.
template <class List>
Resolved stepList(const List& items, const std::string& seg, const std::string& soFar) {
    if (seg == "length" || seg == "Length" || seg == "Count") return reach(Length{items.size()});
    auto i = parseIndex(seg);
    if (!i) return fail(soFar + " is an array: '" + seg + "' is not an index");
    if (*i >= items.size())
        return fail(soFar + " has " + std::to_string(items.size()) + " elements: index " + seg + " is out of range");
    return reach(items[*i]);
}

// Chooses the walk by the kind of node reached so far; soFar is used for the messages alone. Null
// pointers are stopped here, so stepObject and stepComponent can dereference what they get.
Resolved step(const Node& at, const std::string& seg, const std::string& soFar) {
    if (auto* o = std::get_if<GameObject*>(&at)) {
        if (!*o) return fail(soFar + " is not set (null)");
        return stepObject(*o, seg);
    }
    if (auto* c = std::get_if<Component*>(&at)) {
        if (!*c) return fail(soFar + " is not set (null)");
        return stepComponent(*c, seg);
    }
    if (auto* m = std::get_if<Material*>(&at)) {
        if (!*m) return fail(soFar + " is not set (null)");
        // Points at the material's own name, so assign can write it as well as toJson read it.
        if (seg == "name") return reach(FieldValue{&(*m)->name});
        return fail("material '" + (*m)->name + "' has no field '" + seg + "'");
    }
    if (auto* l = std::get_if<ObjectList>(&at)) return stepList(l->items, seg, soFar);
    if (auto* l = std::get_if<ComponentList>(&at)) return stepList(l->items, seg, soFar);
    if (auto* f = std::get_if<FieldValue>(&at))
        if (auto* v = std::get_if<std::vector<std::int32_t>*>(f)) {
            if (seg == "length" || seg == "Length") return reach(Length{(*v)->size()});
            auto i = parseIndex(seg);
            if (!i || *i >= (*v)->size()) return fail(soFar + " has no element '" + seg + "'");
            // Keeps the list and the index, not the element's address, so growth of the vector
            // does not leave it dangling. The index is checked here and not again on use, so the
            // vector must not shrink in between.
            return reach(IntElement{*v, *i});
        }
    // Vectors end here as well: a position is read and written whole, and has no "x" step.
    return fail(soFar + " is a plain value: it has no '" + seg + "'");
}

// Finds where the walk starts and sets `used` to the number of segments that took, so that resolve
// continues after them.
Resolved first(Engine& engine, const std::vector<std::string>& segs, std::size_t& used) {
    const std::string& seg = segs[0];
    used = 1;
    Scene* s = engine.scene();
    if (!s) return fail("no scene is loaded");
    // A lone "@" or "#" names nothing, so it falls through to the component lookup like any other
    // word.
    if (seg.size() > 1 && seg[0] == '@') {
        if (GameObject* o = s->findByName(seg.substr(1))) return reach(o);
        return fail("no object named '" + seg.substr(1) + "' in scene " + s->name());
    }
    if (seg.size() > 1 && seg[0] == '#') {
        if (GameObject* o = s->findByTagAny(seg.substr(1))) return reach(o);
        return fail("no object tagged '" + seg.substr(1) + "' in scene " + s->name());
    }
    if (Component* c = s->findComponentByType(seg)) return reach(c);
    // The race outcome under its old static names (`Player.winlose`) when no such component is loaded.
    if (segs.size() >= 2)
        for (const StaticField& f : staticFields(engine))
            if (f.name == seg + "." + segs[1]) {
                // A static field's name spans two segments, so both are consumed and the walk goes
                // on from the third.
                used = 2;
                return std::visit([](auto* p) { return reach(FieldValue{p}); }, f.value);
            }
    return fail("no component '" + seg + "' in scene " + s->name() + " (use @Name for an object, #Tag for a tag)");
}

}  // namespace

// For "@Cube.position.x", first reaches the object and step reaches its position; the next step
// then fails with "@Cube.position is a plain value: it has no 'x'". The loop stops at that first
// error and returns it.
Resolved resolve(Engine& engine, const std::string& path) {
    if (path.empty()) return fail("empty path");
    const auto segs = split(path);
    for (const auto& s : segs)
        if (s.empty()) return fail("path '" + path + "' has an empty segment");
    std::size_t used = 0;
    Resolved r = first(engine, segs, used);
    std::string soFar = segs[0];
    // Takes in the second segment of a static field, so that messages name the full path walked.
    for (std::size_t i = 1; i < used; ++i) soFar += "." + segs[i];
    for (std::size_t i = used; i < segs.size() && r.ok(); ++i) {
        r = step(r.node, segs[i], soFar);
        soFar += "." + segs[i];
    }
    return r;
}

// Null for every other kind of node, including an object segment, although that one carries an
// object.
GameObject* objectOf(const Node& n) {
    if (auto* o = std::get_if<GameObject*>(&n)) return *o;
    if (auto* c = std::get_if<Component*>(&n)) return *c ? &(*c)->gameObject() : nullptr;
    return nullptr;
}

// The text appears only when the object itself has a Text; a child label is not looked at here,
// unlike in the "text" segment.
json describe(const GameObject* o) {
    if (!o) return nullptr;
    json j = {{"name", o->name()}, {"active", o->activeSelf()}, {"activeInHierarchy", o->activeInHierarchy()}};
    if (auto* t = o->getComponent<Text>()) j["text"] = t->text;
    return j;
}

namespace {

json vec3(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// The object's own Text comes before that of a child named "Label". Reading and writing both go
// through here, so they meet the same Text. Null when neither has one.
Text* labelOf(GameObject* o) {
    if (auto* t = o->getComponent<Text>()) return t;
    if (GameObject* label = o->findChild("Label")) return label->getComponent<Text>();
    return nullptr;
}

// A segment that does not fit the object, such as "fill" without an Image, reads as null and not
// as an error; assignSegment reports the same case in words.
json readSegment(const ObjectSegment& s) {
    GameObject* o = s.object;
    const std::string& seg = s.segment;
    if (seg == "name") return o->name();
    if (seg == "tag") return o->tag();
    if (seg == "layer") return o->layer();
    if (seg == "active") return o->activeSelf();
    if (seg == "activeInHierarchy") return o->activeInHierarchy();
    if (seg == "position") return vec3(o->transform().position());
    if (seg == "text") {
        // The input field is asked first, so its own text wins over a label's; assignSegment keeps
        // the same order.
        if (auto* f = o->getComponent<InputField>()) return f->text;
        if (auto* t = labelOf(o)) return t->text;
    }
    if (seg == "interactable") {
        if (auto* b = o->getComponent<Button>()) return b->interactable;
        if (auto* sl = o->getComponent<Slider>()) return sl->interactable;
        if (auto* f = o->getComponent<InputField>()) return f->interactable;
    }
    if (seg == "fill")
        if (auto* i = o->getComponent<Image>()) return i->fillAmount;
    if (seg == "enabled") {
        // A widget's state comes first, then that of the first component in the list. Writing
        // accepts only the widget.
        if (auto* w = o->getComponent<Widget>()) return w->enabled();
        if (!o->components().empty()) return o->components().front()->enabled();
    }
    return nullptr;
}

json readPlain(const FieldValue& v) {
    return std::visit(
        [](const auto& p) -> json {
            using T = std::decay_t<decltype(p)>;
            // The order of the branches matters: the vector types are pointers too and must be
            // caught before the general pointer branch, which hands the pointed-at value straight
            // to the JSON library.
            if constexpr (std::is_same_v<T, FloatProperty>) return p.get();
            else if constexpr (std::is_same_v<T, Vec2*>) return json::array({p->x, p->y});
            else if constexpr (std::is_same_v<T, Vec3*>) return vec3(*p);
            else if constexpr (std::is_pointer_v<T>) return *p;
            else return nullptr;  // references never reach here
        },
        v);
}

}  // namespace

// Null objects, components and materials become JSON null, also inside lists, so a list keeps its
// length and its indices.
json toJson(const Node& n) {
    return std::visit(
        [](const auto& v) -> json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) return nullptr;
            else if constexpr (std::is_same_v<T, GameObject*>) return describe(v);
            else if constexpr (std::is_same_v<T, Component*>) {
                if (!v) return nullptr;
                json j = describe(&v->gameObject());
                j["type"] = std::string(v->typeName());
                // This is the component's own switch; "active" beside it belongs to its object.
                j["enabled"] = v->enabled();
                return j;
            } else if constexpr (std::is_same_v<T, Material*>) {
                return v ? json{{"name", v->name}} : json(nullptr);
            } else if constexpr (std::is_same_v<T, ObjectList>) {
                json a = json::array();
                for (auto* o : v.items) a.push_back(describe(o));
                return a;
            } else if constexpr (std::is_same_v<T, ComponentList>) {
                json a = json::array();
                for (auto* c : v.items) a.push_back(c ? describe(&c->gameObject()) : json(nullptr));
                return a;
            } else if constexpr (std::is_same_v<T, FieldValue>) return readPlain(v);
            else if constexpr (std::is_same_v<T, ObjectSegment>) return readSegment(v);
            else if constexpr (std::is_same_v<T, ComponentEnabled>) return v.component->enabled();
            else if constexpr (std::is_same_v<T, Length>) return v.n;
            else return (*v.list)[v.i];
        },
        n);
}

// --- writing ---

namespace {

// A number out of range is named by its value, anything else by its type.
std::string typeError(const std::string& path, const char* expected, const json& value) {
    return "wrong value type for " + path + ": expected " + expected + ", got " +
           (value.is_number() ? value.dump() : std::string(value.type_name()));
}

// Checks the JSON type against the field's type before storing, and returns the error text or an
// empty one. `path` serves only the messages.
std::string assignPlain(const FieldValue& f, const json& value, const std::string& path) {
    return std::visit(
        [&](const auto& p) -> std::string {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, FloatProperty>) {
                if (!isFloat(value)) return typeError(path, "a number", value);
                // A property has no address to write to, so the value goes through its setter.
                p.set(value.get<float>());
            } else if constexpr (std::is_same_v<T, std::int32_t*>) {
                if (!isInt32(value)) return typeError(path, "a 32-bit integer", value);
                *p = value.get<std::int32_t>();
            } else if constexpr (std::is_same_v<T, float*>) {
                if (!isFloat(value)) return typeError(path, "a number", value);
                *p = value.get<float>();
            } else if constexpr (std::is_same_v<T, bool*>) {
                if (!value.is_boolean()) return typeError(path, "true or false", value);
                *p = value.get<bool>();
            } else if constexpr (std::is_same_v<T, std::string*>) {
                if (!value.is_string()) return typeError(path, "a string", value);
                *p = value.get<std::string>();
            } else if constexpr (std::is_same_v<T, Vec2*> || std::is_same_v<T, Vec3*>) {
                constexpr std::size_t n = std::is_same_v<T, Vec2*> ? 2 : 3;
                if (!value.is_array() || value.size() != n) return typeError(path, n == 2 ? "[x, y]" : "[x, y, z]", value);
                for (std::size_t i = 0; i < n; ++i) {
                    if (!value[i].is_number()) return typeError(path, "numbers", value);
                    (*p)[static_cast<int>(i)] = value[i].get<float>();
                }
            } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>*>) {
                if (!value.is_array()) return typeError(path, "an array of integers", value);
                // Collected apart and stored only once every element has passed: [1, 2, "x"]
                // leaves the game's list as it was.
                std::vector<std::int32_t> out;
                for (const auto& e : value) {
                    if (!isInt32(e)) return typeError(path, "an array of integers", value);
                    out.push_back(e.get<std::int32_t>());
                }
                *p = out;
            } else {
                return path + " is a reference: it can be read, not written";
            }
            return "";
        },
        f);
}

// The writing side of readSegment. Each branch checks the value's type first, then looks for the
// part that takes it, and says so when the object has none.
std::string assignSegment(const ObjectSegment& s, const json& value, const std::string& path) {
    GameObject* o = s.object;
    const std::string& seg = s.segment;
    auto needBool = [&]() { return value.is_boolean() ? "" : typeError(path, "true or false", value); };
    if (seg == "active") {
        if (auto e = needBool(); !e.empty()) return e;
        o->setActive(value.get<bool>());
        return "";
    }
    if (seg == "position") {
        // Filled as a local first, so the transform is set once, and only after all three numbers
        // have been accepted.
        Vec3 p;
        if (auto e = assignPlain(FieldValue{&p}, value, path); !e.empty()) return e;
        o->transform().setPosition(p);
        return "";
    }
    if (seg == "text") {
        if (!value.is_string()) return typeError(path, "a string", value);
        // The comma does the write and then yields the empty text that means success; the lines
        // below use the same form.
        if (auto* f = o->getComponent<InputField>()) return f->setText(value.get<std::string>()), "";
        if (auto* t = labelOf(o)) return t->text = value.get<std::string>(), "";
        return "object '" + o->name() + "' has no text";
    }
    if (seg == "interactable") {
        if (auto e = needBool(); !e.empty()) return e;
        if (auto* b = o->getComponent<Button>()) return b->interactable = value.get<bool>(), "";
        if (auto* sl = o->getComponent<Slider>()) return sl->interactable = value.get<bool>(), "";
        if (auto* f = o->getComponent<InputField>()) return f->interactable = value.get<bool>(), "";
        return "object '" + o->name() + "' has no button, slider or input field";
    }
    if (seg == "fill") {
        if (!value.is_number()) return typeError(path, "a number", value);
        if (auto* i = o->getComponent<Image>()) return i->fillAmount = value.get<float>(), "";
        return "object '" + o->name() + "' has no image";
    }
    if (seg == "enabled") {
        if (auto e = needBool(); !e.empty()) return e;
        if (auto* w = o->getComponent<Widget>()) return w->setEnabled(value.get<bool>()), "";
        return "object '" + o->name() + "' has no widget";
    }
    // Reached by "name", "tag", "layer" and "activeInHierarchy", which have no branch above.
    return path + " can be read, not written";
}

}  // namespace

// Four kinds of node can be written: plain fields, object segments, a component's enabled switch
// and one integer of a list. The rest, a length among them, fall to the last line.
std::string assign(const Node& n, const json& value, const std::string& path) {
    if (auto* f = std::get_if<FieldValue>(&n)) return assignPlain(*f, value, path);
    if (auto* s = std::get_if<ObjectSegment>(&n)) return assignSegment(*s, value, path);
    if (auto* c = std::get_if<ComponentEnabled>(&n)) {
        if (!value.is_boolean()) return typeError(path, "true or false", value);
        c->component->setEnabled(value.get<bool>());
        return "";
    }
    if (auto* e = std::get_if<IntElement>(&n)) {
        if (!isInt32(value)) return typeError(path, "a 32-bit integer", value);
        (*e->list)[e->i] = value.get<std::int32_t>();
        return "";
    }
    return path + " is a reference: it can be read, not written";
}

bool isInt32(const json& v) {
    // Unsigned values go first because the library counts them as integers too: read as signed,
    // 18446744073709551615 would turn into -1 and pass the range test below. A number held as
    // floating point, such as 3.0, is refused.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= 2147483647u;
    return v.is_number_integer() && v.get<std::int64_t>() >= -2147483648LL && v.get<std::int64_t>() <= 2147483647LL;
}

bool isFloat(const json& v) {
    if (!v.is_number()) return false;
    // Compared as a double, before any narrowing: 1e39 is finite here but past the largest float,
    // about 3.4e38, so it is refused. Whole numbers pass, and digits a float cannot hold are no
    // reason to refuse.
    const double d = v.get<double>();
    return std::isfinite(d) && std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace dl::driver
