/*
 * Checks HttpClient against ScriptedHttpServer, a local server that answers from a queue and keeps
 * each request's raw bytes. Parameterised suites pin the exact request bytes of each HttpProfile,
 * the answers returned with their body, and the answers refused with a given HttpError text.
 * Single tests cover body pieces, progress threads, Abort, throwing handlers, redirects and the
 * headers that follow them, the deadline, misuse, cookies and connection failures. A client is set
 * up through URL, Reference, SendStream and callbacks, then runs Get, Post or Send; results come
 * from RcvdStream, RcvdHeader, StatusCode and Busy.
 */
#include "upload/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "fixtures/case_name.h"
#include "http/scripted_http_server.h"
#include "upload/curl/curl_transport.h"

namespace quill {
namespace {

using testing::ScriptedHttpServer;

// User agent the Upload profile sends; the version-check profile sends a different one.
const std::string kUploadAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 6.0; en-US; rv:1.9.0.3) Gecko/2008092417 "
    "Firefox/3.0.3";

// Request body made of a single text piece holding the given bytes.
class StringBody : public ComposedBody {
public:
    explicit StringBody(std::string bytes) { AddText(std::move(bytes)); }
};

// Runs a callback on every wait, so a test can act "while the request waits".
class HookWaiter : public Waiter {
public:
    std::function<void()> onPump;
    int pumps = 0;
    // The hook runs before TakeRing, so anything it makes ring the bell counts in this wait's
    // result.
    bool WaitFor(Bell& bell, std::chrono::milliseconds) override {
        ++pumps;
        if (onPump) {
            onPump();
        }
        return bell.TakeRing();
    }
};

struct RequestCase {
    std::string name;
    bool upload;  // HttpCli1 POST, else HttpCli2 GET
    std::string path;
    std::string reference;
    std::string body;
    std::string expected;  // with HOST standing for 127.0.0.1:port
};
// Names each instance after its case in gtest output.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpRequestBytes : public ::testing::TestWithParam<RequestCase> {};

// One exchange per case: the bytes the server saw must match expected exactly once HOST is filled
// in.
TEST_P(HttpRequestBytes, AreExactlyTheProfilesFields) {
    const RequestCase& c = GetParam();
    ScriptedHttpServer server;
    server.Enqueue(ScriptedHttpServer::Answer("200 OK", "fine"));
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(c.upload ? HttpProfile::Upload() : HttpProfile::VersionCheck(), waiter, curl);
    client.URL = "http://" + server.hostPort() + c.path;
    client.Reference = c.reference;
    StringBody body(c.body);
    if (c.upload) {
        client.ContentTypePost = "multipart/form-data; boundary=xyz";
        client.SendStream = &body;
        client.Post();
    } else {
        client.Get();
    }
    std::string expected = c.expected;
    // Replaces the four letters of the first HOST with the server's address and port.
    expected.replace(expected.find("HOST"), 4, server.hostPort());
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], expected);
    EXPECT_EQ(client.RcvdStream, "fine");
    EXPECT_EQ(client.RcvdHeader.front(), "HTTP/1.1 200 OK");
}

// Both upload cases send HTTP/1.0 with the same header order. Without a Reference the Referer line
// is left out, and an empty body still gets Content-Length: 0. The version check sends no body and
// no Content-Length.
INSTANTIATE_TEST_SUITE_P(
    Profiles, HttpRequestBytes,
    ::testing::Values(
        RequestCase{"UploadPost", true, "/2/upload.xml?key=k&type=file", "http://ref.example/",
                    "abc",
                    "POST /2/upload.xml?key=k&type=file HTTP/1.0\r\n"
                    // libcurl always puts Host first; the order carries no meaning
                    "Host: HOST\r\n"
                    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                    "Referer: http://ref.example/\r\n"
                    "Connection: keep-alive\r\n"
                    "Accept-Language: en-us,en;q=0.5\r\n"
                    "Content-Type: multipart/form-data; boundary=xyz\r\n"
                    "User-Agent: " +
                        kUploadAgent +
                        "\r\n"
                        "Content-Length: 3\r\n\r\nabc"},
        RequestCase{"UploadPostWithoutReferrer", true, "/u", "", "",
                    "POST /u HTTP/1.0\r\n"
                    // libcurl always puts Host first; the order carries no meaning
                    "Host: HOST\r\n"
                    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                    "Connection: keep-alive\r\n"
                    "Accept-Language: en-us,en;q=0.5\r\n"
                    "Content-Type: multipart/form-data; boundary=xyz\r\n"
                    "User-Agent: " +
                        kUploadAgent +
                        "\r\n"
                        "Content-Length: 0\r\n\r\n"},
        RequestCase{"VersionGet", false, "/apps/versioncheck.php?app=QuilletUploader", "", "",
                    "GET /apps/versioncheck.php?app=QuilletUploader HTTP/1.0\r\n"
                    // libcurl always puts Host first; the order carries no meaning
                    "Host: HOST\r\n"
                    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                    "User-Agent: Mozilla/4.0 (compatible; ICS)\r\n\r\n"}),
    testing::CaseName());

TEST(HttpClient, SendsTheBodyInPiecesOfAtMost8192Bytes) {
    ScriptedHttpServer server;
    server.Enqueue(ScriptedHttpServer::Answer("200 OK", ""));
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(HttpProfile::Upload(), waiter, curl);
    // 20000 bytes arrive as 8192 + 8192 + 3616; the i * 7 pattern makes any misplaced piece show
    // up in the final comparison.
    std::string bytes(20000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7);
    }
    StringBody body(bytes);
    std::vector<size_t> pieces;
    // OnSendData receives the size of each piece sent.
    client.OnSendData = [&](size_t n) { pieces.push_back(n); };
    client.URL = "http://" + server.hostPort() + "/up";
    client.SendStream = &body;
    client.Post();
    EXPECT_THAT(pieces, ::testing::ElementsAre(8192u, 8192u, 3616u));
    const std::string request = server.Requests().at(0);
    // Everything after the blank line that ends the headers must equal the body byte for byte.
    EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4), bytes);
}

// An answer the client takes: the body comes back, whatever the status says.
struct AnswerCase {
    std::string name;
    std::string reply;
    std::string body;
};
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(HttpAnswers, EndWithTheBody) {
    const AnswerCase& c = GetParam();
    ScriptedHttpServer server;
    // The raw reply is queued as it stands, so cases can send chunked or length-less answers.
    server.Enqueue(c.reply);
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(HttpProfile::Upload(), waiter, curl);
    StringBody body("x");
    client.URL = "http://" + server.hostPort() + "/up";
    client.SendStream = &body;
    // Statuses such as 401 and 407 raise no error here; their body is returned.
    EXPECT_NO_THROW(client.Post());
    EXPECT_EQ(client.RcvdStream, c.body);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, HttpAnswers,
    ::testing::Values(
        AnswerCase{"UnauthorizedReturnsBody",
                   ScriptedHttpServer::Answer("401 Unauthorized", "<error/>"), "<error/>"},
        AnswerCase{"ProxyAuthReturnsBody",
                   ScriptedHttpServer::Answer("407 Proxy Authentication Required", "p"), "p"},
        AnswerCase{"ChunkedAnswerIsDecoded",
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                   "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
                   "hello world"},
        AnswerCase{"ZeroByteInAnswerIsKept",
                   ScriptedHttpServer::Answer("200 OK", std::string("ab\0cd", 5)),
                   std::string("ab\0cd", 5)},
        AnswerCase{"AnswerWithoutLengthEndsAtClose", "HTTP/1.0 200 OK\r\n\r\nuntil close",
                   "until close"}),
    testing::CaseName());

// Default limits with only the inactivity timeout and the answer size cap changed.
HttpLimits Limits(std::chrono::milliseconds inactivity, size_t maxAnswerBytes) {
    HttpLimits limits;
    limits.inactivityTimeout = inactivity;
    limits.maxAnswerBytes = maxAnswerBytes;
    return limits;
}

// Builds count lines of the form X-Line-0: 1, each ending in CRLF.
std::string ManyHeaderLines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += "X-Line-" + std::to_string(i) + ": 1\r\n";
    }
    return lines;
}

// An answer the client refuses: {the server's reply, the client's limits, the error text}.
struct ErrorCase {
    std::string name;
    std::string reply;
    bool silent;  // the server reads the request and then says nothing
    HttpLimits limits;
    std::string error;
    size_t requests = 1;  // requests the server sees: a refused redirect is not followed
};
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(HttpErrors, EndWithTheirError) {
    const ErrorCase& c = GetParam();
    ScriptedHttpServer server;
    // With silent set, the server reads the request and never answers.
    server.Enqueue(ScriptedHttpServer::Reply{c.reply, c.silent});
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(HttpProfile::VersionCheck(), waiter, curl, c.limits);
    client.URL = "http://" + server.hostPort() + "/v";
    try {
        client.Get();
        ADD_FAILURE() << "no error";
    } catch (const HttpError& e) {
        EXPECT_EQ(std::string(e.what()), c.error);
    }
    EXPECT_EQ(server.Requests().size(), c.requests);
    // Every refusal leaves the client idle and ready for another request.
    EXPECT_FALSE(client.Busy());
}

// Value-initialised limits, which are the client's defaults.
const HttpLimits kDefaultLimits{};

// Reason phrases become the error text, and 300 ms of silence ends in a timeout. 3 MiB (3 << 20 =
// 3145728 bytes) exceeds a 2 MiB cap of 2097152. A redirect to a file: address is refused without
// a second request. 1000 extra header lines exceed the count limit, and a single 70000-byte line
// exceeds 64 KiB = 65536.
INSTANTIATE_TEST_SUITE_P(
    Refusals, HttpErrors,
    ::testing::Values(
        ErrorCase{"ServerErrorRaisesReasonPhrase",
                  ScriptedHttpServer::Answer("500 Internal Server Error", "oops"), false,
                  kDefaultLimits, "Internal Server Error"},
        ErrorCase{"NotFoundRaisesReasonPhrase", ScriptedHttpServer::Answer("404 Not Found", ""),
                  false, kDefaultLimits, "Not Found"},
        ErrorCase{"SilentServerEndsInTimeout", "", true,
                  Limits(std::chrono::milliseconds(300), kDefaultLimits.maxAnswerBytes),
                  "Request aborted on timeout"},
        ErrorCase{"AnswerAboveTheLimitIsRefused",
                  ScriptedHttpServer::Answer("200 OK", std::string(3u << 20, 'a')), false,
                  Limits(kDefaultLimits.inactivityTimeout, 2u << 20),
                  "Server answer refused: larger than 2 MiB"},
        ErrorCase{"RedirectToAnotherSchemeIsRefused",
                  ScriptedHttpServer::Answer("302 Found", "", "Location: file:///etc/passwd\r\n"),
                  false, kDefaultLimits, "Not an http or https address: file:///etc/passwd"},
        ErrorCase{"TooManyHeaderLinesAreRefusedAsSuch",
                  ScriptedHttpServer::Answer("200 OK", "body", ManyHeaderLines(1000)), false,
                  kDefaultLimits, "Server answer refused: more than 1000 header lines"},
        ErrorCase{"OverlongHeaderLineIsRefusedAsSuch",
                  ScriptedHttpServer::Answer("200 OK", "body",
                                             "X-Long: " + std::string(70000, 'a') + "\r\n"),
                  false, kDefaultLimits,
                  "Server answer refused: a header line longer than 64 KiB"}),
    testing::CaseName());

TEST(HttpClient, StatusErrorKeepsTheAnswersHeader) {
    ScriptedHttpServer server;
    server.Enqueue(ScriptedHttpServer::Answer("500 Internal Server Error", "oops"));
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(HttpProfile::Upload(), waiter, curl);
    StringBody body("x");
    client.URL = "http://" + server.hostPort() + "/up";
    client.SendStream = &body;
    EXPECT_THROW(client.Post(), HttpError);
    // Even when the status raises an error, the received header lines stay readable.
    EXPECT_FALSE(client.RcvdHeader.empty());
}

TEST(HttpClient, AbortEndsTheRequestWithinOneSlice) {
    ScriptedHttpServer server;
    server.Enqueue(ScriptedHttpServer::Reply{"", true});
    HookWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(HttpProfile::Upload(), waiter, curl);
    // Stays -1 until the abort runs, so the final check also fails if the hook never fired.
    int pumpsAtAbort = -1;
    waiter.onPump = [&] {
        // Aborts from inside the third wait, while the silent server holds the request open.
        if (waiter.pumps == 3) {
            pumpsAtAbort = waiter.pumps;
            client.Abort();
        }
    };
    StringBody body("x");
    client.URL = "http://" + server.hostPort() + "/up";
    client.SendStream = &body;
    try {
        client.Post();
        ADD_FAILURE() << "no error";
    } catch (const HttpError& e) {
        EXPECT_STREQ(e.what(), "Connection aborted on request");
    }
    // No further wait follows the abort: the request ends in the same slice in which it was
    // aborted.
    EXPECT_EQ(waiter.pumps, pumpsAtAbort);
    EXPECT_FALSE(client.Busy());
}

// The body is read on the transfer's own thread, so the caller's thread only waits; the
// progress comes back to the caller's thread.
TEST(HttpClient, TransferRunsOffTheCallersThreadAndProgressComesBackToIt) {
    // Body that records the thread of each Read before handing the call on to ComposedBody.
    class ThreadRecordingBody : public ComposedBody {
    public:
        std::vector<std::thread::id> readers;
        ThreadRecordingBody() { AddText(std::string(20000, 'b')); }
        size_t Read(char* out, size_t max) override {
            readers.push_back(std::this_thread::get_id());
            return ComposedBody::Read(out, max);
        }
    };
    ScriptedHttpServer server;
    server.Enqueue(ScriptedHttpServer::Answer("200 OK", "ok"));
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(HttpProfile::Upload(), waiter, curl);
    ThreadRecordingBody body;
    std::vector<std::thread::id> reporters;
    client.OnSendData = [&](size_t) { reporters.push_back(std::this_thread::get_id()); };
    client.URL = "http://" + server.hostPort() + "/up";
    client.SendStream = &body;
    client.Post();
    const auto caller = std::this_thread::get_id();
    ASSERT_FALSE(body.readers.empty());
    EXPECT_THAT(body.readers, ::testing::Each(::testing::Ne(caller)));
    // 20000 bytes produce three progress calls, each on the caller's thread.
    EXPECT_THAT(reporters, ::testing::ElementsAre(caller, caller, caller));
}

// A progress handler that throws ends the request with its error at once, without waiting
// for the server (which never answers here) or the inactivity timeout.
TEST(HttpClient, ProgressHandlersErrorEndsTheRequest) {
    ScriptedHttpServer server;
    server.Enqueue(ScriptedHttpServer::Reply{"", true});
    HttpLimits patient;
    // An hour of allowed silence, so the test would hang if the handler's error had to wait for a
    // timeout.
    patient.inactivityTimeout = std::chrono::hours(1);
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(HttpProfile::Upload(), waiter, curl, patient);
    client.OnSendData = [](size_t) { throw std::runtime_error("handler failed"); };
    StringBody body("x");
    client.URL = "http://" + server.hostPort() + "/up";
    client.SendStream = &body;
    // The handler's own exception type comes out, not an HttpError.
    EXPECT_THROW(client.Post(), std::runtime_error);
    EXPECT_FALSE(client.Busy());
}

TEST(HttpClient, AbortWhileIdleDoesNothing) {
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(HttpProfile::Upload(), waiter, curl);
    // Abort with no request running throws nothing and does not disturb the next Get.
    EXPECT_NO_THROW(client.Abort());
    ScriptedHttpServer server;
    server.Enqueue(ScriptedHttpServer::Answer("200 OK", "ok"));
    client.URL = "http://" + server.hostPort() + "/v";
    EXPECT_NO_THROW(client.Get());
}

TEST(HttpClient, RedirectedPostIsRepeatedAsGetAndTheSixthRedirectIsReturned) {
    ScriptedHttpServer server;
    // Six redirects, each pointing to the next step: the client follows five and hands back the
    // sixth.
    for (int i = 1; i <= 6; ++i) {
        server.Enqueue(ScriptedHttpServer::Answer("302 Found", "moved " + std::to_string(i),
                                                  "Location: /step" + std::to_string(i) + "\r\n"));
    }
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(HttpProfile::Upload(), waiter, curl);
    StringBody body("payload");
    client.URL = "http://" + server.hostPort() + "/start";
    client.SendStream = &body;
    client.Post();
    // The last answer is returned as it stands, with status 302 and its body.
    EXPECT_EQ(client.StatusCode(), 302);
    EXPECT_EQ(client.RcvdStream, "moved 6");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_THAT(requests[0], ::testing::StartsWith("POST /start HTTP/1.0\r\n"));
    // Each followed redirect is a GET without a body or Content- headers, ending at the blank
    // line.
    for (int i = 1; i < 6; ++i) {
        EXPECT_THAT(requests[static_cast<size_t>(i)],
                    ::testing::StartsWith("GET /step" + std::to_string(i) + " HTTP/1.0\r\n"));
        EXPECT_THAT(requests[static_cast<size_t>(i)],
                    ::testing::Not(::testing::HasSubstr("Content-")));
        EXPECT_THAT(requests[static_cast<size_t>(i)], ::testing::EndsWith("\r\n\r\n"));
    }
}

// Whatever the uploader adds may be a secret: keys, tokens, cookies, or a header of its own.
const std::vector<std::string> kOwnHeaders = {"Authorization: Client-ID c0ffee12", "X-Api-Key: k3y",
                                              "Cookie: session=s1", "X-Team-Secret: t0p"};

// Sends a POST with the extra header lines and returns the body of the last answer.
std::string SendWithOwnHeaders(ScriptedHttpServer& first) {
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(HttpProfile::Upload(), waiter, curl);
    StringBody body("picture");
    client.URL = "http://" + first.hostPort() + "/up";
    client.SendStream = &body;
    client.Send("POST", kOwnHeaders);
    return client.RcvdStream;
}

TEST(HttpClient, OwnHeadersStayBehindWhenARedirectLeavesTheOrigin) {
    ScriptedHttpServer first;
    ScriptedHttpServer elsewhere;  // another port of the same address: another origin
    first.Enqueue(ScriptedHttpServer::Answer(
        "302 Found", "", "Location: http://" + elsewhere.hostPort() + "/landing\r\n"));
    elsewhere.Enqueue(ScriptedHttpServer::Answer("200 OK", "landed"));
    EXPECT_EQ(SendWithOwnHeaders(first), "landed");
    for (const std::string& header : kOwnHeaders) {
        // The first request carries each extra header as a whole line.
        EXPECT_THAT(first.Requests().at(0), ::testing::HasSubstr("\r\n" + header + "\r\n"));
        // Only the name up to the colon is checked, so the header is caught whatever its value.
        EXPECT_THAT(elsewhere.Requests().at(0),
                    ::testing::Not(::testing::HasSubstr(header.substr(0, header.find(':')))));
    }
}

TEST(HttpClient, OwnHeadersGoAlongARedirectWithinTheOrigin) {
    ScriptedHttpServer server;
    server.Enqueue(ScriptedHttpServer::Answer("302 Found", "", "Location: /landing\r\n"));
    server.Enqueue(ScriptedHttpServer::Answer("200 OK", "landed"));
    EXPECT_EQ(SendWithOwnHeaders(server), "landed");
    ASSERT_EQ(server.Requests().size(), 2u);
    // Within the same origin, the redirect becomes a GET and still carries every extra header.
    EXPECT_THAT(server.Requests()[1], ::testing::StartsWith("GET /landing HTTP/1.0\r\n"));
    for (const std::string& header : kOwnHeaders) {
        EXPECT_THAT(server.Requests()[1], ::testing::HasSubstr("\r\n" + header + "\r\n"));
    }
}

// A transport that answers every https address with a redirect to plain http, recording
// what it was asked; addresses are read by libcurl as usual.
class DowngradingTransport : public HttpTransport {
public:
    // Every URL passed to Perform, in order.
    std::vector<std::string> urls;
    // URL parsing is handed to a real libcurl transport, so only the exchange itself is faked.
    std::optional<HttpUrlPieces> ReadUrl(const std::string& base,
                                         const std::string& url) const override {
        return curl_->ReadUrl(base, url);
    }
    // Feeds a 302 to plain http line by line, as a network answer would arrive, and returns an
    // empty body.
    std::string Perform(const HttpWireRequest& request, HttpExchange& exchange) override {
        urls.push_back(request.url);
        for (const char* line :
             {"HTTP/1.1 302 Found\r\n", "Location: http://plain.example/landing\r\n",
              "Content-Length: 0\r\n", "\r\n"}) {
            exchange.HeaderLine(line);
        }
        return {};
    }
    // Nothing to wake, as Perform never blocks.
    void Wake() override {}

private:
    std::unique_ptr<HttpTransport> curl_ = MakeCurlTransport();
};

TEST(HttpClient, RedirectFromHttpsToHttpIsRefused) {
    class Maker : public HttpTransportMaker {
    public:
        // Set when the client asks for its transport, so the test can read the URLs afterwards.
        DowngradingTransport* made = nullptr;
        std::unique_ptr<HttpTransport> MakeTransport() override {
            auto transport = std::make_unique<DowngradingTransport>();
            made = transport.get();
            return transport;
        }
    } maker;
    SleepingWaiter waiter;
    HttpClient client(HttpProfile::Upload(), waiter, maker);
    StringBody body("picture");
    client.URL = "https://secure.example/up";
    client.SendStream = &body;
    try {
        client.Send("POST", kOwnHeaders);
        ADD_FAILURE() << "no error";
    } catch (const HttpError& e) {
        EXPECT_STREQ(e.what(),
                     "Redirect from https to plain http refused: http://plain.example/landing");
    }
    ASSERT_NE(maker.made, nullptr);
    // Only the https address was performed: the redirect was refused before any plain http
    // request.
    EXPECT_THAT(maker.made->urls, ::testing::ElementsAre("https://secure.example/up"));
    EXPECT_FALSE(client.Busy());
}

// Every byte keeps the inactivity timeout away; the request still ends at its deadline.
TEST(HttpClient, TricklingServerEndsAtTheDeadline) {
    ScriptedHttpServer server;
    ScriptedHttpServer::Reply trickle{ScriptedHttpServer::Answer("200 OK", std::string(40, 'a'))};
    // One byte every 100 ms means 40 bytes take about 4 s, which is past the 1 s deadline but
    // never 30 s of silence.
    trickle.trickle = std::chrono::milliseconds(100);
    server.Enqueue(trickle);
    HttpLimits limits;
    limits.inactivityTimeout = std::chrono::seconds(30);
    // The deadline is a function returning the allowed time; its 1 s shows up as the number in the
    // error text.
    limits.deadline = [] { return std::chrono::seconds(1); };
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(HttpProfile::Upload(), waiter, curl, limits);
    StringBody body("picture");
    client.URL = "http://" + server.hostPort() + "/up";
    client.SendStream = &body;
    try {
        client.Post();
        ADD_FAILURE() << "no error";
    } catch (const HttpError& e) {
        EXPECT_STREQ(e.what(), "Request timed out after 1 s");
    }
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_FALSE(client.Busy());
}

TEST(HttpClient, MisuseGivesTheComponentsTexts) {
    ScriptedHttpServer server;
    server.Enqueue(ScriptedHttpServer::Answer("200 OK", ""));
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(HttpProfile::Upload(), waiter, curl);
    client.URL = "http://" + server.hostPort() + "/up";
    // Post with no SendStream fails before anything is sent.
    try {
        client.Post();
        ADD_FAILURE() << "no error";
    } catch (const HttpError& e) {
        EXPECT_STREQ(e.what(), "HTTP component has nothing to post or put");
    }
    StringBody body("x");
    client.SendStream = &body;
    std::string nested;
    // Posting again from inside the progress callback finds the client busy, while the outer Post
    // still completes.
    client.OnSendData = [&](size_t) {
        try {
            client.Post();
        } catch (const HttpError& e) {
            nested = e.what();
        }
    };
    client.Post();
    EXPECT_EQ(nested, "HTTP component HttpCli1 is busy");
}

TEST(HttpClient, CookiesAndHeaderLinesAreReported) {
    ScriptedHttpServer server;
    // A lower-case set-cookie name is still recognised as a cookie.
    server.Enqueue(ScriptedHttpServer::Answer("200 OK", "", "set-cookie: a=1\r\nX-Other: 2\r\n"));
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(HttpProfile::VersionCheck(), waiter, curl);
    std::vector<std::string> cookies;
    // accept arrives set to true, and the handler leaves it that way.
    client.OnCookie = [&](const std::string& c, bool& accept) {
        EXPECT_TRUE(accept);
        cookies.push_back(c);
    };
    client.URL = "http://" + server.hostPort() + "/v";
    client.Get();
    EXPECT_THAT(cookies, ::testing::ElementsAre("a=1"));
    // RcvdHeader keeps the status line and each header line in order, including the Content-Length
    // that Answer adds last.
    EXPECT_THAT(client.RcvdHeader, ::testing::ElementsAre("HTTP/1.1 200 OK", "set-cookie: a=1",
                                                          "X-Other: 2", "Content-Length: 0"));
}

TEST(HttpClient, ConnectionFailureCarriesLibcurlsDescription) {
    // Borrows a port from a server destroyed at once, so the connection is expected to be refused.
    int port = 0;
    {
        ScriptedHttpServer closed;  // a port that was just free
        port = closed.port();
    }
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient client(HttpProfile::VersionCheck(), waiter, curl);
    client.URL = "http://127.0.0.1:" + std::to_string(port) + "/v";
    try {
        client.Get();
        ADD_FAILURE() << "no error";
    } catch (const HttpError& e) {
        // Matches both Connect and connect, whichever form libcurl's text uses.
        EXPECT_THAT(e.what(), ::testing::HasSubstr("onnect"));
    }
}

}  // namespace
}  // namespace quill
