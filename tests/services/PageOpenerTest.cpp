// Opening pages: only http and https addresses with a host get through;
// everything else is refused and logged. Headless, addresses are recorded.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/share/PageOpener.h"
#include "platform/share/Pages.h"
#include "platform/share/WebAddress.h"

namespace dl {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Covers what a strict check might wrongly turn away: a scheme in capitals, a port, an IPv6 host
// in brackets, a percent escape, and brackets in the query.
const char* const kAccepted[] = {
    "https://dustline.example/store",
    "http://example.com",
    "HTTPS://Example.COM:8443/a/b?c=d&e=f#g",
    "https://[::1]/x",
    "https://a.example/p%20q",
    "https://a.example/?q=(1)+[2]",
};

// These are std::string and not plain pointers because one address contains a zero byte. It is
// given with its length, 20: eighteen characters up to the last slash, the zero byte and the "x".
// Without the length it would end at the slash and be a valid address.
const std::string kRefused[] = {
    "",
    "javascript:alert(1)",
    "file:///etc/passwd",
    "https://a b",
    "-x",
    "--help",
    "ftp://example.com/",
    "https://",
    "https:///path",
    "http:/example.com",
    "https://user:pw@evil.example/",
    "https://dustline.example@evil.example/",
    "https://example.com:99999/",
    "https://example.com:/",
    "https://-bad.example/",
    "https://a..example/",
    "https://a.example./",
    "https://a.example\\@evil.example/",
    "https://a.example/%zz",
    "https://a.example/\xC3\xBC",
    "https://a.example/\n",
    std::string("https://a.example/\0x", 20),
    "https://a.example/<script>",
    "https://a.example/\"",
    "https://" + std::string(2100, 'a') + ".example/",
};

TEST(WebAddress, OnlyHttpAndHttpsAddressesWithAHostAreAccepted) {
    for (const char* a : kAccepted) EXPECT_TRUE(isWebAddress(a)) << a;
    for (const std::string& a : kRefused) EXPECT_FALSE(isWebAddress(a)) << a;
    // The game's own pages go through the same check, so a constant it refuses could never be
    // opened.
    EXPECT_TRUE(isWebAddress(pages::kStore));
    EXPECT_TRUE(isWebAddress(pages::kPrivacy));
    EXPECT_TRUE(isWebAddress(pages::kPromotedStore));
}

TEST(PageOpener, RecordsAcceptedAddressesAndRefusesTheRestWithALogLine) {
    // The check comes before the mode: both modes refuse the same addresses, and neither records
    // one.
    for (PageMode mode : {PageMode::Record, PageMode::Launch}) {
        Log log;
        PageOpener opener(log, mode, "/nonexistent/opener");
        for (const std::string& a : kRefused) EXPECT_FALSE(opener.open(a)) << a;
        EXPECT_THAT(opener.opened(), IsEmpty());
        // Exactly one line per refusal, so none passes silently and none is reported twice.
        ASSERT_EQ(log.lines().size(), std::size(kRefused));
        for (const LogLine& line : log.lines()) {
            EXPECT_EQ(line.level, LogLevel::Warning);
            EXPECT_THAT(line.text, HasSubstr("Page not opened"));
            // One refused address ends in a newline; it must not break the log line that reports
            // it.
            EXPECT_EQ(line.text.find('\n'), std::string::npos);
        }
    }

    Log log;
    PageOpener opener(log, PageMode::Record);
    EXPECT_TRUE(opener.open(pages::kStore));
    EXPECT_TRUE(opener.open(pages::kPrivacy));
    EXPECT_THAT(opener.opened(), ElementsAre(pages::kStore, pages::kPrivacy));
    EXPECT_TRUE(log.contains("Page recorded, not opened: https://dustline.example/store"));
}

// The window build installs its own launcher (SDL's); the address check
// stays in front of it, and a launcher that fails is said so by its name.
TEST(PageOpener, ALauncherStartsOnlyAcceptedAddresses) {
    Log log;
    PageOpener opener(log, PageMode::Launch, "/nonexistent/opener");
    // The address is fine but the program does not exist, so the result is false and the log names
    // the program.
    EXPECT_FALSE(opener.open(pages::kStore));
    EXPECT_TRUE(log.contains("Cannot start /nonexistent/opener for https://dustline.example/store."));

    std::vector<std::string> launched;
    // The launcher captures this by reference, so changing it later makes the same launcher fail.
    bool starts = true;
    opener.setLauncher("the test's browser", [&](const std::string& address) {
        launched.push_back(address);
        return starts;
    });
    for (const std::string& a : kRefused) EXPECT_FALSE(opener.open(a)) << a;
    EXPECT_TRUE(opener.open(pages::kStore));
    starts = false;
    EXPECT_FALSE(opener.open(pages::kPrivacy));
    // The launcher saw both accepted addresses and none of the refused ones. Only the first counts
    // as opened, because the second start failed.
    EXPECT_THAT(launched, ElementsAre(pages::kStore, pages::kPrivacy));
    EXPECT_THAT(opener.opened(), ElementsAre(pages::kStore));
    EXPECT_TRUE(log.contains("Opening https://dustline.example/store"));
    EXPECT_TRUE(log.contains("Cannot start the test's browser for " + std::string(pages::kPrivacy) + "."));

    opener.setMode(PageMode::Record);  // recording starts nothing, whatever launches
    EXPECT_TRUE(opener.open(pages::kStore));
    // Still two: the address was accepted, but the launcher was not called.
    EXPECT_EQ(launched.size(), 2u);
}

}  // namespace
}  // namespace dl
