// The desktop's Java bridge: a text/plain send intent started through a
// chooser puts its text on the clipboard (or keeps it, headless) with one log
// line; whatever the desktop does not know is logged and answers null.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/share/JavaBridge.h"
#include "platform/share/ShareSheet.h"

namespace dl {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::SizeIs;

// The order of the members matters: the sheet is built on the log, and the bridge on both.
struct BridgeBench {
    Log log;
    std::shared_ptr<ShareSheet> sheet = std::make_shared<ShareSheet>(log);
    JavaBridge bridge{log, sheet};

    // The share sequence as the share button runs it.
    void shareText(const std::string& subject, const std::string& text, const char* type = "text/plain") {
        // Builds the intent step by step, wraps it in a chooser and starts that from the current
        // activity. Nothing reaches the sheet before the last call. The action and the extras'
        // keys are read from the class's static fields, so those lookups are exercised too.
        JavaClass intentClass(bridge, "android.content.Intent");
        JavaObject intent = intentClass.newObject();
        intent.call("setAction", intentClass.getStatic("ACTION_SEND"));
        intent.call("setType", type);
        intent.call("putExtra", intentClass.getStatic("EXTRA_SUBJECT"), subject);
        intent.call("putExtra", intentClass.getStatic("EXTRA_TEXT"), text);
        JavaValue chooser = intentClass.callStatic("createChooser", intent, "Share Via");
        bridge.currentActivity().call("startActivity", chooser);
    }
};

TEST(JavaBridge, ASendIntentPutsItsTextOnTheClipboardWithOneLogLine) {
    BridgeBench b;
    std::vector<std::string> clipboard;
    // The clipboard is a function the sheet calls with the text; here it only collects, so a
    // second copy would show up as a second element.
    b.sheet->setClipboard([&](const std::string& text) { clipboard.push_back(text); });
    b.shareText("Subject", "line one\nline two");
    EXPECT_THAT(clipboard, ElementsAre("line one\nline two"));
    ASSERT_THAT(b.log.lines(), SizeIs(1));
    // The line names the subject and leaves out the text, so a text of two lines still makes one
    // log line.
    EXPECT_EQ(b.log.lines()[0].text, "Shared text \"Subject\" is on the clipboard.");
    ASSERT_THAT(b.sheet->offered(), SizeIs(1));
    EXPECT_EQ(b.sheet->offered()[0].subject, "Subject");
    EXPECT_TRUE(b.sheet->offered()[0].onClipboard);
}

TEST(JavaBridge, WithoutAClipboardTheTextIsKept) {
    // No clipboard function is set, as in a headless run. The offer then keeps the text itself and
    // says it is not on a clipboard, and there is still one log line.
    BridgeBench b;
    b.shareText("Subject", "the text");
    ASSERT_THAT(b.sheet->offered(), SizeIs(1));
    EXPECT_EQ(b.sheet->offered()[0].text, "the text");
    EXPECT_FALSE(b.sheet->offered()[0].onClipboard);
    EXPECT_THAT(b.log.lines(), SizeIs(1));
}

TEST(JavaBridge, WhatTheDesktopDoesNotKnowIsLoggedAndAnswersNull) {
    // `run` makes one call the desktop cannot answer and returns its result; `logged` is a piece
    // of the message expected for it. Failures are tried at each stage: finding the class, its
    // fields and methods, matching the arguments, calling on null, and starting an intent.
    struct Case {
        const char* what;
        const char* logged;
        std::function<JavaValue(JavaBridge&)> run;
    };
    const Case cases[] = {
        {"unknown class", "no class \"android.widget.Toast\"",
         [](JavaBridge& b) { return JavaClass(b, "android.widget.Toast").callStatic("makeText", "hi"); }},
        {"unknown static field", "has no static field \"ACTION_VIEW\"",
         [](JavaBridge& b) { return JavaClass(b, "android.content.Intent").getStatic("ACTION_VIEW"); }},
        {"unknown method", "has no method \"setData\"",
         [](JavaBridge& b) { return JavaClass(b, "android.content.Intent").newObject().call("setData", "x"); }},
        {"unknown static method", "has no static method \"parseUri\"",
         [](JavaBridge& b) { return JavaClass(b, "android.content.Intent").callStatic("parseUri", "x"); }},
        {"wrong arguments", "setType does not take (null, String)",
         [](JavaBridge& b) { return JavaClass(b, "android.content.Intent").newObject().call("setType", JavaValue{}, "x"); }},
        {"constructor arguments", "<init> does not take (String)",
         [](JavaBridge& b) { return JavaValue(JavaClass(b, "android.content.Intent").newObject("x")); }},
        {"null target", "\"startActivity\" called on null",
         [](JavaBridge& b) { return JavaObject(&b, nullptr).call("startActivity"); }},
        {"activity without an intent", "startActivity does not take (null)",
         [](JavaBridge& b) { return b.currentActivity().call("startActivity", JavaValue{}); }},
        {"an intent the desktop cannot start", "no desktop activity handles action \"android.intent.action.SEND\" of type \"image/png\"",
         [](JavaBridge& b) {
             // Every step up to the start is valid, so the refusal comes from the type alone. The
             // intent is passed without a chooser, and the message spells out the action's value,
             // not the name of the constant.
             JavaClass intentClass(b, "android.content.Intent");
             JavaObject intent = intentClass.newObject();
             intent.call("setAction", intentClass.getStatic("ACTION_SEND"));
             intent.call("setType", "image/png");
             return b.currentActivity().call("startActivity", intent);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bench for each case, so that a message logged by an earlier one cannot satisfy
        // this one.
        BridgeBench b;
        EXPECT_TRUE(c.run(b.bridge).isNull());
        // A refused call must not leave a half-made offer on the sheet.
        EXPECT_THAT(b.sheet->offered(), SizeIs(0));
        bool found = false;
        // Searches all the lines, since a case may log more than the message it looks for.
        for (const LogLine& line : b.log.lines()) found = found || line.text.find(c.logged) != std::string::npos;
        EXPECT_TRUE(found) << (b.log.lines().empty() ? "nothing logged" : b.log.lines().back().text);
    }
}

}  // namespace
}  // namespace dl
