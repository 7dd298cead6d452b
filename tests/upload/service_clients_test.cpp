/*
 * Tests the Imgur and ImageShack upload clients against a scripted local HTTP server. The checks
 * cover the exact request each client writes, how it turns the service's answer into an
 * UploadOutcome, and what it reports to the upload view and the taskbar. ServiceClientTest points
 * both services' hosts at one server, so each test enqueues canned answers in the order its
 * requests will arrive and then inspects the first recorded request. A parameterised suite covers
 * how ImageShack answers are read. RateLimitText checks the Imgur rate-limit status line and the
 * conversion of Unix times, with the time zone pinned.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "fixtures/case_name.h"
#include "fixtures/user_dirs.h"
#include "harness/service_client_harness.h"
#include "http/scripted_http_server.h"
#include "upload/imageshack_client.h"
#include "upload/imgur_client.h"

namespace quill {
namespace {

using testing::ScriptedHttpServer;

// The harness owns the HTTP client, taskbar, view, endpoints and context, and the reference
// members alias them. Members are built in declaration order, so these references must stay
// declared after harness_.
class ServiceClientTest : public testing::UserDirsTest {
protected:
    // Both hosts name the same server, so queued answers are used in request order whichever
    // client sends.
    ServiceClientTest() {
        endpoints_.imgurApiHost = server_.hostPort();
        endpoints_.imgurApiKey = "0123456789abcdef0123456789abcdef";
        endpoints_.imageShackHost = server_.hostPort();
        endpoints_.imageShackApiKey = "KEY40";
        endpoints_.uploadReferrer = "http://home.example/";
    }
    // Returns everything after the first blank line of the first recorded request. at(0) throws if
    // no request reached the server.
    std::string Body() const {
        const std::string r = server_.Requests().at(0);
        return r.substr(r.find("\r\n\r\n") + 4);
    }
    // Keeps the request line and the headers, including the last header's CRLF, so HasSubstr
    // checks can anchor on "\r\nName: value\r\n".
    std::string Head() const {
        const std::string r = server_.Requests().at(0);
        return r.substr(0, r.find("\r\n\r\n") + 2);
    }

    ScriptedHttpServer server_;
    testing::ServiceClientHarness harness_;
    HttpClient& http_ = harness_.http;
    fake::FakeTaskbarProgress& taskbar_ = harness_.taskbar;
    testing::FakeUploadView& view_ = harness_.view;
    Endpoints& endpoints_ = harness_.endpoints;
    ServiceContext& ctx_ = harness_.ctx;
};

// Each link is a single letter, so a test can tell which element a field of the outcome came from.
const std::string kImgurAnswer =
    "<upload><image><hash>h</hash></image><links><original>O</original><imgur_page>P"
    "</imgur_page><delete_page>D</delete_page></links></upload>";

// Imgur gets the file bytes as the whole body, not a multipart form. The file name, with its space
// and ampersand percent-encoded and the suffix appended, goes into both name and title in the
// query.
TEST_F(ServiceClientTest, ImgurSendsTheRawFileWithTheNameInTheQuery) {
    std::string bytes(1536, 'p');
    const std::string path = WriteTempFile("a b&c.png", bytes);
    server_.Enqueue(ScriptedHttpServer::Answer("200 OK", kImgurAnswer));
    ImgurClient client(ctx_);
    const UploadOutcome outcome = client.UploadImgur(path);
    ASSERT_TRUE(outcome.sent);
    EXPECT_THAT(Head(), ::testing::StartsWith(
                            "POST /2/upload.xml?key=0123456789abcdef0123456789abcdef&type=file"
                            "&name=a%20b%26c.png_quilluploader&title=a%20b%26c.png_quilluploader"
                            " HTTP/1.0\r\n"));
    EXPECT_THAT(Head(),
                ::testing::HasSubstr("\r\nContent-Type: application/x-www-form-urlencoded\r\n"));
    EXPECT_THAT(Head(), ::testing::HasSubstr("\r\nReferer: http://home.example/\r\n"));
    EXPECT_EQ(Body(), bytes);
    // The size is 1536 / 1024 = 1.5, printed with two decimals.
    EXPECT_EQ(view_.statusTexts.at(0), "Sending picture... 1.50 KB - a b&c.png");
    // Progress counts body bytes: both the maximum and the final position equal the file size.
    EXPECT_EQ(view_.progressMax, 1536u);
    EXPECT_EQ(view_.progressPosition, 1536u);
    EXPECT_EQ(taskbar_.progress.back(), std::make_pair(uint64_t{1536}, uint64_t{1536}));
    EXPECT_EQ(outcome.link, "O");
    EXPECT_EQ(outcome.deleteUrl, "D");
    EXPECT_EQ(outcome.failure, "");
    // No rate-limit headers: the reset time -1 cannot be shown.
    EXPECT_EQ(outcome.statusBarText, "Error gathering Imgur x-rate limit data.");
}

// With Direct Link off, the first answer reports its imgur_page P. The second answer, spread over
// lines, has only an original element, so neither a page link nor a delete URL comes out of it.
TEST_F(ServiceClientTest, ImgurReadsThePageLinkWithoutDirectLinkAndNothingFromSplitLinks) {
    const std::string path = WriteTempFile("a.png", "x");
    server_.Enqueue(ScriptedHttpServer::Answer("200 OK", kImgurAnswer));
    ImgurClient client(ctx_);
    EXPECT_EQ(ReportedLink(client.UploadImgur(path), false), "P");

    // The client was built before the host changed, yet its second request reaches this new
    // server, so the endpoint is read at upload time.
    ScriptedHttpServer second;
    endpoints_.imgurApiHost = second.hostPort();
    second.Enqueue(ScriptedHttpServer::Answer(
        "200 OK", "<upload>\n<links>\n<original>O</original>\n</links>\n</upload>"));
    const UploadOutcome split = client.UploadImgur(path);
    ASSERT_TRUE(split.sent);
    EXPECT_EQ(ReportedLink(split, false), "");
    EXPECT_EQ(split.deleteUrl, "");
}

// One 500 answer is queued per client. A braced list evaluates its elements left to right, so
// Imgur takes the first answer.
TEST_F(ServiceClientTest, FailedRequestComesBackAsTheFailureText) {
    const std::string path = WriteTempFile("a.png", "x");
    server_.Enqueue(ScriptedHttpServer::Answer("500 Internal Server Error", "oops"));
    server_.Enqueue(ScriptedHttpServer::Answer("500 Internal Server Error", "oops"));
    ImgurClient imgur(ctx_);
    ImageShackClient imageShack(ctx_);
    for (const UploadOutcome& outcome :
         {imgur.UploadImgur(path), imageShack.UploadImageShack(path)}) {
        EXPECT_FALSE(outcome.sent);
        // The failure text is "Send Error: " followed by the reason phrase of the status line.
        EXPECT_EQ(outcome.failure, "Send Error: Internal Server Error");
        EXPECT_EQ(outcome.link, "");
        EXPECT_EQ(outcome.statusBarText, "");
    }
    EXPECT_EQ(taskbar_.states.back(), TaskbarState::Error);
    // After a failure the taskbar is left full, at 100 of 100, in the error state.
    EXPECT_EQ(taskbar_.progress.back(), std::make_pair(uint64_t{100}, uint64_t{100}));
    EXPECT_EQ(http_.SendStream, nullptr);
}

// The 16 KiB of padding alone reaches the limit, so both clients refuse the answer even though a
// readable answer follows the padding.
TEST_F(ServiceClientTest, AnswersLargerThanAServiceSendsAreRefused) {
    const std::string path = WriteTempFile("a.png", "x");
    const std::string padding(16 * 1024, ' ');
    server_.Enqueue(ScriptedHttpServer::Answer("200 OK", padding + kImgurAnswer));
    server_.Enqueue(ScriptedHttpServer::Answer(
        "200 OK", padding + "<links>\n<image_link>L</image_link>\n</links>\n"));
    ImgurClient imgur(ctx_);
    ImageShackClient imageShack(ctx_);
    for (const UploadOutcome& outcome :
         {imgur.UploadImgur(path), imageShack.UploadImageShack(path)}) {
        EXPECT_FALSE(outcome.sent);
        EXPECT_EQ(outcome.failure, "Send Error: Server answer refused: larger than 16 KiB");
        EXPECT_EQ(outcome.link, "");
    }
    EXPECT_EQ(taskbar_.states.back(), TaskbarState::Error);
}

// The missing file raises FileError before any connection is made, so the server records nothing.
TEST_F(ServiceClientTest, MissingFileFailsBeforeSending) {
    ImgurClient client(ctx_);
    EXPECT_THROW(client.UploadImgur(dirs_.tempDir() + "/gone.png"), FileError);
    EXPECT_TRUE(server_.Requests().empty());
}

// The file holds a NUL byte and a newline, and the body must carry them byte for byte. Each part
// opens with b, and the body closes with b followed by "--".
TEST_F(ServiceClientTest, ImageShackSendsTheExactMultipartBody) {
    const std::string path = WriteTempFile("x.png", std::string("a\0\n", 3));
    server_.Enqueue(ScriptedHttpServer::Answer("200 OK", ""));
    ImageShackClient client(ctx_);
    const UploadOutcome outcome = client.UploadImageShack(path);
    ASSERT_TRUE(outcome.sent);
    const std::string b = "---------------------------147712359214935";
    const std::string expected =
        b + "\r\nContent-Disposition: form-data; name=\"refer\"\r\n\r\nhttp://home.example/\r\n" +
        b + "\r\nContent-Disposition: form-data; name=\"fileupload\"\r\n\r\nfile\r\n" + b +
        "\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\nKEY40\r\n" + b +
        "\r\nContent-Disposition: form-data; name=\"fileupload\"; "
        "filename=\"x.png_quilluploader\"\r\nContent-Type: image/jpeg\r\n\r\n" +
        std::string("a\0\n", 3) + "\r\n" + b + "--\r\n";
    EXPECT_EQ(Body(), expected);
    EXPECT_THAT(Head(), ::testing::StartsWith("POST /upload_api.php HTTP/1.0\r\n"));
    EXPECT_THAT(Head(),
                ::testing::HasSubstr("\r\nContent-Type: multipart/form-data; "
                                     "boundary=-------------------------147712359214935\r\n"));
    EXPECT_THAT(Head(), ::testing::HasSubstr(
                            "\r\nContent-Length: " + std::to_string(expected.size()) + "\r\n"));
    // Unlike Imgur, the progress maximum here is the size of the whole multipart body, not the
    // file size.
    EXPECT_EQ(view_.progressMax, expected.size());
    EXPECT_EQ(outcome.statusBarText, "");  // no rate-limit report
}

// One ImageShack answer, the Direct Link choice passed to ReportedLink, and the link and delete
// URL it should yield.
struct ShackCase {
    std::string name;
    std::string answer;
    bool directLink;
    std::string link;
    std::string deleteUrl;
};
// Makes gtest print the case's name instead of dumping its fields.
void PrintTo(const ShackCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageShackAnswers : public ServiceClientTest,
                          public ::testing::WithParamInterface<ShackCase> {};

// One element per line, with entity-escaped text. The expected delete URL shows that both &amp;
// and &AMP; become "&".
const std::string kShackLines =
    "<links>\n<image_link>I</image_link>\n"
    "<image_html>&lt;a href=&quot;httpZ&quot;&gt;</image_html>\n"
    "<done_page>d?a=1&amp;b=2&AMP;c</done_page>\n</links>\n";

TEST_P(ImageShackAnswers, AreReadOneElementPerLine) {
    const ShackCase& c = GetParam();
    const std::string path = WriteTempFile("x.png", "abc");
    server_.Enqueue(ScriptedHttpServer::Answer("200 OK", c.answer));
    ImageShackClient client(ctx_);
    const UploadOutcome outcome = client.UploadImageShack(path);
    ASSERT_TRUE(outcome.sent);
    EXPECT_EQ(ReportedLink(outcome, c.directLink), c.link);
    EXPECT_EQ(outcome.deleteUrl, c.deleteUrl);
}

// From image_html the link runs from "http" up to the next quote once the entities are decoded.
// The remaining cases pin what comes out when an answer is squeezed onto one line, lacks "http",
// lacks a quote, or holds a zero byte: the zero-byte answer yields no link even from the line
// before that byte.
INSTANTIATE_TEST_SUITE_P(
    Answers, ImageShackAnswers,
    ::testing::Values(
        ShackCase{"DirectLink", kShackLines, true, "I", "d?a=1&b=2&c"},
        ShackCase{"PageLinkFromHtml", kShackLines, false, "httpZ", "d?a=1&b=2&c"},
        ShackCase{"SqueezedOnOneLine",
                  "<links><image_link>I</image_link><done_page>d</done_page></links>", true, "",
                  ""},
        ShackCase{"HtmlWithoutHttp",
                  "<links>\n<image_html>&lt;a href=&quot;Z&quot;&gt;</image_html>\n</links>\n",
                  false, "&lt;a href=", ""},
        ShackCase{"HtmlWithoutQuote", "<links>\n<image_html>http://x</image_html>\n</links>\n",
                  false, "", ""},
        ShackCase{"TextAfterZeroByteIsIgnored",
                  std::string("<links>\n<image_link>I</image_link>\n\0</links>\n", 45), true, "",
                  ""}),
    testing::CaseName());

// Pins TZ to UTC so that reset times format the same on every machine, and puts the caller's TZ
// back afterwards.
class RateLimitText : public ::testing::Test {
protected:
    // tzset must follow setenv, or the C library keeps converting with the zone it read before.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            savedTz_ = tz;
        }
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // An empty savedTz_ counts as "was unset", so TZ is removed rather than set to an empty value.
    void TearDown() override {
        if (savedTz_.empty()) {
            ::unsetenv("TZ");
        } else {
            ::setenv("TZ", savedTz_.c_str(), 1);
        }
        ::tzset();
    }
    fake::FakeLocale locale_;
    std::string savedTz_;
};

// The remaining figure is divided by ten and rounded half to even: 1245 gives 124, 1255 gives 126
// and 1250 gives 125. A reset at midnight shows only the date, while 3661 s adds 1:01:01 AM. A
// missing or lower-case Remaining header counts as 0. A non-numeric figure or a missing Reset
// header gives the error text.
TEST_F(RateLimitText, ShowsTheFigureOverTenAndTheResetTime) {
    struct Case {
        std::vector<std::string> header;
        std::string text;
    };
    const std::string err = "Error gathering Imgur x-rate limit data.";
    for (const Case& c : std::vector<Case>{
             {{"HTTP/1.1 200 OK", "X-RateLimit-Remaining: 1245", "X-RateLimit-Reset: 0"},
              "Imgur: 124 uploads remaining. Resets at 1/1/1970"},
             {{"X-RateLimit-Remaining: 1255", "X-RateLimit-Reset: 3661"},
              "Imgur: 126 uploads remaining. Resets at 1/1/1970 1:01:01 AM"},
             {{"X-RateLimit-Remaining: 1250", "X-RateLimit-Reset: 0"},
              "Imgur: 125 uploads remaining. Resets at 1/1/1970"},
             {{"X-RateLimit-Remaining: 0", "X-RateLimit-Reset: 0"},
              "Imgur: 0 uploads remaining. Resets at 1/1/1970"},
             {{"X-RateLimit-Reset: 0"}, "Imgur: 0 uploads remaining. Resets at 1/1/1970"},
             {{"X-RateLimit-Remaining: 12x", "X-RateLimit-Reset: 0"}, err},
             {{"X-RateLimit-Remaining: 5"}, err},
             {{"x-ratelimit-remaining: 5", "X-RateLimit-Reset: 0"},
              "Imgur: 0 uploads remaining. Resets at 1/1/1970"},
         }) {
        // The last header line is printed to identify a failing case.
        EXPECT_EQ(ImgurRateLimitText(c.header, locale_), c.text) << c.header.back();
    }
}

// Sydney is UTC+11 in its summer, which spans the new year, so the local date and time come from
// the zone database.
TEST_F(RateLimitText, UsesTheZoneDatabaseAlsoWhenSummerTimeSpansTheNewYear) {
    ::setenv("TZ", "Australia/Sydney", 1);
    ::tzset();
    // 2024-01-01 00:00 UTC is 11:00 summer time in Sydney.
    auto t = UnixTimeToLocal(1704067200);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(*t, (LocalDateTime{2024, 1, 1, 11, 0, 0, 0}));
    // The largest uint64 value cannot be converted and yields no value.
    EXPECT_FALSE(UnixTimeToLocal(static_cast<uint64_t>(-1)).has_value());
}

}  // namespace
}  // namespace quill
