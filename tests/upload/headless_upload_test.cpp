/*
 * Runs the command-line upload path end to end against a local image host from the ImageHostTest
 * fixture, over a real libcurl transport, and captures standard output and standard error in
 * string streams. Each Run packs the fixture's endpoints, fakes and streams into a HeadlessEnv and
 * returns RunHeadlessUpload's exit status. The tests read that status as 0 for success, 1 for a
 * failed or skipped file and 2 for a usage error. Links go to standard output one per line, while
 * progress and error texts go to standard error, so the tests check the two streams apart.
 */
#include "upload/headless_upload.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures/image_host_fixture.h"
#include "http/scripted_http_server.h"
#include "platform/fake/fake_ports.h"
#include "support/errors.h"
#include "upload/curl/curl_transport.h"
#include "upload/http_client.h"

namespace quill {
namespace {

// Preview that ignores every picture it is given, so nothing is shown during the uploads.
class NoPreview : public PicturePreview {
public:
    void LoadPic(const std::string&) override {}
};

class HeadlessUpload : public testing::ImageHostTest {
protected:
    // With a log, logging is on.
    int Run(const std::vector<std::string>& args, UploadLogSink* log = nullptr) {
        // Logging is switched on exactly when a sink is passed; the temp directory is given with a
        // trailing slash.
        HeadlessEnv env{
            endpoints_, 0,       true,  log != nullptr,        optimizer_, preview_, log,
            locale_,    waiter_, curl_, dirs_.tempDir() + "/", out_,       err_};
        return RunHeadlessUpload(args, env);
    }
    // Hosts set here before a Run are where that run sends its pictures.
    Endpoints endpoints_;
    PassThroughSizeOptimizer optimizer_;
    NoPreview preview_;
    fake::FakeLocale locale_;
    SleepingWaiter waiter_;
    CurlTransportMaker curl_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(HeadlessUpload, PrintsOneLinkPerSentFileAndTextsOnStandardError) {
    StartHost();
    // Both the Imgur and ImageShack hosts point at the local host, so either service reaches it.
    endpoints_.imgurApiHost = endpoints_.imageShackHost = HostPort();
    const std::string bytes = Png(3000);
    const std::string picture = dirs_.root() + "/Shot.PNG";
    // The .PNG extension in capitals still counts as a picture. The text and jpeg files are never
    // created: they are rejected with the skip message rather than a file error.
    std::ofstream(picture, std::ios::binary) << bytes;
    const std::string notes = dirs_.root() + "/notes.txt";
    const std::string jpeg = dirs_.root() + "/photo.jpeg";

    // One picture sent and two files skipped still gives status 1.
    EXPECT_EQ(Run({"--upload", "--service", "imageshack", picture, notes, jpeg}), 1);
    // The first line is taken as the link; the next check proves it is the only line.
    const std::string link = out_.str().substr(0, out_.str().find('\n'));
    EXPECT_EQ(out_.str(), link + "\n");
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("Skipped, not a picture: " + notes));
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("Skipped, not a picture: " + jpeg));
    // The size is 3000 bytes shown as 3000 / 1024 = 2.93 KB, followed by the file name alone.
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("Sending picture... 2.93 KB - Shot.PNG"));
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("Picture sent!"));

    // A fresh waiter and transport fetch the printed link with the version-check profile, proving
    // the host kept the exact bytes that were sent.
    SleepingWaiter waiter;

    CurlTransportMaker curl;
    HttpClient fetch(HttpProfile::VersionCheck(), waiter, curl);
    fetch.URL = link;
    fetch.Get();
    EXPECT_EQ(fetch.RcvdStream, bytes);

    // Clears the output so the second run's links are checked on their own.
    out_.str("");
    // Without --service, the same file given twice yields two links and status 0; the first link
    // has an /i/ path.
    EXPECT_EQ(Run({"--upload", picture, picture}), 0);
    EXPECT_THAT(out_.str(), ::testing::MatchesRegex("http://[^\n]*/i/[^\n]*\nhttp://[^\n]*\n"));
}

TEST_F(HeadlessUpload, FailuresAndUsageErrorsSetTheExitStatus) {
    // Port 1 on loopback, where the connection is expected to fail and end in a send error.
    endpoints_.imgurApiHost = "127.0.0.1:1";
    const std::string picture = dirs_.root() + "/a.png";
    // One byte of text under a .png name is not refused locally, as the send error that follows
    // shows.
    std::ofstream(picture) << "x";
    EXPECT_EQ(Run({"--upload", picture}), 1);
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("Send Error: "));
    // A missing file gives a file error naming its path, with status 1 rather than 2.
    EXPECT_EQ(Run({"--upload", dirs_.root() + "/missing.png"}), 1);
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("File error: " + dirs_.root() + "/missing.png"));
    EXPECT_EQ(out_.str(), "");
    // Each of these is a usage error with status 2: no file, an unknown service, --service without
    // a value, an unknown option, and no --upload.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--upload"},
                                               {"--upload", "--service", "flickr", picture},
                                               {"--upload", "--service"},
                                               {"--upload", "--fast", picture},
                                               {picture}}) {
        EXPECT_EQ(Run(args), 2);
    }
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("usage: quill-uploader --upload"));
}

// Log sink whose every write fails, as it would on a full disk.
class FailingLog : public UploadLogSink {
public:
    void AddLog(const std::string&, const std::string&) override {
        throw FileError("/data/SendLog.log", "No space left on device");
    }
};

TEST_F(HeadlessUpload, LinkIsPrintedAlsoWhenTheLogCannotBeSaved) {
    StartHost();
    endpoints_.imgurApiHost = HostPort();
    const std::string picture = dirs_.root() + "/a.png";
    std::ofstream(picture, std::ios::binary) << Png(100);
    FailingLog log;
    // The log failure is reported on standard error but changes neither the status nor the printed
    // link.
    EXPECT_EQ(Run({"--upload", picture}, &log), 0);
    EXPECT_THAT(out_.str(), ::testing::MatchesRegex("http://[^\n]*/i/[^\n]*\n"));
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("No space left on device"));
}

// What a hostile or broken server answers: no link, a link with a terminal's escape
// sequence, an error whose reason phrase holds one.
TEST_F(HeadlessUpload, AnswersWithoutAUsableLinkFailAndReachTheTerminalCleaned) {
    // Each Run takes the next queued answer in order: an empty body, a link with escape and bell
    // bytes inside, then a 404 whose reason phrase holds them.
    testing::ScriptedHttpServer server;
    server.Enqueue(testing::ScriptedHttpServer::Answer("200 OK", ""));
    server.Enqueue(testing::ScriptedHttpServer::Answer(
        "200 OK",
        "<upload><links><original>http://h/i.png\x1B]2;owned\x07\x1B[2J</original>"
        "</links></upload>"));
    server.Enqueue(
        testing::ScriptedHttpServer::Answer("404 Not\x1B]2;owned\x07\x1B[2J Found", "nothing"));
    endpoints_.imgurApiHost = server.hostPort();
    const std::string picture = dirs_.root() + "/a.png";
    std::ofstream(picture, std::ios::binary) << Png(100);
    for (int answer = 0; answer < 3; ++answer) {
        EXPECT_EQ(Run({"--upload", picture}), 1) << "answer " << answer;
    }
    EXPECT_EQ(out_.str(), "");
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("The answer held no link"));
    // The escape byte in the reason phrase is replaced rather than dropped, so the text after it
    // stays readable.
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("Send Error: Not\xEF\xBF\xBD]2;owned"));
    // No escape or bell byte reaches standard error from any of the three answers.
    EXPECT_EQ(err_.str().find('\x1B'), std::string::npos);
    EXPECT_EQ(err_.str().find('\x07'), std::string::npos);
    // Failed sends leave the source picture in place.
    EXPECT_TRUE(std::filesystem::exists(picture));
}

}  // namespace
}  // namespace quill
