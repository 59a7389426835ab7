// The consent buttons of both handlers: the answer relayed, the popup
// hidden and reported (AdsManager only), and which pair starts the service.

#include "AdBench.h"

namespace dl {
namespace {

using Consent = test::AdBench;
using Lines = std::vector<std::string>;

// One button and what it should do. Both handlers offer the same six names, but the popup and the
// two lines of text apply to AdsManager alone.
struct Answer {
    const char* button;
    bool consents;
    const char* popup;
    const char* logLine;
    const char* consoleLine;
    bool managerInitialises;
    bool relayInitialises;
};
// The handlers start the service from different pairs: AdsManager from the CCPA answers,
// PalvoOstrel from the COPPA ones. A "no" starts it just as a "yes" does, and GDPR answers start
// nothing.
const Answer kAnswers[] = {
    {"SetCOPPAYES", true, "COPPA_Popup", "COPPA YES", "COPPA AGREE", false, true},
    {"SetCOPPANO", false, "COPPA_Popup", "COPPA NO", "COPPA NOT AGREE", false, true},
    {"SetGDPRYES", true, "GDPR_Popup", "GDPR YES", "GDPR AGREE", false, false},
    {"SetGDPRNO", false, "GDPR_Popup", "GDPR NO", "GDPR NOT AGREE", false, false},
    {"SetCCPAYES", true, "CCPA_Popup", "CCPA YES", "CCPA AGREE", true, false},
    {"SetCCPANO", false, "CCPA_Popup", "CCPA NO", "CCPA NOT AGREE", true, false},
};
const char* const kPopups[] = {"COPPA_Popup", "GDPR_Popup", "CCPA_Popup"};

TEST_F(Consent, AdsManagerRelaysHidesItsPopupAndReports) {
    for (const Answer& a : kAnswers) {
        SCOPED_TRACE(a.button);
        reset();
        AdsManager& m = *load().console;
        newLog();
        // Loading the scene has already started the service once through the placements, so only
        // the difference made by the press is checked.
        const int calls = state().initialiseCalls;
        press(m, a.button);
        EXPECT_EQ(state().consent, a.consents);
        // The popup of the answered question goes and the other two stay active. The std::string
        // makes this a comparison of text and not of pointers.
        for (const char* p : kPopups)
            EXPECT_EQ(bench.engine->scene()->findByName(p)->activeSelf(), p != std::string(a.popup)) << p;
        EXPECT_EQ(newLog(), Lines{a.logLine});
        EXPECT_EQ(m.ConsoleText->text, a.consoleLine);
        EXPECT_EQ(state().initialiseCalls - calls, a.managerInitialises ? 1 : 0);
    }
}

// The relay passes on the answer and does nothing visible: all three popups stay active and no
// line is logged.
TEST_F(Consent, PalvoOstrelOnlyRelaysAndStartsTheServiceFromTheCoppaPair) {
    for (const Answer& a : kAnswers) {
        SCOPED_TRACE(a.button);
        reset();
        PalvoOstrel& relay = *load().relay;
        newLog();
        const int calls = state().initialiseCalls;
        press(relay, a.button);
        EXPECT_EQ(state().consent, a.consents);
        for (const char* p : kPopups) EXPECT_TRUE(bench.engine->scene()->findByName(p)->activeSelf()) << p;
        EXPECT_EQ(newLog(), Lines{});
        EXPECT_EQ(state().initialiseCalls - calls, a.relayInitialises ? 1 : 0);
    }
}

// Answers from both handlers end up in the same consent flag, and starting the service again must
// not keep its ads from loading.
TEST_F(Consent, TheLastAnswerStandsAndRepeatedStartsDoNoHarm) {
    test::AdScene& s = load();
    press(*s.console, "SetGDPRYES");
    press(*s.console, "SetCCPANO");
    EXPECT_EQ(state().consent, false);
    press(*s.console, "SetCCPAYES");
    press(*s.relay, "SetCOPPANO");
    press(*s.relay, "SetCOPPAYES");
    EXPECT_EQ(state().consent, true);
    EXPECT_EQ(state().initialiseCalls, 5);  // the placements' start, two CCPA, two COPPA
    // A little over a second is enough for all kinds of ad to be loaded after the last start.
    bench.seconds(1.1);
    for (AdKind k : kAdKinds) EXPECT_TRUE(service().loaded(k)) << adKindName(k);
}

// A "no" to the age question holds consent at false through any later yes,
// from either handler and across scene loads, until the age question itself
// says yes; the flag is still written by every answer, and the lines stay.
TEST_F(Consent, AnAgeRefusalHoldsUntilTheAgeQuestionSaysYes) {
    struct Press {
        bool relay;  // PalvoOstrel, else AdsManager
        const char* button;
        bool consentAfter;
    };
    // The third sequence shows a refusal overriding an earlier yes. In the fourth, a refusal made
    // in AdsManager is lifted through PalvoOstrel, and the GDPR "no" after it does not hold: the
    // next yes counts again. In the last, two refusals are lifted by one yes, so they are not
    // counted.
    const std::vector<std::vector<Press>> sequences = {
        {{false, "SetCOPPANO", false}, {false, "SetGDPRYES", false}, {false, "SetCCPAYES", false}},
        {{true, "SetCOPPANO", false}, {false, "SetCCPAYES", false}, {true, "SetGDPRYES", false}},
        {{false, "SetGDPRYES", true}, {false, "SetCOPPANO", false}, {false, "SetCCPAYES", false}},
        {{false, "SetCOPPANO", false}, {true, "SetCOPPAYES", true}, {false, "SetGDPRNO", false},
         {false, "SetCCPAYES", true}},
        {{false, "SetCOPPAYES", true}, {false, "SetGDPRNO", false}, {false, "SetCCPAYES", true}},
        {{false, "SetCOPPANO", false}, {false, "SetCOPPANO", false}, {true, "SetGDPRYES", false},
         {false, "SetCOPPAYES", true}},
    };
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "sequence " << i);
        // Clears any refusal left by the sequence before; within a sequence only the scene is
        // loaded again.
        reset();
        for (const Press& p : sequences[i]) {
            SCOPED_TRACE(p.button);
            test::AdScene& s = load();  // every press in a freshly loaded scene
            newLog();
            if (p.relay) press(*s.relay, p.button);
            else press(*s.console, p.button);
            EXPECT_EQ(state().consent, p.consentAfter);
            if (p.relay) continue;
            // The result is used without a check for the end, so each AdsManager button in the
            // sequences must have a row in kAnswers.
            const Answer& a = *std::find_if(std::begin(kAnswers), std::end(kAnswers),
                                            [&](const Answer& x) { return x.button == std::string(p.button); });
            // The texts follow the button and not the outcome: SetGDPRYES after a refusal still
            // logs "GDPR YES" while consent stays false.
            EXPECT_EQ(newLog(), Lines{a.logLine});
            EXPECT_EQ(s.console->ConsoleText->text, a.consoleLine);
        }
    }
}

}  // namespace
}  // namespace dl
