#include "scenes/SaveWarning.h"

#include "platform/store/PreferenceStore.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace dl {

namespace {
// Asking the store takes its lock and builds a string: twice a second is
// soon enough for a line that changes when a disk fills or frees.
constexpr int kFramesBetweenChecks = 30;
// Above the loading overlay (100) and the popups; at the foot of the
// screen, below every button.
constexpr int kSortingOrder = 200;
constexpr Vec4 kBackground{0.45f, 0.05f, 0.05f, 0.9f};
}  // namespace

void SaveWarning::start() { refresh(); }

void SaveWarning::update() {
    if (--framesToCheck_ > 0) return;
    refresh();
}

void SaveWarning::refresh() {
    framesToCheck_ = kFramesBetweenChecks;
    if (!SaveWarningPanel || !SaveWarningTxt) return;
    const auto problem = prefs().saveProblem();
    if (problem && SaveWarningTxt->text != *problem) SaveWarningTxt->text = *problem;
    if (SaveWarningPanel->activeSelf() != problem.has_value()) SaveWarningPanel->setActive(problem.has_value());
}

void SaveWarning::fields(Fields& f) {
    f("SaveWarningPanel", SaveWarningPanel);
    f("SaveWarningTxt", SaveWarningTxt ? &SaveWarningTxt->gameObject() : nullptr);
}

void addSaveWarning(Scene& s) {
    GameObject* canvas = &kit::canvas(s, "SaveWarningCanvas", kSortingOrder)->gameObject();
    auto* warning = canvas->addComponent<SaveWarning>();
    warning->SaveWarningPanel =
        kit::panel(s, "SaveWarningPanel", canvas, {290, 690, 700, 30}, kBackground, false);
    warning->SaveWarningTxt =
        kit::text(s, "SaveWarningTxt", warning->SaveWarningPanel, {290, 690, 700, 30}, "", 22);
}

}  // namespace dl
