/*
 * Turns the text of a play script into commands ready to run, and stops at the first line that
 * does not fit, so a bad script gives no commands at all. Comments and blank lines are dropped
 * first; then the verb's entry in kVerbs decides how the rest of the line is read. Key names
 * become SDL key codes here, so a misspelt key is found before play begins.
 */
#include "frontend/play/PlayScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace dl::fe {

namespace {

constexpr double kTapWait = 10.0, kSceneWait = 30.0, kDriveWait = 300.0;  // a race may run its 300 s clock

// What each verb takes after it: nothing, a word, the rest of the line, or seconds.
enum class Takes { Nothing, Word, Text, Number, WordThenNumber, WordMaybeNumber, MaybeNumber };

struct Verb {
    const char* name;
    Takes takes;
    const char* usage;  // what a bad line is told it should look like
};

constexpr Verb kVerbs[] = {
    {"tap", Takes::WordMaybeNumber, "tap NAME [SECONDS]"},
    {"type", Takes::Text, "type TEXT"},
    {"key", Takes::Word, "key KEY[+KEY...]"},
    {"hold", Takes::WordThenNumber, "hold KEY[+KEY...] SECONDS"},
    {"wait", Takes::Number, "wait SECONDS"},
    {"until", Takes::WordMaybeNumber, "until SCENE [SECONDS]"},
    {"shown", Takes::WordMaybeNumber, "shown NAME [SECONDS]"},
    {"drive", Takes::MaybeNumber, "drive [SECONDS]"},
    {"blur", Takes::Nothing, "blur"},
    {"shot", Takes::Word, "shot FILE"},
};

const Verb* verbNamed(const std::string& name) {
    for (const Verb& v : kVerbs)
        if (name == v.name) return &v;
    return nullptr;
}

double defaultWait(const std::string& verb) {
    if (verb == "until") return kSceneWait;
    if (verb == "drive") return kDriveWait;
    // `tap` and `shown` end up here. `wait` and `hold` never ask, since their seconds are
    // required.
    return kTapWait;
}

// The keys of `key` and `hold`: one name, or names joined by "+" for keys
// pressed together ("up+right"). Empty with `why` set when one is wrong.
std::vector<SDL_Keycode> keysOf(const std::string& arg, std::string& why) {
    const std::string in = arg.find('+') != std::string::npos ? " in \"" + arg + "\"" : "";
    std::vector<SDL_Keycode> keys;
    for (std::size_t from = 0;;) {
        const std::size_t plus = arg.find('+', from);
        // For "up+right" the first round finds the plus at 2 and takes "up", and `from` becomes 3;
        // the second finds none, takes the rest, "right", and returns both. "up+" leaves an empty
        // second name, which is refused.
        const std::string name = arg.substr(from, plus == std::string::npos ? plus : plus - from);
        const auto k = keyNamed(name);
        if (name.empty()) why = "a \"+\" with no key beside it" + in;
        else if (!k) why = "no key named \"" + name + "\"" + in;
        else if (std::find(keys.begin(), keys.end(), *k) != keys.end()) why = "\"" + name + "\" named twice" + in;
        if (!why.empty()) return {};
        keys.push_back(*k);
        if (plus == std::string::npos) return keys;
        from = plus + 1;
    }
}

// Reads what the verb takes after it into `out`; false when the line does not fit.
bool readArgs(std::istringstream& in, Takes takes, PlayLine& out) {
    auto readSeconds = [&](bool needed) {
        double v = 0.0;
        if (in >> v) {
            // A negative or endless time is refused even where the number is optional; it does not
            // fall back to the default.
            if (!(v >= 0.0) || !std::isfinite(v)) return false;
            out.seconds = v;
            return true;
        }
        if (!needed) {
            out.seconds = defaultWait(out.verb);
            // The failed read leaves the stream in an error state that would make the check for
            // extra words find nothing. Once cleared, "tap Start soon" still has "soon" to read
            // and is refused, while "tap Start" passes.
            in.clear();
            return true;
        }
        return false;
    };
    bool ok = true;
    switch (takes) {
        case Takes::Nothing: break;
        // Returns at once because the text takes all that is left, inner spaces included, so there
        // can be no extra word to look for.
        case Takes::Text: std::getline(in >> std::ws, out.arg); return !out.arg.empty();
        case Takes::Word: ok = static_cast<bool>(in >> out.arg); break;
        case Takes::Number: ok = readSeconds(true); break;
        case Takes::MaybeNumber: ok = readSeconds(false); break;
        case Takes::WordThenNumber: ok = (in >> out.arg) && readSeconds(true); break;
        case Takes::WordMaybeNumber: ok = (in >> out.arg) && readSeconds(false); break;
    }
    std::string extra;
    return ok && !(in >> extra);
}

bool parseLine(const std::string& raw, int number, PlayLine& out, std::string& why) {
    std::istringstream in(raw);
    out = PlayLine{number, {}, {}, 0.0, {}};
    in >> out.verb;
    const Verb* verb = verbNamed(out.verb);
    if (!verb) {
        why = "unknown command \"" + out.verb + "\"";
        return false;
    }
    if (!readArgs(in, verb->takes, out)) {
        why = "cannot read \"" + raw + "\" as " + verb->usage;
        return false;
    }
    if (out.verb == "key" || out.verb == "hold") out.keys = keysOf(out.arg, why);
    // keysOf() reports trouble only through `why`, so the caller must pass it in empty;
    // readPlayScript() makes a new one for each line.
    return why.empty();
}

}  // namespace

std::optional<SDL_Keycode> keyNamed(const std::string& name) {
    static const std::pair<const char*, SDL_Keycode> keys[] = {
        {"up", SDLK_UP},        {"down", SDLK_DOWN},    {"left", SDLK_LEFT},     {"right", SDLK_RIGHT},
        {"w", SDLK_w},          {"a", SDLK_a},          {"s", SDLK_s},           {"d", SDLK_d},
        {"r", SDLK_r},  // the race's reset: the bike put back on the road
        {"space", SDLK_SPACE},  {"shift", SDLK_LSHIFT}, {"escape", SDLK_ESCAPE}, {"return", SDLK_RETURN},
        {"back", SDLK_AC_BACK},  // a phone's back key
    };
    for (const auto& [n, k] : keys)
        if (name == n) return k;
    return std::nullopt;
}

std::optional<std::vector<PlayLine>> readPlayScript(std::istream& in, const std::string& source, std::string& error) {
    std::vector<PlayLine> lines;
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        // The cut comes before any parsing, so a `#` ends the line even inside the text of `type`.
        // Skipped lines still count in `number`, which keeps error messages in step with the
        // script.
        if (const auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        if (raw.find_first_not_of(" \t\r") == std::string::npos) continue;
        PlayLine line;
        std::string why;
        if (!parseLine(raw, number, line, why)) {
            error = source + " line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace dl::fe
