/*
 * Tests CustomUploadService end to end. A parsed uploader is sent to a ScriptedHttpServer, which
 * records each raw request and plays back queued replies, and the outcome's link, thumbnail,
 * deletion address, failure and status-bar text are checked. The fixture's Send fills in the
 * server's address, queues one reply and runs one upload, so a case that needs more replies queues
 * them first. The cases cover request building for each body kind, redirects, failures, refused
 * links, reading the answer on worker threads, Cancel, and the Imgur preset with its rate-limit
 * text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "fixtures/user_dirs.h"
#include "harness/service_client_harness.h"
#include "http/scripted_http_server.h"
#include "support/terminal_text.h"
#include "upload/custom_upload_service.h"
#include "upload/imgur_v3_preset.h"

namespace quill {
namespace {

using namespace std::string_literals;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ScriptedHttpServer;

struct SentRequest {
    std::string head;
    std::string body;
};

// The head keeps its last CR LF so every header line, including the last, is framed by CR LF for
// the whole-line checks. The body starts after the blank line.
SentRequest Split(const std::string& raw) {
    const size_t end = raw.find("\r\n\r\n");
    return {raw.substr(0, end + 2), raw.substr(end + 4)};
}

// Takes what follows "boundary=" up to the end of that line: "Content-Type: multipart/form-data;
// boundary=q7\r\n" gives "q7". A head without it gives "".
std::string Boundary(const std::string& head) {
    const std::string key = "boundary=";
    const size_t at = head.find(key);
    return at == std::string::npos
               ? ""
               : head.substr(at + key.size(), head.find("\r\n", at) - at - key.size());
}

// Builds a long answer by repeating a piece of text.
std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

class CustomUploadServiceTest : public testing::UserDirsTest {
protected:
    // `{host}` in the uploader text becomes the scripted server's address.
    UploadOutcome Send(std::string file, const std::string& reply, const std::string& path) {
        // Replaces every occurrence; 6 is the length of "{host}".
        for (size_t at; (at = file.find("{host}")) != std::string::npos;) {
            file.replace(at, 6, server_.hostPort());
        }
        // Queued before the upload so the reply is ready when the request arrives.
        server_.Enqueue(reply);
        CustomUploadService service(harness_.ctx, ParseCustomUploader(file), nullptr);
        return service.Upload(path);
    }

    ScriptedHttpServer server_;
    testing::ServiceClientHarness harness_;
};

struct ServiceCase {
    std::string name;
    std::string file;
    std::string reply;
    std::string requestLine;
    std::vector<std::string> headLines;  // each must appear as a whole line
    std::string body;                    // "" with multipart: checked by `parts`
    std::vector<std::string> parts;      // multipart parts, without the boundary lines
    // The expected outcome fields, where "" means the outcome must have none.
    std::string link;
    std::string thumbnail;
    std::string deleteUrl;
};

// The s suffix keeps the zero byte, which would end a plain C string. The bytes also hold a CR LF
// followed by two dashes, so the body has to carry the file byte for byte.
const std::string kPicture = "\x89PNG\r\n\x1a\n\0pixels\r\n--x"s;

TEST_F(CustomUploadServiceTest, SendsWhatTheFileDescribesAndReadsTheLinks) {
    // The quote and space in the name show the escaping each place uses: %22 and %20 in the URL,
    // %22 with the space kept in the multipart filename, \" in JSON and &quot; in XML.
    const std::string path = WriteTempFile("sh\"ot 1.png", kPicture);
    // One answer that holds all three links, for the first case.
    const std::string jsonLinks =
        R"({"data": {"url": "https://i.example/a.png", "thumb": "https://i.example/t.png",
           "del": "https://i.example/del/k"}})";
    // The first case adds the query parameters after the URL's own "?x=1", encodes "a b&c" as
    // "a%20b%26c", sends an empty header as "X-Empty:", and puts the arguments before the file
    // part. The second sends the file as the PUT body with its length and a type taken from the
    // name, and reads one link from an XML attribute. The third form-encodes its arguments,
    // turning "x=y" into "x%3Dy", and with no URL key takes the trimmed answer as the link.
    for (
        const ServiceCase& c : std::vector<ServiceCase>{
            {"MultipartWithQueryHeadersAndFields",
             R"({"RequestURL": "http://{host}/up?x=1", "Parameters": {"k": "a b&c", "n": "{filename}"},
                  "Headers": {"Authorization": "Bearer t0k", "User-Agent": "Custom/1", "X-Empty": ""},
                  "Arguments": {"key": "K1", "album": "{base64:hi}"}, "FileFormName": "upload",
                  "URL": "{json:data.url}", "ThumbnailURL": "{json:data.thumb}",
                  "DeletionURL": "{json:data.del}"})",
             ScriptedHttpServer::Answer("200 OK", jsonLinks),
             "POST /up?x=1&k=a%20b%26c&n=sh%22ot%201.png HTTP/1.0",
             {"Authorization: Bearer t0k", "User-Agent: Custom/1", "X-Empty:"},
             "",
             {"Content-Disposition: form-data; name=\"key\"\r\n\r\nK1\r\n",
              "Content-Disposition: form-data; name=\"album\"\r\n\r\naGk=\r\n",
              "Content-Disposition: form-data; name=\"upload\"; filename=\"sh%22ot 1.png\"\r\n"
              "Content-Type: image/png\r\n\r\n" +
                  kPicture + "\r\n"},
             "https://i.example/a.png",
             "https://i.example/t.png",
             "https://i.example/del/k"},
            {"BinaryPutWithOlderXmlSyntax",
             R"({"RequestMethod": "PUT", "RequestURL": "http://{host}/files/$filename$",
                  "Body": "Binary", "URL": "$xml:/r/url$", "DeletionURL": "$xml:/r/url/@del$"})",
             ScriptedHttpServer::Answer(
                 "201 Created",
                 R"(<r><url del="https://d.example/1">https://v.example/1</url></r>)"),
             "PUT /files/sh%22ot%201.png HTTP/1.0",
             {"Content-Type: image/png", "Content-Length: " + std::to_string(kPicture.size())},
             kPicture,
             {},
             "https://v.example/1",
             "",
             "https://d.example/1"},
            {"FormUrlEncodedPatchReadsThePlainAnswer",
             R"({"RequestMethod": "PATCH", "RequestURL": "http://{host}/s", "Body": "FormURLEncoded",
                  "Arguments": {"name": "{filename}", "t": "x=y"}})",
             ScriptedHttpServer::Answer("200 OK", "  https://s.example/abc\r\n"),
             "PATCH /s HTTP/1.0",
             {"Content-Type: application/x-www-form-urlencoded"},
             "name=sh%22ot%201.png&t=x%3Dy",
             {},
             "https://s.example/abc",
             "",
             ""},
            {"JsonBodyEscapesTheFilledInName",
             R"({"RequestURL": "http://{host}/j", "Body": "JSON",
                  "Data": "{\"name\": \"{filename}\", \"n\": {\"x\": 1}}",
                  "RegexList": ["href=\"([^\"]+)\""], "URL": "$regex:1,1$"})",
             ScriptedHttpServer::Answer("200 OK", R"(<a href="https://r.example/9">ok</a>)"),
             "POST /j HTTP/1.0",
             {"Content-Type: application/json"},
             R"({"name": "sh\"ot 1.png", "n": {"x": 1}})",
             {},
             "https://r.example/9",
             "",
             ""},
            {"XmlBodyWithOwnContentType",
             R"({"RequestURL": "http://{host}/x", "Body": "XML", "Headers": {"Content-Type": "text/xml"},
                  "Data": "<f>{filename}</f>", "URL": "{regex:(https://\\S+)|1}"})",
             ScriptedHttpServer::Answer("200 OK", "see https://x.example/2 now"),
             "POST /x HTTP/1.0",
             {"Content-Type: text/xml"},
             "<f>sh&quot;ot 1.png</f>",
             {},
             "https://x.example/2",
             "",
             ""},
            {"GetFollowsNoBodyAndLinksOnlyWebAddresses",
             R"({"RequestMethod": "GET", "RequestURL": "http://{host}/g", "Body": "None",
                  "URL": "{header:X-Link}", "ThumbnailURL": "{json:t}", "DeletionURL": "{json:d}"})",
             ScriptedHttpServer::Answer(
                 "200 OK", R"j({"t": "javascript:alert(1)", "d": "ftp://d.example/"})j",
                 "X-Link: https://h.example/g\r\n"),
             "GET /g HTTP/1.0",
             {},
             "",
             {},
             "https://h.example/g",
             "",
             ""},
        }) {
        // The JSON case escapes only the filled-in name and leaves the template's own JSON alone.
        // The XML case's own Content-Type takes the place of the default one. The GET case sends
        // no body and drops the thumbnail and deletion values because they are not http or https
        // links.
        SCOPED_TRACE(c.name);
        // The server keeps every request across cases, so each case reads the first request after
        // those already recorded.
        const size_t before = server_.Requests().size();
        const UploadOutcome outcome = Send(c.file, c.reply, path);
        // A failure here ends the test, since the checks below need a request that was actually
        // sent.
        ASSERT_EQ(outcome.failure, "");
        ASSERT_TRUE(outcome.sent);
        const SentRequest sent = Split(server_.Requests().at(before));
        // The first line of the head is the request line; every request in these cases uses
        // HTTP/1.0.
        EXPECT_EQ(sent.head.substr(0, sent.head.find("\r\n")), c.requestLine);
        for (const std::string& line : c.headLines) {
            // Framed by CR LF on both sides, so the line must appear whole and not as the start of
            // a longer one.
            EXPECT_THAT(sent.head, HasSubstr("\r\n" + line + "\r\n"));
            // An uploader's header replaces the program's own of that name.
            const std::string name = "\r\n" + line.substr(0, line.find(':') + 1);
            // find and rfind agree only when the header name occurs once. For example, the XML
            // case's "Content-Type: text/xml" must not sit beside a default type.
            EXPECT_EQ(sent.head.find(name), sent.head.rfind(name)) << name;
        }
        // The program's own referrer goes to no custom host.
        EXPECT_THAT(sent.head, Not(HasSubstr("Referer:")));
        // When no parts are listed, the whole body is compared. Otherwise the multipart body is
        // rebuilt from the parts and the boundary the request declared.
        if (c.parts.empty()) {
            EXPECT_EQ(sent.body, c.body);
        } else {
            const std::string boundary = Boundary(sent.head);
            ASSERT_FALSE(boundary.empty());
            std::string expected;
            for (const std::string& part : c.parts) {
                expected += "--" + boundary + "\r\n" + part;
            }
            // Each part follows "--", the boundary and CR LF, and the body ends with the closing
            // line of "--", the boundary and "--".
            EXPECT_EQ(sent.body, expected + "--" + boundary + "--\r\n");
        }
        EXPECT_EQ(outcome.link, c.link);
        EXPECT_EQ(outcome.thumbnailUrl, c.thumbnail);
        EXPECT_EQ(outcome.deleteUrl, c.deleteUrl);
    }
}

TEST_F(CustomUploadServiceTest, ARedirectedUploadLinksTheFinalAddress) {
    const std::string path = WriteTempFile("a.png", "p");
    // A raw 302 reply with a relative Location, queued ahead of the answer that Send queues, so
    // the same server serves the redirect and then the answer.
    server_.Enqueue("HTTP/1.1 302 Found\r\nLocation: /final/7\r\nContent-Length: 0\r\n\r\n");
    const UploadOutcome outcome =
        Send(R"({"RequestURL": "http://{host}/r", "FileFormName": "f", "URL": "{responseurl}"})",
             ScriptedHttpServer::Answer("200 OK", "done"), path);
    // The relative "/final/7" is resolved against the server's address, and {responseurl} gives
    // that final address.
    EXPECT_EQ(outcome.link, "http://" + server_.hostPort() + "/final/7");
    // The request after the redirect is a GET to the new path, the second one the server recorded.
    EXPECT_THAT(server_.Requests().at(1), ::testing::StartsWith("GET /final/7 HTTP/1.0\r\n"));
}

TEST_F(CustomUploadServiceTest, ImgurPresetsClientIdIsNotSentWhereARedirectLeads) {
    const std::string path = WriteTempFile("a.png", "p");
    // A second server that stands for a different host.
    ScriptedHttpServer elsewhere;
    server_.Enqueue(ScriptedHttpServer::Answer(
        "307 Temporary Redirect", "", "Location: http://" + elsewhere.hostPort() + "/3/image\r\n"));
    elsewhere.Enqueue(ScriptedHttpServer::Answer("200 OK", R"({"data": {"link": "https://l/1"}})"));
    // The preset is pointed at the first server, which answers only with a redirect to the second.
    CustomUploadService service(harness_.ctx, ImgurV3Uploader(server_.hostPort(), "c0ffee12"),
                                nullptr);
    EXPECT_EQ(service.Upload(path).link, "https://l/1");
    // The first server receives the client ID in the Authorization header.
    EXPECT_THAT(server_.Requests().at(0), HasSubstr("\r\nAuthorization: Client-ID c0ffee12\r\n"));
    // The request to the redirect target holds no trace of the client ID.
    EXPECT_THAT(elsewhere.Requests().at(0), Not(HasSubstr("c0ffee12")));
}

TEST_F(CustomUploadServiceTest, FailuresAndUnreadableAnswersSayWhy) {
    const std::string path = WriteTempFile("a.png", "p");
    struct Case {
        std::string file;
        std::string reply;
        bool sent;
        std::string failure;    // when not sent
        std::string statusBar;  // when sent without a link
    };
    // The keys every case shares; each case wraps them in braces with its own additions.
    const std::string base = R"("RequestURL": "http://{host}/u", "FileFormName": "f")";
    // A 400 answer means the upload counts as not sent, and the failure joins the reason phrase
    // with the ErrorMessage lookup. With the 502 HTML answer that lookup fails, so only the reason
    // phrase is left. A 200 answer counts as sent even when no link is read, and the status bar
    // then says why: no JSON, nothing at the path, a non-web scheme, or a space in the link.
    for (const Case& c : std::vector<Case>{
             {"{" + base + R"(, "URL": "{json:url}", "ErrorMessage": "{json:error.message}"})",
              ScriptedHttpServer::Answer("400 Bad Request",
                                         R"({"error": {"message": "Quota exceeded"}})"),
              false, "Send Error: Bad Request - Quota exceeded", ""},
             {"{" + base + R"(, "URL": "{json:url}", "ErrorMessage": "{json:error.message}"})",
              ScriptedHttpServer::Answer("502 Bad Gateway", "<html>proxy</html>"), false,
              "Send Error: Bad Gateway", ""},
             {"{" + base + R"(, "URL": "{json:url}"})",
              ScriptedHttpServer::Answer("200 OK", "<html>maintenance</html>"), true, "",
              "The answer: not valid JSON"},
             {"{" + base + R"(, "URL": "{json:data.url}"})",
              ScriptedHttpServer::Answer("200 OK", R"({"data": {}})"), true, "",
              "The answer has nothing at JSON path \"data.url\""},
             {"{" + base + R"(, "URL": "{json:url}"})",
              ScriptedHttpServer::Answer("200 OK", R"j({"url": "javascript:alert(1)"})j"), true, "",
              "The answer held no http or https link"},
             {"{" + base + R"(, "URL": "{response}"})",
              ScriptedHttpServer::Answer("200 OK", "https://h/a b.png"), true, "",
              "The answer held no http or https link"},
             {"{" + base + R"(, "URL": "{json:url}", "ErrorMessage": "{json:error}"})",
              ScriptedHttpServer::Answer("200 OK", R"({"error": "File type not allowed"})"), true,
              "", "File type not allowed"},
             {"{" + base + R"(, "URL": "{response}"})",
              ScriptedHttpServer::Answer("200 OK", std::string((8u << 20) + 1, 'a')), false,
              "Send Error: Server answer refused: larger than 8 MiB", ""},
             // Backtracking that took half a minute on this 8 KiB answer.
             {"{" + base + R"(, "URL": "{regex:(?:a+)+b}", "ErrorMessage": "{regex:(?:a+)+b}"})",
              ScriptedHttpServer::Answer("200 OK", Repeated(std::string(20, 'a') + " ", 400) + "b"),
              true, "", "The answer could not be read within limits"},
             {"{" + base + R"(, "Headers": {"X-Key": "{input}"}})", "", false,
              "Send Error: This uploader asks for input (\"input\"), which needs the program's "
              "window",
              ""},
         }) {
        // Further cases: an ErrorMessage read from a 200 answer becomes the status text, and an
        // answer one byte over 8 MiB is refused. Catastrophic regex backtracking is stopped by the
        // reading limits. {input} without prompts fails before anything is sent, which is why its
        // reply is empty.
        SCOPED_TRACE(c.file);
        const size_t before = server_.Requests().size();
        const UploadOutcome outcome = Send(c.file, c.reply, path);
        EXPECT_EQ(outcome.sent, c.sent);
        EXPECT_EQ(outcome.failure, c.failure);
        // None of these answers yields a link.
        EXPECT_EQ(outcome.link, "");
        // When statusBar is empty, this check always passes, so only the cases sent without a link
        // constrain the status text.
        EXPECT_THAT(outcome.statusBarText, HasSubstr(c.statusBar));
        if (c.reply.empty()) {
            // An empty reply queues nothing, and the request count must not move.
            EXPECT_EQ(server_.Requests().size(), before) << "nothing may be sent";
        }
    }
}

TEST_F(CustomUploadServiceTest, LinksThatWouldMisleadOrDriveATerminalAreRefused) {
    const std::string path = WriteTempFile("a.png", "p");
    // The whole answer is taken as the link.
    const std::string file =
        R"({"RequestURL": "http://{host}/u", "FileFormName": "f", "URL": "{response}"})";
    // Each answer holds a terminal control sequence, malformed UTF-8 or a text-direction control.
    // Each must be refused as a link while the upload still counts as sent.
    for (const std::string& link : {
             "https://h/a\x9B"s + "2J.png",          // C1 CSI as a single byte
             "https://h/a\x9D"s + "0;t\x9C.png",     // C1 OSC as a single byte
             "https://h/a\xC2\x9B"s + "2J.png",      // the same, in UTF-8
             "https://h/a\xC3(.png"s,                // not UTF-8
             "https://h/gpj.\xE2\x80\xAE"s + "exe",  // right-to-left override
             "https://h/a\xE2\x81\xA6"s + "b.png",   // left-to-right isolate
             "https://h/a\xE2\x80\x8F"s + "b.png",   // right-to-left mark
         }) {
        // PrintableText keeps raw control bytes out of the test output.
        SCOPED_TRACE(PrintableText(link));
        const UploadOutcome outcome = Send(file, ScriptedHttpServer::Answer("200 OK", link), path);
        EXPECT_TRUE(outcome.sent);
        EXPECT_EQ(outcome.link, "");
        EXPECT_THAT(outcome.statusBarText, HasSubstr("held no http or https link"));
    }
    // Well-formed UTF-8 beyond ASCII is accepted and kept as the link.
    const std::string plain = "https://example.com/bild-\xC3\xA4.png";
    EXPECT_EQ(Send(file, ScriptedHttpServer::Answer("200 OK", plain), path).link, plain);
}

// Records the worker threads that waits through it were for.
class WorkerRecordingWaiter : public SleepingWaiter {
public:
    // Runs on each worker thread, hence the lock: Workers() reads the list from the test thread.
    void OnWorkerThread() override {
        std::lock_guard lock(mutex_);
        workers_.push_back(std::this_thread::get_id());
    }
    std::vector<std::thread::id> Workers() {
        std::lock_guard lock(mutex_);
        return workers_;
    }

private:
    std::mutex mutex_;
    std::vector<std::thread::id> workers_;
};

TEST_F(CustomUploadServiceTest, TheAnswerIsSearchedOnAWorkerWhileTheCallerWaits) {
    const std::string path = WriteTempFile("a.png", "p");
    WorkerRecordingWaiter waiter;  // the HTTP client keeps the harness's own
    // The harness's parts are reused, with this waiter swapped in.
    const ServiceContext ctx{harness_.http,   harness_.view,     harness_.locale,
                             harness_.mirror, harness_.progress, harness_.endpoints,
                             waiter};
    const std::string file = R"({"RequestURL": "http://)" + server_.hostPort() +
                             R"(/u", "FileFormName": "f", "URL": "{json:data.url}",)"
                             R"( "DeletionURL": "{regex:https://i.example/d}"})";
    server_.Enqueue(ScriptedHttpServer::Answer(
        "200 OK", R"({"data": {"url": "https://i.example/a.png"}, "x": "https://i.example/d"})"));
    CustomUploadService service(ctx, ParseCustomUploader(file), nullptr);
    const UploadOutcome outcome = service.Upload(path);
    EXPECT_EQ(outcome.link, "https://i.example/a.png");
    EXPECT_EQ(outcome.deleteUrl, "https://i.example/d");
    // There are two lookups, URL and DeletionURL; with no ThumbnailURL there is no third.
    const std::vector<std::thread::id> workers = waiter.Workers();
    EXPECT_EQ(workers.size(), 2u) << "one per lookup";
    for (std::thread::id worker : workers) {
        // None of the lookups runs on the thread that called Upload.
        EXPECT_NE(worker, std::this_thread::get_id());
    }
}

// Stands for the user pressing Cancel while a worker reads the answer.
class CancellingWaiter : public SleepingWaiter {
public:
    explicit CancellingWaiter(std::atomic<bool>& stop) : stop_(stop) {}
    // Sets the shared flag as soon as a worker starts, so the Cancel always arrives while the
    // answer is being read.
    void OnWorkerThread() override { stop_ = true; }

private:
    std::atomic<bool>& stop_;
};

TEST_F(CustomUploadServiceTest, CancelWhileTheAnswerIsReadEndsTheUploadAsCancelled) {
    const std::string path = WriteTempFile("a.png", "p");
    // Shared with the context as its cancel flag.
    std::atomic<bool> stop{false};
    CancellingWaiter waiter(stop);
    const ServiceContext ctx{
        harness_.http,     harness_.view,      harness_.locale, harness_.mirror,
        harness_.progress, harness_.endpoints, waiter,          &stop};
    const std::string file = R"({"RequestURL": "http://)" + server_.hostPort() +
                             R"(/u", "FileFormName": "f", "URL": "{json:data.url}"})";
    server_.Enqueue(
        ScriptedHttpServer::Answer("200 OK", R"({"data": {"url": "https://i.example/a.png"}})"));
    CustomUploadService service(ctx, ParseCustomUploader(file), nullptr);
    const UploadOutcome outcome = service.Upload(path);
    // The Cancel makes the upload not sent, with the connection-aborted failure, even though the
    // server's answer had arrived.
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.link, "");
    EXPECT_EQ(outcome.failure, "Send Error: Connection aborted on request");

    // A Cancel left over from an earlier upload is not meant for the next one.
    SleepingWaiter quiet;
    // The flag is already set before this upload begins. The upload still succeeds, so the service
    // must clear or disregard a flag that was set before it started.
    stop = true;
    const ServiceContext next{
        harness_.http,     harness_.view,      harness_.locale, harness_.mirror,
        harness_.progress, harness_.endpoints, quiet,           &stop};
    server_.Enqueue(
        ScriptedHttpServer::Answer("200 OK", R"({"data": {"url": "https://i.example/b.png"}})"));
    CustomUploadService again(next, ParseCustomUploader(file), nullptr);
    EXPECT_EQ(again.Upload(path).link, "https://i.example/b.png");
}

TEST_F(CustomUploadServiceTest, ImgurPresetSendsTheClientIdAndReadsLinkRemovalPageAndLimits) {
    // TZ is saved and set to UTC so the reset time prints the same on every machine, and restored
    // at the end.
    const char* tz = std::getenv("TZ");
    const std::string savedTz = tz != nullptr ? tz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const std::string path = WriteTempFile("a.jpg", "jpegbytes");
    // The headers give the limit, the uploads remaining, and the reset time in seconds since the
    // epoch.
    server_.Enqueue(ScriptedHttpServer::Answer(
        "200 OK",
        R"({"data": {"id": "Xy1", "deletehash": "DH42", "link": "https://i.imgur.com/Xy1.jpg"},
            "success": true, "status": 200})",
        "X-RateLimit-UserLimit: 1250\r\nX-RateLimit-UserRemaining: 1240\r\n"
        "X-RateLimit-UserReset: 3661\r\n"));
    // The extra callback receives the answer's header lines and returns the status text.
    CustomUploadService service(harness_.ctx, ImgurV3Uploader(server_.hostPort(), "c0ffee12"),
                                nullptr, [this](const std::vector<std::string>& header) {
                                    return ImgurV3RateLimitText(header, harness_.locale);
                                });
    const UploadOutcome outcome = service.Upload(path);
    const SentRequest sent = Split(server_.Requests().at(0));
    // The preset posts to /3/image on the host it was given.
    EXPECT_THAT(sent.head, ::testing::StartsWith("POST /3/image HTTP/1.0\r\n"));
    EXPECT_THAT(sent.head, HasSubstr("\r\nAuthorization: Client-ID c0ffee12\r\n"));
    // The file goes in the form field "image", with a type taken from the ".jpg" name.
    EXPECT_THAT(sent.body, HasSubstr("Content-Disposition: form-data; name=\"image\"; "
                                     "filename=\"a.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n"
                                     "jpegbytes\r\n"));
    EXPECT_TRUE(outcome.sent);
    EXPECT_EQ(outcome.link, "https://i.imgur.com/Xy1.jpg");
    // The deletion page is built from the answer's deletehash, "DH42".
    EXPECT_EQ(outcome.deleteUrl, "https://imgur.com/delete/DH42");
    // 3661 seconds is one hour, one minute and one second after the epoch, which the expected text
    // shows in UTC along with the 1240 remaining.
    EXPECT_EQ(outcome.statusBarText,
              "Imgur: 1240 uploads remaining. Resets at 1/1/1970 1:01:01 AM");

    // Without the reset header, the fixed error text is returned.
    EXPECT_EQ(
        ImgurV3RateLimitText({"HTTP/1.1 200 OK", "X-RateLimit-UserRemaining: 5"}, harness_.locale),
        "Error gathering Imgur x-rate limit data.");
    // A remaining count that is not a number gives the same error text.
    EXPECT_EQ(ImgurV3RateLimitText(
                  {"HTTP/1.1 200 OK", "X-RateLimit-UserRemaining: 5x", "X-RateLimit-UserReset: 0"},
                  harness_.locale),
              "Error gathering Imgur x-rate limit data.");
    // An empty client ID, an empty host, or a placeholder as the client ID are each refused.
    EXPECT_THROW(ImgurV3Uploader(server_.hostPort(), ""), UploaderError);
    EXPECT_THROW(ImgurV3Uploader("", "c0ffee12"), UploaderError);
    EXPECT_THROW(ImgurV3Uploader(server_.hostPort(), "{input}"), UploaderError);
    // TZ is put back so later tests see the time zone they started with.
    if (savedTz.empty()) {
        ::unsetenv("TZ");
    } else {
        ::setenv("TZ", savedTz.c_str(), 1);
    }
    ::tzset();
}

}  // namespace
}  // namespace quill
