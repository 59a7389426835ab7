#pragma once
// A bench with the local ad service installed and a small menu-like scene:
// the ad placements, the consent handlers with their three popups and the
// console's labels, and the plain consent relay.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Fixture.h"
#include "ads/AdsManager.h"
#include "ads/LocalAds.h"
#include "ads/PalvoOstrel.h"
#include "ads/admobdemo.h"
#include "scenes/SceneKit.h"

namespace dl::test {

struct AdScene {
    admobdemo* placements = nullptr;
    AdsManager* console = nullptr;
    PalvoOstrel* relay = nullptr;
};

class AdBench : public ::testing::Test {
protected:
    Bench bench;
    std::shared_ptr<LocalAds> ads;  // null in the tests without an ad service
    AdScene scene;

    void SetUp() override { reset(); }

    // A fresh engine with the service installed, as at process start.
    void reset() {
        bench = Bench{};
        ads = installLocalAds(*bench.engine);
    }
    LocalAdMediation& service() { return ads->mediation(); }
    const LocalAdState& state() { return ads->mediation().state(); }

    // Builds (or builds again) the scene; creation hooks run at once.
    AdScene& load() {
        bench.load("Ads", [this](Scene& s) {
            scene = {};
            GameObject* ui = &kit::canvas(s, "AdsCanvas")->gameObject();
            scene.placements = kit::object(s, "Placements")->addComponent<admobdemo>();
            scene.placements->coinstxt = kit::text(s, "CoinsTxt", ui, {}, "");
            auto* m = kit::object(s, "AdsManager")->addComponent<AdsManager>();
            m->COPPA_Popup = kit::object(s, "COPPA_Popup", ui);
            m->GDPR_Popup = kit::object(s, "GDPR_Popup", ui);
            m->CCPA_Popup = kit::object(s, "CCPA_Popup", ui);
            m->Coinstext = kit::text(s, "Coinstext", ui, {}, "");
            m->ConsoleText = kit::text(s, "ConsoleText", ui, {}, "");
            scene.console = m;
            scene.relay = kit::object(s, "PalvoOstrel")->addComponent<PalvoOstrel>();
        });
        return scene;
    }

    // Runs an operation by the name a button is bound to.
    static void press(Component& c, std::string_view name) {
        const Operation* o = findOperation(c.operations(), name);
        ASSERT_NE(o, nullptr) << name;
        o->invoke(c, 0);
    }

    // Log lines written since the last call.
    std::vector<std::string> newLog() {
        std::vector<std::string> out;
        for (const LogLine& l : bench.engine->log().takeNew()) out.push_back(l.text);
        return out;
    }
};

}  // namespace dl::test
