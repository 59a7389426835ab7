#pragma once
// The rating panel: star buttons, the review box and the submit button that
// send the rating to analytics, the quit button that reports the play time,
// and the buttons that open the store page and the privacy policy.

#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/Analytics.h"
#include "platform/engine/Component.h"
#include "platform/engine/Widgets.h"

namespace dl {

class RateUs : public Component {
public:
    std::string_view typeName() const override { return "RateUs"; }

    // Scene references. Buttons pass a number, not an image, so the star
    // buttons name a star by its place here.
    std::vector<Image*> Stars;
    InputField* ReviewField = nullptr;  // the review box; its text is kept under "info"

    // Buttons
    void RateUsInt(int stars);
    void GameStar(int star);
    void GameStarLess(int star);
    void InputFields();
    void SubmitBtn();
    void QuitBtn();
    void rateus();
    void Privacypolicy();

    Operations operations() const override;
    void fields(Fields& f) override;

private:
    Image* star(int i);
    void send(const std::string& event, const AnalyticsParams& params);
    void openPage(std::string_view address);
};

}  // namespace dl
