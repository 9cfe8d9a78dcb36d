// The desktop's host services: what the game's four host calls do when nobody is watching the
// screen, with the message boxes answered by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/desktop_host.h"

namespace tdm::desktop {
namespace {

// A host call is found by class, method name and signature together, so each test passes all
// three. The last test here pairs them wrongly and expects false.
constexpr std::string_view kHost = DesktopHost::kHostClass;
constexpr std::string_view kActivity = DesktopHost::kActivityClass;
// The JNI signature of a static method that takes one String and returns nothing. Calls without an
// argument pass "()V".
constexpr std::string_view kString = "(Ljava/lang/String;)V";

// Answers each question with the function at the front of the queue.
struct FakeServices : DesktopServices {
    using Answer = std::function<std::optional<int>(std::string_view message,
                                                    const std::vector<std::string>& buttons)>;
    // Used up from the front, one for each question. An empty queue answers nullopt, just as a box
    // closed without a choice does.
    std::deque<Answer> answers;
    std::vector<std::string> asked, opened, logged;
    int quits = 0;

    // Records the message before looking at the queue, so a question no test prepared for still
    // shows up in asked. The result is an index into buttons, and the title is not kept.
    std::optional<int> ask(std::string_view, std::string_view message,
                           const std::vector<std::string>& buttons) override {
        asked.emplace_back(message);
        if (answers.empty()) return std::nullopt;
        // Copied out first, because pop_front destroys the element the reference points to.
        Answer a = answers.front();
        answers.pop_front();
        return a(message, buttons);
    }
    // Reports success every time, so these tests do not cover a browser that fails to start.
    bool openInBrowser(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    void quit() override { ++quits; }
    void log(std::string_view line) override { logged.emplace_back(line); }
};

// Finds the button by its label, so a test does not depend on the order of the buttons. The label
// is captured by value because the function is called later, from ask. A label on no button gives
// nullopt, the same answer as a closed box.
FakeServices::Answer pressButton(std::string label) {
    return
        [label](std::string_view, const std::vector<std::string>& buttons) -> std::optional<int> {
            for (size_t i = 0; i < buttons.size(); ++i)
                if (buttons[i] == label) return static_cast<int>(i);
            return std::nullopt;
        };
}

// Reads "What is A + B?" and presses the button showing the sum (or, wrong, another number).
FakeServices::Answer solveSum(bool correctly) {
    return [correctly](std::string_view message,
                       const std::vector<std::string>& buttons) -> std::optional<int> {
        size_t at = message.find("What is ");
        // EXPECT and not ASSERT throughout this lambda: a failing ASSERT returns without a value,
        // which does not compile in a function that returns one.
        EXPECT_NE(at, std::string_view::npos) << message;
        int a = 0, b = 0;
        // sscanf needs a terminated string, which a string_view does not promise, hence the copy.
        EXPECT_EQ(std::sscanf(std::string(message.substr(at)).c_str(), "What is %d + %d?", &a, &b),
                  2);
        EXPECT_EQ(buttons.size(), 4u);
        EXPECT_EQ(buttons[0], "Cancel");
        // Starts after Cancel, which would otherwise count as a wrong number. For "What is 17 +
        // 25?" the right answer is the button "42", and the wrong one is the first numbered button
        // that is not "42".
        for (size_t i = 1; i < buttons.size(); ++i)
            if ((buttons[i] == std::to_string(a + b)) == correctly) return static_cast<int>(i);
        return std::nullopt;
    };
}

TEST(DesktopHost, ExitDialogQuitsOnlyWhenTheAnswerIsLeave) {
    FakeServices s;
    DesktopHost host(s, 1);
    // One answer for each round of the loop below, in this order: a refusal, a box closed without
    // a choice, then consent. Only the last may raise quits.
    s.answers = {pressButton("Stay"), [](auto, auto&) { return std::nullopt; },
                 pressButton("Leave")};
    // The result says that the method was found, not what the player chose, so it is true in all
    // three rounds.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(host.callStatic(kHost, "showExitDialog", "()V", {}));
    EXPECT_EQ(s.asked, std::vector<std::string>(3, "Leave the game?"));
    EXPECT_EQ(s.quits, 1);
}

TEST(DesktopHost, AdvertisingIsOnlyLogged) {
    FakeServices s;
    DesktopHost host(s, 1);
    EXPECT_TRUE(host.callStatic(kHost, "showChartBoostInterstital", kString, "mid"));
    EXPECT_TRUE(host.callStatic(kHost, "startAirPushAds", "()V", {}));
    ASSERT_EQ(s.logged.size(), 2u);
    // The argument has to appear in the log line in quotes.
    EXPECT_NE(s.logged[0].find("\"mid\""), std::string::npos) << s.logged[0];
    EXPECT_TRUE(s.asked.empty());
    EXPECT_TRUE(s.opened.empty());
    EXPECT_EQ(s.quits, 0);
}

TEST(DesktopHost, WebLinksOpenOnlyAfterTheGrownUpsSum) {
    struct Case {
        const char* name;
        FakeServices::Answer answer;
        bool opens;
    } cases[] = {
        {"right sum", solveSum(true), true},
        {"wrong sum", solveSum(false), false},
        {"cancelled", pressButton("Cancel"), false},
        {"box closed", [](auto, auto&) { return std::nullopt; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh services and a fresh host for each case, so the counts below start from zero.
        FakeServices s;
        DesktopHost host(s, 7);
        s.answers = {c.answer};
        // True even when the link stays closed: a refused sum is still a call that was handled.
        EXPECT_TRUE(host.callStatic(kActivity, "openURL", kString, "https://example.org/privacy"));
        EXPECT_EQ(s.asked.size(), 1u);
        EXPECT_EQ(s.opened.size(), c.opens ? 1u : 0u);
        // A failed EXPECT on the size does not stop the test, but opened[0] may be read only when
        // an entry is expected.
        if (c.opens) {
            EXPECT_EQ(s.opened[0], "https://example.org/privacy");
        }
    }
}

TEST(DesktopHost, SumsVaryAndAlwaysCarry) {
    FakeServices s;
    DesktopHost host(s, 12345);
    std::vector<std::string> questions;
    for (int i = 0; i < 40; ++i) {
        // Each question uses up its answer, so the queue is filled again every round, while asked
        // keeps growing on the same object.
        s.answers = {pressButton("Cancel")};
        host.callStatic(kActivity, "openURL", kString, "http://example.org");
    }
    // std::unique only merges equal neighbours, so equal questions must be brought together first.
    std::sort(s.asked.begin(), s.asked.end());
    EXPECT_GT(std::unique(s.asked.begin(), s.asked.end()) - s.asked.begin(), 5);
    for (const std::string& q : s.asked) {
        int a = 0, b = 0;
        ASSERT_EQ(std::sscanf(q.substr(q.find("What is ")).c_str(), "What is %d + %d?", &a, &b), 2);
        EXPECT_GE(a, 10);
        EXPECT_GE(b, 10);
        // The units must add up to ten or more: 17 + 25 passes with 7 + 5 = 12, while 12 + 25
        // would fail with 7.
        EXPECT_GE(a % 10 + b % 10, 10) << q;
    }
}

TEST(DesktopHost, AnythingButAWebAddressIsRefusedWithoutAsking) {
    for (const char* address :
         {"", "file:///etc/passwd", "javascript:alert(1)", "market://details?id=x", "mailto:a@b.c",
          "https://", "http:///path", "https://exa mple.org", "https://example.org/\n--help",
          "https://example.org/;rm -rf ~", "-https://example.org", "ftp://example.org",
          "https://example.org/\xc3\xa9", "https://@", "https://:80/"}) {
        SCOPED_TRACE(address);
        FakeServices s;
        DesktopHost host(s, 1);
        // The right answer is waiting, so a host that did ask would go on to open the address and
        // fail both checks below.
        s.answers = {solveSum(true)};
        EXPECT_TRUE(host.callStatic(kActivity, "openURL", kString, address));
        EXPECT_TRUE(s.asked.empty());
        EXPECT_TRUE(s.opened.empty());
        ASSERT_EQ(s.logged.size(), 1u);
        // Read as unsigned char because a byte such as 0xc3 would be negative in a signed char and
        // fail the comparison. The case that tests this rule is the address with a newline, 0x0a,
        // in it.
        for (unsigned char c : s.logged[0])
            EXPECT_GE(c, 0x20) << "log lines stay one printable line";
    }
    FakeServices s;
    DesktopHost host(s, 1);
    // A missing string, unlike the empty one in the list above. The method is still found, and
    // nothing opens.
    EXPECT_TRUE(host.callStatic(kActivity, "openURL", kString, std::nullopt));
    EXPECT_TRUE(s.opened.empty());
}

TEST(DesktopHost, WebAddressesThatPass) {
    for (const char* address :
         {"http://example.org", "https://example.org/", "HTTPS://Example.org/a?b=c#d",
          "https://play.example.com/store/apps/details?id=com.example.game",
          "http://user@example.org:8080/x"})
        EXPECT_TRUE(isWebAddress(address)) << address;
}

TEST(DesktopHost, UnknownMethodsClassesAndSignaturesAreNotFound) {
    FakeServices s;
    DesktopHost host(s, 1);
    // A real method with its real signature, but on the other class; the next line is the same
    // mistake the other way round.
    EXPECT_FALSE(host.callStatic(kHost, "openURL", kString, "https://example.org"));
    EXPECT_FALSE(host.callStatic(kActivity, "showExitDialog", "()V", {}));
    // Right class and name, wrong signature: the name alone is not enough.
    EXPECT_FALSE(host.callStatic(kHost, "showExitDialog", kString, "x"));
    EXPECT_FALSE(host.callStatic(kHost, "vibrate", "()V", {}));
    EXPECT_FALSE(host.callStatic("com/other/App", "showExitDialog", "()V", {}));
    // A call that is not found must have no effect either.
    EXPECT_TRUE(s.asked.empty());
    EXPECT_EQ(s.quits, 0);
}

}  // namespace
}  // namespace tdm::desktop
