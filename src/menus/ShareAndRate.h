#pragma once
// The share button, which offers a text promoting another game of ours
// through the system's share sheet, and a button to the store page.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace dl {

class ShareAndRate : public Component {
public:
    std::string_view typeName() const override { return "ShareAndRate"; }

    ShareAndRate();

    std::string subject;  // the scene may replace the defaults
    std::string body;

    // Buttons
    void OnAndroidTextSharingClick();
    void RateUs();

    Operations operations() const override;
    void fields(Fields& f) override;

private:
    Routine ShareText();
};

}  // namespace dl
