// Only web pages and mail links reach the system browser; mail links escape their
// subject and body.
#include <gtest/gtest.h>

#include "engine/services/browser.h"
#include "engine/services/url.h"
#include "services_fixture.h"

namespace {

TEST(Browser, OnlyHttpHttpsAndMailtoAreOpened) {
    struct Case {
        const char* url;
        // Doubles as the expected result: the loop derives from it whether the address opens, and
        // compares the text with urlProblem.
        const char* problem;  // "" when it opens
    };
    const Case cases[] = {
        {"https://store.example.com/apps/bayguard", ""},
        {"http://example.com", ""},
        {"HTTPS://EXAMPLE.COM/Page", ""},
        {"mailto:support@example.com", ""},
        {"file:///etc/passwd", "only http, https and mailto addresses are opened"},
        {"javascript:alert(1)", "only http, https and mailto addresses are opened"},
        {"ftp://example.com", "only http, https and mailto addresses are opened"},
        {"example.com", "only http, https and mailto addresses are opened"},
        {"https:example.com", "a web address without a host"},
        {"https:///etc", "a web address without a host"},
        {"mailto:", "a mail link without an address"},
        {"mailto:a@b.c?subject=Hi&body=There", ""},
        {"mailto:a@b.c?subject=Hi&attach=%2Fetc%2Fpasswd", "a mail link may carry only a subject and a body"},
        {"mailto:a@b.c?cc=other@b.c", "a mail link may carry only a subject and a body"},
        {"mailto:a@b.c,other@b.c", "a mail link to anything but one plain e-mail address"},
        {"mailto:--help", "a mail link to anything but one plain e-mail address"},
        {"https://example.com/a b", "an address with spaces or control characters"},
        {"https://example.com/\n; rm -rf ~", "an address with spaces or control characters"},
        {"", "an empty address"},
    };
    for (const Case& c : cases) {
        // A new Rig for each case, so the log counts below start from zero.
        servicetest::Rig r;
        auto& b = engine::Browser::of(r.engine);
        std::vector<std::string> handed;
        // Stands in for the system browser and records what it is handed, which shows that a
        // refused address never gets that far.
        b.opener = [&](const std::string& u) {
            handed.push_back(u);
            return true;
        };
        bool opens = std::string(c.problem).empty();
        EXPECT_EQ(b.open(c.url), opens) << c.url;
        EXPECT_EQ(handed.size(), opens ? 1u : 0u) << c.url;
        // The same rule asked directly; open and urlProblem have to agree on each case, and the
        // refusal in the log carries this text.
        EXPECT_EQ(engine::urlProblem(c.url), c.problem) << c.url;
        if (opens) {
            EXPECT_EQ(r.count(std::string("open url: ") + c.url), 1) << c.url;
        } else {
            EXPECT_EQ(r.count(std::string("browser: refused \"") + c.url + "\": " + c.problem), 1) << c.url;
        }
    }
}

TEST(Browser, HeadlessLogsAndADesktopFailureIsSaid) {
    servicetest::Rig r;
    auto& b = engine::Browser::of(r.engine);
    // No opener is set here, and open still returns true and records the address.
    EXPECT_TRUE(b.open("https://example.com/privacy"));
    EXPECT_EQ(b.opened(), std::vector<std::string>{"https://example.com/privacy"});
    b.opener = [](const std::string&) { return false; };
    EXPECT_FALSE(b.open("https://example.com/terms"));
    EXPECT_EQ(r.count("browser: the desktop could not open https://example.com/terms"), 1);
    // Still 1: an address that the desktop failed to open is not added to the list.
    EXPECT_EQ(b.opened().size(), 1u);
}

TEST(MailLinks, SubjectAndBodyAreEscaped) {
    auto link = engine::mailtoLink("support@bayguard.example.com", "Issues With: Bayguard Platform: Android",
                                   "Please Type Your Feedback Below");
    // mailtoLink returns an optional, so it is checked before it is dereferenced.
    ASSERT_TRUE(link);
    EXPECT_EQ(*link,
              "mailto:support@bayguard.example.com?subject=Issues%20With%3A%20Bayguard%20Platform%3A%20Android"
              "&body=Please%20Type%20Your%20Feedback%20Below");
    // Works byte by byte: the two UTF-8 bytes of the accented e become %C3%A9. Letters and the
    // marks ~ _ . - stay as they are.
    EXPECT_EQ(engine::percentEncode("a&b=c?d#e/f\xc3\xa9~_.-"), "a%26b%3Dc%3Fd%23e%2Ff%C3%A9~_.-");
    // An empty subject is left out altogether, and the body then follows the '?' instead of an
    // '&'.
    EXPECT_EQ(*engine::mailtoLink("a@b.c", "", "x"), "mailto:a@b.c?body=x");
    // An address that is not plain gives no link at all, rather than one with the odd characters
    // escaped.
    for (const char* bad : {"", "nobody", "a@b@c", "@b.c", "a@", "a@b.c?cc=evil@x.y", "a b@c.d"})
        EXPECT_FALSE(engine::mailtoLink(bad, "s", "b")) << bad;

    servicetest::Rig r;
    // The '&' in the address could otherwise start a further mail field, so the mail is refused
    // before any link is opened.
    EXPECT_FALSE(engine::Browser::of(r.engine).openMail("a@b.c&bcc=x@y.z", "s", "b"));
    EXPECT_EQ(r.count("browser: refused a mail to \"a@b.c&bcc=x@y.z\": not a plain e-mail address"), 1);
}

}  // namespace
