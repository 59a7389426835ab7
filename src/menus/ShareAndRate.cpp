/*
 * Serves two buttons: one offers a text to other Android apps through a Java intent, the other
 * opens the store page. Sharing runs as a routine, so the click handler returns before the intent
 * is built. The routine reads the subject and body only then, as they stand at that moment. When
 * the service a button needs is absent, the click ends in a log line.
 */
#include "menus/ShareAndRate.h"

#include "platform/engine/Engine.h"
#include "platform/share/JavaBridge.h"
#include "platform/share/PageOpener.h"
#include "platform/share/Pages.h"

namespace dl {

ShareAndRate::ShareAndRate()
    : subject(pages::kPromotedTitle),
      body(std::string(pages::kPromotedTitle) + "\nLink: " + std::string(pages::kPromotedStore) +
           "\nTop Developed Game. Download & Play Now") {}

void ShareAndRate::OnAndroidTextSharingClick() { startRoutine(ShareText()); }

// A send intent of text/plain with the subject and the text, offered through
// a chooser from the current activity, once this frame has been drawn.
Routine ShareAndRate::ShareText() {
    co_await WaitForEndOfFrame{};
    // Looked up after the wait and tested before use: the Java objects below are all built on this
    // bridge.
    JavaBridge* bridge = engine().service<JavaBridge>();
    if (!bridge) {
        log().info("ShareAndRate: no Java bridge; nothing shared");
        co_return;
    }
    JavaClass intentClass(*bridge, "android.content.Intent");
    JavaObject intent = intentClass.newObject();
    intent.call("setAction", intentClass.getStatic("ACTION_SEND"));
    intent.call("setType", "text/plain");
    intent.call("putExtra", intentClass.getStatic("EXTRA_SUBJECT"), subject);
    intent.call("putExtra", intentClass.getStatic("EXTRA_TEXT"), body);
    JavaObject activity = bridge->currentActivity();
    // The chooser is itself an intent that wraps the first one. Starting it, and not the plain
    // intent, is what shows the list of apps under "Share Via".
    JavaValue chooser = intentClass.callStatic("createChooser", intent, "Share Via");
    activity.call("startActivity", chooser);
}

void ShareAndRate::RateUs() {
    if (PageOpener* opener = engine().service<PageOpener>()) opener->open(pages::kStore);
    else log().info("ShareAndRate: no page opener; " + std::string(pages::kStore) + " not opened");
}

Operations ShareAndRate::operations() const {
    static const Operation table[] = {
        op<&ShareAndRate::OnAndroidTextSharingClick>("OnAndroidTextSharingClick"),
        op<&ShareAndRate::RateUs>("RateUs"),
    };
    return table;
}

void ShareAndRate::fields(Fields& f) {
    f("subject", subject);
    f("body", body);
}

}  // namespace dl
