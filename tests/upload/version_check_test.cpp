/*
 * Checks VersionChecker against a ScriptedHttpServer that plays back queued HTTP answers. Each
 * case points Endpoints.versionHost at the server, builds an HttpClient with the version-check
 * profile, and scripts one yes/no answer. It then checks the request line, the check button
 * turning off and back on, the version text, any message or question, and whether the end callback
 * ran and the download page was opened.
 */
#include "upload/version_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/case_name.h"
#include "http/scripted_http_server.h"
#include "platform/fake/fake_ports.h"
#include "upload/curl/curl_transport.h"

namespace quill {
namespace {

using testing::ScriptedHttpServer;

// Records every enabled-state change in order, but keeps only the latest version text.
class FakeVersionView : public VersionCheckView {
public:
    std::vector<bool> buttonStates;
    std::string versionAnswer;
    void SetCheckButtonEnabled(bool enabled) override { buttonStates.push_back(enabled); }
    void SetVersionText(const std::string& text) override { versionAnswer = text; }
};

struct VersionCase {
    std::string name;
    std::string reply;
    bool answerYes;
    std::string message;  // message box, empty for none
    std::string versionAnswer;
    bool asked;
    // True when the end callback ran; the shell should then have opened exactly one address.
    bool ended;
};
// Lets gtest show the case name instead of the struct's raw bytes.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.name;
}

class VersionCheck : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCheck, FollowsTheAnswer) {
    const VersionCase& c = GetParam();
    ScriptedHttpServer server;
    server.Enqueue(c.reply);
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient http(HttpProfile::VersionCheck(), waiter, curl);
    Endpoints endpoints;
    endpoints.versionHost = server.hostPort();
    endpoints.downloadPage = "https://download.example/";
    fake::FakePrompts prompts;
    prompts.yesNoAnswers.push_back(c.answerYes);
    fake::FakeShell shell;
    FakeVersionView view;
    bool ended = false;
    VersionChecker checker(http, endpoints, prompts, shell, view, [&] { ended = true; });
    checker.CheckVersion();

    // The check is an HTTP/1.0 GET of the version path, naming the app in the query.
    EXPECT_THAT(server.Requests().at(0),
                ::testing::StartsWith("GET /apps/versioncheck.php?app=QuilletUploader HTTP/1.0"));
    EXPECT_THAT(view.buttonStates, ::testing::ElementsAre(false, true));
    EXPECT_EQ(view.versionAnswer, c.versionAnswer);
    EXPECT_EQ(prompts.messages.empty() ? "" : prompts.messages[0], c.message);
    EXPECT_EQ(!prompts.questions.empty(), c.asked);
    if (c.asked) {
        EXPECT_EQ(prompts.questions[0], "New version found! Download?");
    }
    EXPECT_EQ(ended, c.ended);
    EXPECT_EQ(shell.openedUrls.size(), c.ended ? 1u : 0u);
}

std::string Ok(const std::string& body) {
    return ScriptedHttpServer::Answer("200 OK", body);
}

// A good reply is two lines: a name, then a number. 252 is treated as the current version and 253
// as newer. CRLF and LF both work, and a trailing line end is fine. An empty third line, a single
// line, a word instead of a number, or a non-200 status each give the error box. In the 16-byte
// reply, the zero byte ends the text, so "junk" is ignored.
INSTANTIATE_TEST_SUITE_P(
    Answers, VersionCheck,
    ::testing::Values(
        VersionCase{"SameVersion", Ok("Quill\r\n252"), false, "", "No new version.", false, false},
        VersionCase{"NewerAccepted", Ok("Quill\n253\n"), true, "", "", true, true},
        VersionCase{"NewerDeclined", Ok("Quill\r\n253\r\n"), false, "", "", true, false},
        VersionCase{"SingleLine", Ok("253"), false, "Error checking version", "", false, false},
        VersionCase{"ThirdEmptyLine", Ok("Quill\n253\n\n"), false, "Error checking version", "",
                    false, false},
        VersionCase{"Word", Ok("Quill\nnew\n"), false, "Error checking version", "", false, false},
        VersionCase{"ZeroByteEndsTheText", Ok(std::string("Quill\n252\n\0junk\n", 16)), false, "",
                    "No new version.", false, false},
        VersionCase{"ServerError", ScriptedHttpServer::Answer("503 Service Unavailable", ""), false,
                    "Error checking version", "", false, false}),
    testing::CaseName());

// Only some endpoints configured (no version host): nothing is asked and nothing fails; the
// button says why it did nothing, and the start-up check stays silent.
TEST(VersionCheckWithoutHost, ButtonSaysNoHostIsConfiguredAndStartUpStaysSilent) {
    // An empty host and a host of only spaces both count as no host.
    for (const char* host : {"", "  "}) {
        SleepingWaiter waiter;
        CurlTransportMaker curl;
        HttpClient http(HttpProfile::VersionCheck(), waiter, curl);
        Endpoints endpoints;
        endpoints.versionHost = host;
        endpoints.downloadPage = "https://download.example/";
        fake::FakePrompts prompts;
        fake::FakeShell shell;
        FakeVersionView view;
        // The end callback fails the test if it is ever called.
        VersionChecker checker(http, endpoints, prompts, shell, view, [] { FAIL(); });

        // The start-up check does nothing visible without a host.
        checker.CheckVersionAtStartUp();
        EXPECT_TRUE(view.buttonStates.empty());
        EXPECT_EQ(view.versionAnswer, "");

        checker.CheckVersion();
        EXPECT_EQ(view.versionAnswer, "No version host configured.");
        EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0];
        EXPECT_TRUE(prompts.questions.empty());
        // The button is either left untouched or left enabled.
        EXPECT_TRUE(view.buttonStates.empty() || view.buttonStates.back());
        // An empty URL shows no request was prepared.
        EXPECT_TRUE(http.URL.empty()) << http.URL;
    }
}

// With a host set, the start-up check sends one request and shows its result like the button does.
TEST(VersionCheckAtStartUp, AsksTheConfiguredHost) {
    ScriptedHttpServer server;
    server.Enqueue(ScriptedHttpServer::Answer("200 OK", "Quill\r\n252"));
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient http(HttpProfile::VersionCheck(), waiter, curl);
    Endpoints endpoints;
    endpoints.versionHost = server.hostPort();
    fake::FakePrompts prompts;
    fake::FakeShell shell;
    FakeVersionView view;
    VersionChecker checker(http, endpoints, prompts, shell, view, [] {});
    checker.CheckVersionAtStartUp();
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(view.versionAnswer, "No new version.");
}

}  // namespace
}  // namespace quill
