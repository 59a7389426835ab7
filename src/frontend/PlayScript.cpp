/*
 * Turns the text of a play script into a list of PlayLine records, or into one error message
 * naming the source and the line. readPlayScript strips comments and blank lines and hands the
 * rest to parseLine, which looks up what the verb takes and reads just that. Key names go through
 * keyNamed during parsing, so a misspelt key fails the read.
 */
#include "frontend/PlayScript.h"

#include <cmath>
#include <sstream>

namespace dl::fe {

namespace {

constexpr double kTapWait = 10.0, kSceneWait = 30.0, kDriveWait = 300.0;  // a race may run its 300 s clock

// What each verb takes after it: nothing, a word, the rest of the line, or seconds.
enum class Takes { Nothing, Word, Text, Number, WordThenNumber, WordMaybeNumber, MaybeNumber };

std::optional<Takes> takesOf(const std::string& verb) {
    if (verb == "tap" || verb == "until" || verb == "shown") return Takes::WordMaybeNumber;
    if (verb == "type") return Takes::Text;
    if (verb == "key" || verb == "shot") return Takes::Word;
    if (verb == "hold") return Takes::WordThenNumber;
    if (verb == "wait") return Takes::Number;
    if (verb == "drive") return Takes::MaybeNumber;
    if (verb == "blur") return Takes::Nothing;
    return std::nullopt;
}

// Used when a line leaves out its optional seconds: "tap Play" waits 10, "until Play" 30 and a
// bare "drive" 300.
double defaultWait(const std::string& verb) {
    if (verb == "until") return kSceneWait;
    if (verb == "drive") return kDriveWait;
    return kTapWait;
}

bool parseLine(const std::string& raw, int number, PlayLine& out, std::string& why) {
    std::istringstream in(raw);
    out = PlayLine{number, {}, {}, 0.0};
    in >> out.verb;
    const auto takes = takesOf(out.verb);
    if (!takes) {
        why = "unknown command \"" + out.verb + "\"";
        return false;
    }
    // False when a needed number is missing, and for a negative or infinite one even where it is
    // optional: "tap Play -1" is refused, not given the default.
    auto readSeconds = [&](bool needed) {
        double v = 0.0;
        if (in >> v) {
            if (!(v >= 0.0) || !std::isfinite(v)) return false;
            out.seconds = v;
            return true;
        }
        if (!needed) {
            out.seconds = defaultWait(out.verb);
            // The failed read blocks the stream; without clearing it the check for extra words
            // below would read nothing, and "drive soon" would pass.
            in.clear();
            return true;
        }
        return false;
    };
    bool ok = true;
    switch (*takes) {
        case Takes::Nothing: break;
        case Takes::Text:
            std::getline(in >> std::ws, out.arg);
            ok = !out.arg.empty();
            break;
        case Takes::Word: ok = static_cast<bool>(in >> out.arg); break;
        case Takes::Number: ok = readSeconds(true); break;
        case Takes::MaybeNumber: ok = readSeconds(false); break;
        case Takes::WordThenNumber: ok = (in >> out.arg) && readSeconds(true); break;
        case Takes::WordMaybeNumber: ok = (in >> out.arg) && readSeconds(false); break;
    }
    std::string extra;
    if (ok && *takes != Takes::Text && (in >> extra)) ok = false;
    if (ok && (out.verb == "key" || out.verb == "hold") && !keyNamed(out.arg)) {
        why = "no key named \"" + out.arg + "\"";
        return false;
    }
    if (!ok) why = "cannot read \"" + raw + "\"";
    return ok;
}

}  // namespace

std::optional<SDL_Keycode> keyNamed(const std::string& name) {
    static const std::pair<const char*, SDL_Keycode> keys[] = {
        {"up", SDLK_UP},       {"down", SDLK_DOWN},     {"left", SDLK_LEFT},     {"right", SDLK_RIGHT},
        {"w", SDLK_w},         {"a", SDLK_a},           {"s", SDLK_s},           {"d", SDLK_d},
        {"space", SDLK_SPACE}, {"shift", SDLK_LSHIFT}, {"escape", SDLK_ESCAPE}, {"return", SDLK_RETURN},
        {"back", SDLK_AC_BACK},  // a phone's back key
    };
    for (const auto& [n, k] : keys)
        if (name == n) return k;
    return std::nullopt;
}

// One bad line rejects the whole script, while a script of nothing but comments gives an empty
// list, not nullopt.
std::optional<std::vector<PlayLine>> readPlayScript(std::istream& in, const std::string& source, std::string& error) {
    std::vector<PlayLine> lines;
    std::string raw;
    // Skipped lines are counted too, so the number in a message matches the text as written.
    for (int number = 1; std::getline(in, raw); ++number) {
        // The cut comes before the verb is known, so text after "type" cannot contain a '#'.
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
