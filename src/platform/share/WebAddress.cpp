/*
 * Decides whether an address may be opened, answering with a phrase for the first rule it breaks,
 * or an empty view when it passes. Length, characters and escapes are checked over the whole
 * string first; then the scheme is cut off, and what stands before the first '/', '?' or '#' is
 * split into host and port.
 */
#include "platform/share/WebAddress.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace dl {
namespace {

constexpr std::size_t kMaxLength = 2048;

bool alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// The characters an address may hold as written (unreserved, reserved, '%').
bool addressChar(char c) { return alnum(c) || (c != '\0' && std::strchr("-._~:/?#[]@!$&'()*+,;=%", c)); }

// `prefix` must be in lower case, since only `s` is folded.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Labels of letters, digits and '-', joined by dots, none empty.
bool hostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    std::size_t start = 0;
    // `<=` matters: after the final dot of "a.com." `start` equals the size, 6, and the empty
    // label found there refuses the host.
    while (start <= host.size()) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view label = host.substr(start, dot - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!alnum(c) && c != '-') return false;
        start = dot + 1;
    }
    return true;
}

bool ipv6Literal(std::string_view host) {
    if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
    for (char c : host.substr(1, host.size() - 2))
        if (!hex(c) && c != ':' && c != '.') return false;
    return true;
}

bool port(std::string_view p) {
    // Five digits at most keep `value` within 99999, so the sum cannot overflow before the range
    // check.
    if (p.empty() || p.size() > 5) return false;
    long value = 0;
    for (char c : p) {
        if (!digit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return value <= 65535;
}

std::string_view authorityRefusal(std::string_view authority) {
    if (authority.empty()) return "without a host";
    if (authority.find('@') != std::string_view::npos) return "with a user name in it";
    // For "a.com:80" this is 5, leaving ":80" as the rest. Without a ':' it is npos and the host
    // is the whole authority; a '[' never closed makes npos + 1 wrap to 0, so the host is empty
    // and refused.
    const std::size_t hostEnd =
        authority.front() == '[' ? authority.find(']') + 1 : authority.rfind(':');
    const std::string_view host = authority.substr(0, hostEnd);
    if (!(authority.front() == '[' ? ipv6Literal(host) : hostName(host))) return "without a valid host";
    const std::string_view rest = hostEnd >= authority.size() ? std::string_view{} : authority.substr(hostEnd);
    if (!rest.empty() && (rest.front() != ':' || !port(rest.substr(1)))) return "with a bad port";
    return {};
}

}  // namespace

std::string_view webAddressRefusal(std::string_view a) {
    if (a.empty()) return "empty";
    if (a.size() > kMaxLength) return "too long";
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto u = static_cast<unsigned char>(a[i]);
        if (u <= 0x20 || u >= 0x7F) return "not printable ASCII without spaces";
        if (!addressChar(a[i])) return "holding a character an address may not hold";
        // The length test comes first so that both digits can be read in bounds: "%4" at the end
        // is refused there.
        if (a[i] == '%' && (i + 2 >= a.size() || !hex(a[i + 1]) || !hex(a[i + 2]))) return "holding a broken %-escape";
    }
    std::size_t schemeEnd = 0;
    if (startsWithNoCase(a, "https://")) schemeEnd = 8;
    else if (startsWithNoCase(a, "http://")) schemeEnd = 7;
    else return "not an http or https address";
    const std::string_view rest = a.substr(schemeEnd);
    return authorityRefusal(rest.substr(0, rest.find_first_of("/?#")));
}

}  // namespace dl
