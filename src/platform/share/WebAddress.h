#pragma once
// Which addresses the game hands to the desktop's opener: absolute http and
// https addresses only, so that nothing typed, stored or shared can make the
// opener run a program, read a local file or take an address for an option.

#include <string_view>

namespace dl {

// Why `address` may not be opened (a short phrase for the log), or empty
// when it is an http or https address with a host, printable ASCII without
// spaces, at most 2048 characters.
std::string_view webAddressRefusal(std::string_view address);
inline bool isWebAddress(std::string_view address) { return webAddressRefusal(address).empty(); }

}  // namespace dl
