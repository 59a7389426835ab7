/*
 * Turns a line of JSON text into an action on the engine and the outcome back into a line of JSON.
 * handleLine passes the line through answerLine, which parses it, and handle, which picks a
 * handler by command name; dumpAnswer writes what comes back. Handlers check their fields before
 * they act and report trouble as an answer with `ok` false. Frames run only through runFrames,
 * which step and advance share, and it needs a scene loaded first, as do click, enter and exit.
 * Paths to objects and fields go through driver::resolve.
 */
#include "app/Driver.h"

#include <cmath>
#include <fmt/format.h>

#include "app/DriverRecords.h"
#include "app/Paths.h"
#include "platform/ads/LocalAdMediation.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Widgets.h"
#include "scenes/Statics.h"

namespace dl {

using nlohmann::json;

namespace {

json okAnswer(json fields = json::object()) {
    fields["ok"] = true;
    return fields;
}
// Each inner brace pair is a string key with its value, which is what makes the JSON library build
// an object here and not an array.
json error(std::string message) { return {{"ok", false}, {"error", std::move(message)}}; }

// A required string field, or an error answer.
std::optional<std::string> text(const json& c, const char* name, json& err) {
    // `err` is written only when nothing is returned, so a handler can pass the same `err` for
    // several fields and return it at the first one that fails. An empty string counts as a
    // failure, which lets callers read the first character without a check.
    auto it = c.find(name);
    if (it == c.end()) err = error(std::string("missing field '") + name + "'");
    else if (!it->is_string()) err = error(std::string("field '") + name + "' must be a string");
    else if (it->get_ref<const std::string&>().empty()) err = error(std::string("field '") + name + "' is empty");
    else return it->get<std::string>();
    return std::nullopt;
}

}  // namespace

std::string Driver::handleLine(const std::string& line) {
    json answer;
    try {
        answer = answerLine(line);
    } catch (const std::exception& e) {
        // Game code does not throw; this guards the driver's own handling.
        answer = error(std::string("command failed: ") + e.what());
    } catch (...) {
        answer = error("command failed");
    }
    // Outside the try block because dumpAnswer catches its own failures.
    return dumpAnswer(answer);
}

json Driver::answerLine(const std::string& line) {
    // The JSON reader takes a NUL byte for the end of its input and would run
    // what came before it; a line holding one is refused as a whole.
    if (const auto nul = line.find('\0'); nul != std::string::npos)
        return error("the line holds a NUL byte at column " + std::to_string(nul + 1) +
                     "; a command is one line of JSON text (write NUL in a string as \\u0000)");
    json command;
    try {
        command = json::parse(line);
    } catch (const json::exception& e) {
        // The message quotes the bytes read, which need not be UTF-8.
        return error(std::string("bad JSON: ") + e.what());
    }
    // Valid JSON that is no object, such as 5 or [1], gets this far and is refused by handle.
    return handle(command);
}

std::string Driver::dumpAnswer(const json& answer) {
    // Text from the input or the store that is not UTF-8 is written as U+FFFD.
    try {
        // An indent of -1 writes no line breaks, and breaks inside strings are escaped, so the
        // answer stays on one line.
        return answer.dump(-1, ' ', false, json::error_handler_t::replace);
    } catch (...) {
        // A fixed literal, so this answer does not depend on the JSON writer that has just failed.
        return R"({"ok":false,"error":"the answer could not be written"})";
    }
}

json Driver::handle(const json& c) {
    if (!c.is_object()) return error("a command is a JSON object, like {\"cmd\":\"step\"}");
    auto it = c.find("cmd");
    // `command` is looked up only when `cmd` is absent; a `cmd` that is not a string is an error
    // even with a good `command` beside it.
    if (it == c.end()) it = c.find("command");
    if (it == c.end() || !it->is_string()) return error("missing field 'cmd' (the command's name)");
    const std::string name = it->get<std::string>();
    if (name == "load") return load(c);
    if (name == "step") return step(c);
    if (name == "advance") return advance(c);
    if (name == "call") return call(c);
    if (name == "click") return click(c);
    if (name == "key") return key(c);
    if (name == "pref") return pref(c);
    if (name == "get") return get(c);
    if (name == "set") return set(c);
    if (name == "statics") return statics(c);
    if (name == "engine") return engineState(c);
    if (name == "log") return log(c);
    if (name == "enter") return trigger(c, true);
    if (name == "exit") return trigger(c, false);
    if (name == "quit") {
        // runFrames tests this flag before each frame, so a step or advance handled after quit
        // runs none.
        quit_ = true;
        engine_.prefs().flush();  // the answer means what was written is on disk
        return okAnswer();
    }
    if (name == "events") return events(c);
    if (name == "ads") return ads(c);
    if (name == "adevent") return adevent(c);
    if (name == "records") return recordsCommand(engine_, c);
    return error("unknown command '" + name + "'");
}

json Driver::load(const json& c) {
    json err;
    auto scene = text(c, "scene", err);
    if (!scene) return err;
    if (!engine_.hasScene(*scene)) return error("unknown scene '" + *scene + "'");
    engine_.loadSceneNow(*scene);
    return okAnswer({{"scene", *scene}});
}

// The shared end of step and advance. Time, frame and scene are read after the loop, so they
// describe where the frames ended, which may be another scene than the one they began in. Zero
// frames is allowed and just reports the present state.
json Driver::runFrames(long frames, float dt) {
    if (!engine_.scene()) return error("no scene is loaded: send {\"cmd\":\"load\",\"scene\":...} first");
    for (long i = 0; i < frames && !quit_; ++i) engine_.frame(dt);
    return okAnswer({{"time", engine_.time().sceneTime},
                     {"frame", engine_.time().sceneFrames},
                     {"scene", engine_.scene()->name()}});
}

json Driver::step(const json& c) {
    long frames = 1;
    float dt = frameTime;
    if (auto it = c.find("frames"); it != c.end()) {
        // The type test comes first because reading a string as a number would throw. 2.0 is
        // refused, being a floating-point value in JSON, and 18446744073709551615 reads as -1 and
        // fails the lower bound.
        if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > maxFramesPerCommand)
            return error("'frames' must be an integer from 0 to " + std::to_string(maxFramesPerCommand));
        frames = static_cast<long>(it->get<long long>());
    }
    if (auto it = c.find("dt"); it != c.end()) {
        // Written as !(x > 0) because NaN fails every comparison and is refused this way; x <= 0
        // would let it through.
        if (!it->is_number() || !(it->get<double>() > 0.0) || it->get<double>() > 10.0)
            return error("'dt' must be a number of seconds above 0 and at most 10");
        dt = it->get<float>();
    }
    return runFrames(frames, dt);
}

json Driver::advance(const json& c) {
    auto it = c.find("seconds");
    if (it == c.end() || !it->is_number() || !(it->get<double>() >= 0.0))
        return error("'seconds' must be a number of seconds, 0 or more");
    // Rounds up so that at least the time asked for passes: 0.02 s at 1/60 s a frame is 1.2
    // frames, so 2 run. The small subtraction keeps a quotient such as 3.0000005, a rounding
    // remainder, from costing a fourth frame. 0 seconds gives no frames.
    const double frames = std::ceil(it->get<double>() / frameTime - 1e-6);
    // Has to come before the cast below, since converting a double beyond the range of long is
    // undefined.
    if (frames > maxFramesPerCommand) return error("'seconds' is too long for one command");
    return runFrames(static_cast<long>(frames), frameTime);
}

json Driver::call(const json& c) {
    json err;
    auto path = text(c, "path", err);
    if (!path) return err;
    auto method = text(c, "method", err);
    if (!method) return err;
    auto r = driver::resolve(engine_, *path);
    if (!r.ok()) return error(r.error);
    Component* target = nullptr;
    // A path that leads to something other than a component, or to a null one, leaves `target`
    // null and is answered as an error.
    if (auto* comp = std::get_if<Component*>(&r.node)) target = *comp;
    if (!target) return error(*path + " is not a component");
    const Operation* o = findOperation(target->operations(), *method);
    if (!o) return error(std::string(target->typeName()) + " has no operation '" + *method + "'");
    double arg = 0.0;
    auto a = c.find("arg");
    // An `arg` that is present must be valid even when the operation takes none. When it is left
    // out, only an operation without an argument may go on, and it gets 0.0. A double holds every
    // 32-bit integer exactly, so the widening loses nothing.
    if (a != c.end() && !driver::isInt32(*a)) return error("'arg' must be a 32-bit integer, not " + a->dump());
    if (a != c.end()) arg = static_cast<double>(a->get<std::int32_t>());
    else if (o->arg != OpArg::None) return error(*method + " needs an integer 'arg'");
    o->invoke(*target, arg);
    return okAnswer();
}

json Driver::click(const json& c) {
    json err;
    auto name = text(c, "object", err);
    if (!name) return err;
    if (!engine_.scene()) return error("no scene is loaded");
    GameObject* o = nullptr;
    // A plain name is looked up in the scene; one that holds a dot or starts with @ or # is taken
    // as a path. An object whose own name has a dot therefore cannot be reached by the plain
    // lookup.
    if (name->find('.') == std::string::npos && (*name)[0] != '@' && (*name)[0] != '#') {
        o = engine_.scene()->findByName(*name);
        if (!o) return error("no object named '" + *name + "'");
    } else {
        auto r = driver::resolve(engine_, *name);
        if (!r.ok()) return error(r.error);
        o = driver::objectOf(r.node);
        if (!o) return error(*name + " is not an object");
    }
    auto* b = o->getComponent<Button>();
    if (!b) return error("object '" + o->name() + "' has no button");
    // `ok` says the button was found and asked; `clicked` carries the button's own reply, so a
    // false there still comes with `ok` true.
    const bool clicked = b->click();
    return okAnswer({{"clicked", clicked}});
}

json Driver::key(const json& c) {
    json err;
    auto name = text(c, "key", err);
    if (!name) return err;
    auto code = keycode::fromName(*name);
    if (!code) return error("unknown key '" + *name + "' (try Escape, Space, a, UpArrow)");
    // One command sends one state of the key, a press unless told otherwise, so letting go takes a
    // second command with `down` false.
    bool down = true;
    if (auto it = c.find("down"); it != c.end()) {
        if (!it->is_boolean()) return error("'down' must be true or false");
        down = it->get<bool>();
    }
    engine_.setKey(*code, down);
    return okAnswer({{"code", *code}, {"down", down}});
}

// Reads a preference, or writes it first when `value` is present. The three types follow the same
// steps: check the value, set it, flush, then answer with what the store now returns for the key.
json Driver::pref(const json& c) {
    json err;
    auto k = text(c, "key", err);
    if (!k) return err;
    auto type = text(c, "type", err);
    if (!type) return err;
    PreferenceStore& p = engine_.prefs();
    // The game goes on with the new value, but it is not on disk.
    auto notSaved = [&] {
        return error("'" + *k + "' is in effect but was not saved: " +
                     p.saveProblem().value_or("Progress cannot be saved"));
    };
    auto v = c.find("value");
    if (*type == "int") {
        if (v != c.end()) {
            // Checked before the read because the JSON library would narrow a larger number
            // silently; 2147483648 is one too many.
            if (!driver::isInt32(*v)) return error("'value' must be a 32-bit integer for type int, not " + v->dump());
            p.setInt(*k, v->get<std::int32_t>());
            if (!p.flush()) return notSaved();  // answer once it is on disk
        }
        return okAnswer({{"key", *k}, {"value", p.getInt(*k)}});
    }
    if (*type == "float") {
        if (v != c.end()) {
            if (!driver::isFloat(*v)) return error("'value' must be a number in a float's range for type float, not " + v->dump());
            p.setFloat(*k, v->get<float>());
            if (!p.flush()) return notSaved();  // answer once it is on disk
        }
        return okAnswer({{"key", *k}, {"value", p.getFloat(*k)}});
    }
    if (*type == "string") {
        if (v != c.end()) {
            if (!v->is_string()) return error("'value' must be a string for type string");
            p.setString(*k, v->get<std::string>());
            if (!p.flush()) return notSaved();  // answer once it is on disk
        }
        return okAnswer({{"key", *k}, {"value", p.getString(*k)}});
    }
    return error("'type' must be int, float or string");
}

json Driver::get(const json& c) {
    json err;
    auto path = text(c, "path", err);
    if (!path) return err;
    auto r = driver::resolve(engine_, *path);
    if (!r.ok()) return error(r.error);
    return okAnswer({{"value", driver::toJson(r.node)}});
}

json Driver::set(const json& c) {
    json err;
    auto path = text(c, "path", err);
    if (!path) return err;
    auto v = c.find("value");
    if (v == c.end()) return error("missing field 'value'");
    auto r = driver::resolve(engine_, *path);
    if (!r.ok()) return error(r.error);
    // assign answers with an error text, empty on success. The answer is then built from the node
    // after the write and does not echo the request.
    if (auto e = driver::assign(r.node, *v, *path); !e.empty()) return error(e);
    return okAnswer({{"value", driver::toJson(r.node)}});
}

json Driver::statics(const json&) {
    json out = json::object();
    // The fields go at the top level of the answer, beside `ok`. Each holds a pointer to one of
    // several types, and the visit reads the value through it at the time of the command.
    for (const StaticField& f : staticFields(engine_))
        std::visit([&](auto* p) { out[std::string(f.name)] = *p; }, f.value);
    return okAnswer(out);
}

json Driver::engineState(const json&) {
    // Works without a loaded scene: scene and sky are null when the engine has none.
    return okAnswer({{"scene", engine_.scene() ? json(engine_.scene()->name()) : json(nullptr)},
                     {"timeScale", engine_.time().timeScale},
                     {"quality", engine_.quality()},
                     {"listenerPaused", engine_.listenerPaused()},
                     {"sky", engine_.sky() ? json(engine_.sky()->name) : json(nullptr)},
                     {"quitRequested", engine_.quitRequested()}});
}

json Driver::log(const json&) {
    json lines = json::array();
    for (const LogLine& l : engine_.log().takeNew()) lines.push_back(l.text);
    return okAnswer({{"lines", lines}});
}

json Driver::events(const json&) {
    auto* analytics = engine_.service<Analytics>();
    if (!analytics) return error("no analytics service is running");
    json list = json::array();
    for (const AnalyticsEvent& e : analytics->takeNew()) {
        json params = json::object();
        // Parameter values are of several types; visiting them keeps a number a number in the JSON
        // and does not turn it into text.
        for (const auto& param : e.params) std::visit([&](const auto& x) { params[param.first] = x; }, param.second);
        list.push_back({{"name", e.name}, {"params", params}});
    }
    return okAnswer({{"events", list}});
}

namespace {
json adState(const LocalAdState& st) {
    auto kind = [&](AdKind k) { return st.shows[adIndex(k)]; };
    // Consent, banner alignment and the open ad are null while unset, which keeps an unset consent
    // distinct from a consent of false.
    return {{"consent", st.consent ? json(*st.consent) : json(nullptr)},
            {"initialised", st.initialiseCalls},
            {"bannerShown", st.bannerShown},
            {"bannerAlign", st.bannerAlignment ? json(*st.bannerAlignment) : json(nullptr)},
            {"shows", {{"banner", kind(AdKind::Banner)}, {"interstitial", kind(AdKind::Interstitial)},
                       {"rewarded", kind(AdKind::Rewarded)}}},
            {"dismissals", st.bannerDismissals},
            {"loaded", {{"banner", st.loaded[adIndex(AdKind::Banner)]},
                        {"interstitial", st.loaded[adIndex(AdKind::Interstitial)]},
                        {"rewarded", st.loaded[adIndex(AdKind::Rewarded)]}}},
            {"open", st.open ? json(std::string(adKindName(*st.open))) : json(nullptr)}};
}
}  // namespace

json Driver::ads(const json& c) {
    auto* m = engine_.service<LocalAdMediation>();
    if (!m) return error("no ad service is running");
    // Each field is pinned before the next is checked, so an error over `rewarded` leaves a
    // `banner` pin from the same command in place. With none of the three given, the command only
    // reports the state.
    for (AdKind k : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
        auto it = c.find(std::string(adKindName(k)));
        if (it == c.end()) continue;
        if (!it->is_boolean()) return error(fmt::format("'{}' must be true or false", adKindName(k)));
        m->pin(k, it->get<bool>());
    }
    json answer = adState(m->state());
    answer["ok"] = true;
    return answer;
}

json Driver::adevent(const json& c) {
    auto* m = engine_.service<LocalAdMediation>();
    if (!m) return error("no ad service is running");
    json err;
    auto kindName = text(c, "kind", err);
    if (!kindName) return err;
    // Optional for both kinds of event; stays empty when the field is left out.
    std::string errorText;
    if (auto e = c.find("error"); e != c.end()) {
        if (!e->is_string()) return error("'error' must be a string");
        errorText = e->get<std::string>();
    }
    // `init` is no ad kind, so it is taken out before the lookup by kind below.
    if (*kindName == "init") {
        auto ok = c.find("success");
        if (ok == c.end() || !ok->is_boolean()) return error("an init event needs 'success' (true or false)");
        m->deliverInit(ok->get<bool>(), errorText);
    } else {
        auto kind = adKindFromName(*kindName);
        if (!kind) return error("unknown ad kind '" + *kindName + "' (banner, interstitial, rewarded or init)");
        auto code = c.find("event");
        // The type is all that is checked here: a 32-bit integer goes on to deliver as it is,
        // whether or not it is one the message lists.
        if (code == c.end() || !driver::isInt32(*code))
            return error("an ad event needs 'event', an integer code (-1, 1001, 1002 or 2001)" +
                         (code == c.end() ? std::string() : ", not " + code->dump()));
        m->deliver(*kind, code->get<std::int32_t>(), errorText);
    }
    m->update(0.0);  // delivered now, between frames, as the service would
    return okAnswer();
}

json Driver::trigger(const json& c, bool enter) {
    json err;
    auto objectName = text(c, "object", err);
    if (!objectName) return err;
    auto triggerName = text(c, "trigger", err);
    if (!triggerName) return err;
    if (!engine_.scene()) return error("no scene is loaded");
    // Returns an error text, empty when `out` has been set. Unlike click, a plain name that
    // matches no object is not refused at once but tried as a path.
    auto find = [&](const std::string& n, GameObject*& out) -> std::string {
        if (n.find('.') == std::string::npos && n[0] != '@' && n[0] != '#') {
            out = engine_.scene()->findByName(n);
            if (out) return "";
            // A lone component type stands for its object.
        }
        auto r = driver::resolve(engine_, n);
        if (!r.ok()) return r.error;
        out = driver::objectOf(r.node);
        return out ? "" : n + " is not an object or component";
    };
    GameObject* other = nullptr;
    GameObject* trig = nullptr;
    if (auto e = find(*objectName, other); !e.empty()) return error(e);
    if (auto e = find(*triggerName, trig); !e.empty()) return error(e);
    // Both pointers are set by now, since find gives an empty text only along with an object.
    engine_.deliverTrigger(*other, *trig, enter);
    return okAnswer();
}

}  // namespace dl
