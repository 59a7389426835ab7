#pragma once
// The language panel of the menu: one button per language, each bound to
// `SetLanguage(i)` with its place in languages(); the chosen language's
// indicator is shown and its name written on the label.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class LanguagePanel : public Component {
public:
    std::string_view typeName() const override { return "LanguagePanel"; }

    // Scene references
    std::vector<GameObject*> LanguageON;  // "selected" indicator per language, in languages() order
    Text* LanguageTxt = nullptr;          // the chosen language's name

    void created() override;

    // Buttons
    void SetLanguage(int i);

    Operations operations() const override;
    void fields(Fields& f) override;

private:
    void showChoice();
};

}  // namespace dl
