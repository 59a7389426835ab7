/*
 * With the default `time` of 4, start asks for func by name after 4 seconds, and func deactivates
 * the whole object.
 */
#include "race/CloseObts.h"

#include "platform/engine/GameObject.h"

namespace dl {

void CloseObts::start() { invoke("func", static_cast<float>(time)); }

void CloseObts::func() { gameObject().setActive(false); }

Operations CloseObts::operations() const {
    static const Operation table[] = {op<&CloseObts::func>("func")};
    return table;
}

void CloseObts::fields(Fields& f) { f("time", time); }

}  // namespace dl
