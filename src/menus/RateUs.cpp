#include "menus/RateUs.h"

#include <charconv>
#include <cstdint>
#include <version>

#include <fmt/format.h>

#include "data/Model.h"
#include "platform/engine/Engine.h"
#include "platform/share/PageOpener.h"
#include "platform/share/Pages.h"

namespace dl {

namespace {
// A float in plain decimal form, as short as reads back the same: 2.5, 0.75.
std::string decimal(float v) {
#if defined(__cpp_lib_to_chars)
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    return ec == std::errc{} ? std::string(buffer, end) : std::to_string(v);
#else
    // A C++ library without floating-point to_chars (the browser build's):
    // fmt's shortest form, written out without an exponent.
    const std::string shortest = fmt::format("{}", v);
    return shortest.find_first_of("eE") == std::string::npos ? shortest : fmt::format("{:f}", v);
#endif
}
}  // namespace

// --- stars and the review ---

void RateUs::RateUsInt(int stars) { Model::of(engine()).rating.setStars(stars); }

void RateUs::GameStar(int i) {
    if (Image* s = star(i)) s->fillAmount = 1.f;
}

void RateUs::GameStarLess(int i) {
    if (Image* s = star(i)) s->fillAmount = 0.f;
}

// What the player typed in the review box is kept under "info", so that the
// rating sent next carries it.
void RateUs::InputFields() {
    if (ReviewField)
        Model::of(engine()).rating.setReview(cleanTypedText(ReviewField->text, ReviewField->characterLimit));
}

// --- sending ---

void RateUs::SubmitBtn() {
    InputFields();  // the box as it stands, whether or not its editing has ended
    const Model& m = Model::of(engine());
    log().info("Rate Int    :  " + std::to_string(m.rating.stars()));
    log().info("Rate String :  " + m.rating.review());
    const std::string value = std::to_string(m.rating.stars()) + "\tReview : " + m.rating.review() +
                              "\tlevel : " + std::to_string(m.progress.unlocked());
    send("RateUs", {{"Stars : ", value}});
}

// The quit request does not end the handler: the play time is still sent.
void RateUs::QuitBtn() {
    engine().requestQuit();
    const float minutes = static_cast<float>(engine().time().realtimeSinceStartup) / 60.f;
    send("Quit",
         {{"Time : ", decimal(minutes) + "\tlevel : " + std::to_string(Model::of(engine()).progress.unlocked())}});
}

void RateUs::rateus() {
    openPage(pages::kStore);
    send("RateUs", {{"Level : ", std::int64_t{Model::of(engine()).progress.unlocked()}}});
}

void RateUs::Privacypolicy() { openPage(pages::kPrivacy); }

// --- helpers ---

Image* RateUs::star(int i) {
    if (i >= 0 && static_cast<std::size_t>(i) < Stars.size() && Stars[static_cast<std::size_t>(i)])
        return Stars[static_cast<std::size_t>(i)];
    log().warning("RateUs: no star image " + std::to_string(i));
    return nullptr;
}

void RateUs::send(const std::string& event, const AnalyticsParams& params) {
    if (Analytics* analytics = engine().service<Analytics>()) analytics->customEvent(event, params);
    else log().info("RateUs: no analytics service; \"" + event + "\" not sent");
}

void RateUs::openPage(std::string_view address) {
    if (PageOpener* opener = engine().service<PageOpener>()) opener->open(address);
    else log().info("RateUs: no page opener; " + std::string(address) + " not opened");
}

Operations RateUs::operations() const {
    static const Operation table[] = {
        op<&RateUs::RateUsInt>("RateUsInt"),
        op<&RateUs::GameStar>("GameStar"),
        op<&RateUs::GameStarLess>("GameStarLess"),
        op<&RateUs::InputFields>("InputFields"),
        op<&RateUs::SubmitBtn>("SubmitBtn"),
        op<&RateUs::QuitBtn>("QuitBtn"),
        op<&RateUs::rateus>("rateus"),
        op<&RateUs::Privacypolicy>("Privacypolicy"),
    };
    return table;
}

void RateUs::fields(Fields& f) {
    f("Stars", Stars);
    f("ReviewField", ReviewField);
}

}  // namespace dl
