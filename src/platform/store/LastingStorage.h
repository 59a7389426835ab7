#pragma once
// Whether what the store writes reaches storage that outlasts the program.
// On the desktop a written file does. In the browser the files live in
// memory and the page copies them out to the browser's own storage; when
// that fails (a private window, a full quota) the page says so here, and
// the store's save problem tells the player while it lasts.

#include <optional>
#include <string>

namespace dl::store {

// One line for the player ("Progress cannot be saved: ..."); empty once
// copying out works again.
void setLastingStorageProblem(std::string line);
std::optional<std::string> lastingStorageProblem();

}  // namespace dl::store
