#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/child_process.h"
#include "fixtures/image_host_fixture.h"
#include "fixtures/wait.h"
#include "harness/service_client_harness.h"
#include "support/file_io.h"
#include "upload/curl/curl_transport.h"
#include "upload/imageshack_client.h"
#include "upload/imgur_client.h"
#include "upload/url_parts.h"

namespace quill {
namespace {

class ImageHostClients : public testing::ImageHostTest {
protected:
    ImageHostClients() : fetch_(HttpProfile::VersionCheck(), harness_.waiter, harness_.curl) {}
    void Configure() {
        endpoints_.imgurApiHost = HostPort();
        endpoints_.imageShackHost = "http://" + HostPort() + "/";
        endpoints_.imgurApiKey = "goodkey";
        endpoints_.imageShackApiKey = "goodkey";
        endpoints_.uploadReferrer = "http://home.example/";
    }
    // GET; returns the body, or "error: <message>".
    std::string Fetch(const std::string& url) {
        fetch_.URL = url;
        try {
            fetch_.Get();
            return fetch_.RcvdStream;
        } catch (const HttpError& e) {
            return std::string("error: ") + e.what();
        }
    }

    testing::ServiceClientHarness harness_;
    HttpClient fetch_;
    HttpClient& http_ = harness_.http;
    testing::FakeUploadView& view_ = harness_.view;
    Endpoints& endpoints_ = harness_.endpoints;
    ServiceContext& ctx_ = harness_.ctx;
};

TEST_F(ImageHostClients, BothClientsUploadAndTheLinksServeTheSameBytes) {
    imagehost::HostConfig config;
    config.keys = {"goodkey"};
    StartHost(config);
    Configure();
    const std::string bytes = testing::ImageHostTest::Png(50000);
    const std::string path = WriteTempFile("shot one.png", bytes);

    ImgurClient imgur(ctx_);
    const UploadOutcome sent = imgur.UploadImgur(path);
    ASSERT_TRUE(sent.sent) << sent.failure;
    const std::string imgurLink = sent.link;
    EXPECT_THAT(imgurLink, ::testing::StartsWith("http://" + HostPort() + "/i/"));
    EXPECT_THAT(sent.statusBarText, ::testing::StartsWith("Imgur: 1250 uploads remaining."));
    EXPECT_EQ(Fetch(imgurLink), bytes);
    EXPECT_EQ(fetch_.RcvdHeader.size() > 1, true);
    EXPECT_THAT(fetch_.RcvdHeader, ::testing::Contains("Content-Type: image/png"));

    ImageShackClient imageShack(ctx_);
    const UploadOutcome shack = imageShack.UploadImageShack(path);
    ASSERT_TRUE(shack.sent);
    const std::string page = ReportedLink(shack, false);
    EXPECT_THAT(page, ::testing::StartsWith("http://" + HostPort() + "/p/"));
    EXPECT_THAT(shack.deleteUrl, ::testing::HasSubstr("?from=imageshack&ask=1"));
    EXPECT_THAT(Fetch(page), ::testing::HasSubstr("shot one.png_quilluploader"));
}

TEST_F(ImageHostClients, RefusalsComeAsServiceErrors) {
    imagehost::HostConfig config;
    config.keys = {"goodkey"};
    config.maxPictureBytes = 1000;
    StartHost(config);
    Configure();
    ImgurClient imgur(ctx_);
    ImageShackClient imageShack(ctx_);
    const std::string picture = WriteTempFile("a.png", testing::ImageHostTest::Png(10));
    const std::string text = WriteTempFile("b.png", "just some text, not a picture");
    const std::string big = WriteTempFile("c.png", testing::ImageHostTest::Png(5000));

    std::vector<std::string> failures;
    auto refused = [&](const UploadOutcome& outcome) {
        EXPECT_FALSE(outcome.sent);
        failures.push_back(outcome.failure);
    };
    refused(imgur.UploadImgur(text));
    refused(imageShack.UploadImageShack(text));
    refused(imgur.UploadImgur(big));
    refused(imageShack.UploadImageShack(big));
    endpoints_.imgurApiKey = "wrong";
    endpoints_.imageShackApiKey = "wrong";
    refused(imgur.UploadImgur(picture));
    refused(imageShack.UploadImageShack(picture));
    EXPECT_THAT(failures, ::testing::ElementsAre(
                              "Send Error: Bad Request", "Send Error: Bad Request",
                              "Send Error: Payload Too Large", "Send Error: Payload Too Large",
                              "Send Error: Forbidden", "Send Error: Forbidden"));
    EXPECT_TRUE(std::filesystem::is_empty(dirs_.dataHome() + "/host/pictures"));
}

TEST_F(ImageHostClients, RemovalPageAsksThenRemoves) {
    StartHost();
    Configure();
    ImgurClient imgur(ctx_);
    const UploadOutcome sent =
        imgur.UploadImgur(WriteTempFile("a.png", testing::ImageHostTest::Png(100)));
    ASSERT_TRUE(sent.sent);
    const std::string link = sent.link;
    const std::string removal = sent.deleteUrl;
    EXPECT_THAT(Fetch(removal), ::testing::HasSubstr("<form method=\"post\""));
    EXPECT_EQ(Fetch(link).size(), 108u);  // asking removes nothing

    ComposedBody empty;
    http_.URL = removal;
    http_.SendStream = &empty;
    http_.Post();
    EXPECT_THAT(http_.RcvdStream, ::testing::HasSubstr("removed"));
    EXPECT_EQ(Fetch(link), "error: Not Found");
    EXPECT_EQ(Fetch(removal), "error: Not Found");
}

TEST_F(ImageHostClients, AnswersTheVersionCheck) {
    imagehost::HostConfig config;
    config.latestVersion = 260;
    StartHost(config);
    EXPECT_EQ(Fetch("http://" + HostPort() + "/apps/versioncheck.php?app=QuilletUploader"),
              "Quill Uploader\r\n260\r\n");
    EXPECT_EQ(Fetch("http://" + HostPort() + "/apps/versioncheck.php?app=Other"),
              "error: Not Found");
}

using ImageHostProgram = testing::UserDirsTest;

TEST_F(ImageHostProgram, FirstLineNamesTheAddressItListensOn) {
    testing::ChildProcess host(QUILL_IMAGEHOST_PATH,
                               {"--listen", "127.0.0.1:0", "--data", dirs_.dataHome() + "/h"});
    ASSERT_TRUE(testing::WaitUntil([&] { return host.Output().find('\n') != std::string::npos; }));
    const std::string line = host.Output().substr(0, host.Output().find('\n'));
    EXPECT_THAT(line, ::testing::MatchesRegex("listening on http://127\\.0\\.0\\.1:[0-9]+"));
    host.Terminate();

    testing::ChildProcess bad(QUILL_IMAGEHOST_PATH, {"--listen", "nowhere"});
    EXPECT_EQ(bad.WaitForExit(), 2);
}

TEST_F(ImageHostProgram, PublicUrlIsCheckedBeforeTheHostStarts) {
    const std::string data = dirs_.dataHome() + "/h";
    testing::ChildProcess bad(QUILL_IMAGEHOST_PATH,
                              {"--data", data, "--public-url", "https://example.org/?a=1"});
    EXPECT_EQ(bad.WaitForExit(), 2);
    EXPECT_THAT(bad.Errors(), ::testing::HasSubstr("must not have a query"));

    testing::ChildProcess host(QUILL_IMAGEHOST_PATH, {"--listen", "127.0.0.1:0", "--data", data,
                                                      "--public-url", "HTTPS://pics.example/"});
    ASSERT_TRUE(testing::WaitUntil([&] { return host.Output().find('\n') != std::string::npos; }));
    const std::string line = host.Output().substr(0, host.Output().find('\n'));
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient fetch(HttpProfile::VersionCheck(), waiter, curl);
    fetch.URL = line.substr(line.find("http://")) + "/uploader.sxcu";
    fetch.Get();
    EXPECT_THAT(fetch.RcvdStream,
                ::testing::HasSubstr("\"RequestURL\": \"https://pics.example/upload_api.php\""));
    host.Terminate();
}

TEST_F(ImageHostProgram, StorageThatCannotBeUsedStopsTheStartWithoutShowingSecrets) {
    const std::string data = dirs_.dataHome() + "/h";
    const std::string secret = WriteTempFile("secret", "very-secret-key\n");
    const struct {
        std::vector<std::string> args;
        int status;
        const char* error;
    } cases[] = {
        {{"--database", "mysql://db/x"}, 2, "bad value 'mysql://db/x' for '--database'"},
        {{"--store", "s3://Bad_Bucket"}, 2, "for '--store'"},
        {{"--store", "s3://pictures", "--s3-endpoint", "http://127.0.0.1:1/x", "--s3-access-key-id",
          "AKID", "--s3-secret-file", secret},
         2,
         "bad S3 endpoint"},
        {{"--multipart-part-size", "1000"}, 2, "bad value '1000' for '--multipart-part-size'"},
        {{"--serve-by", "magic"}, 2, "bad value 'magic' for '--serve-by'"},
        // Nothing listens on port 1: the start fails and names no password.
        {{"--database", "postgresql://quill:pass-word-9@127.0.0.1:1/quill"},
         1,
         "quill-imagehost: database: "},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--data", data};
        args.insert(args.end(), c.args.begin(), c.args.end());
        testing::ChildProcess host(QUILL_IMAGEHOST_PATH, args);
        EXPECT_EQ(host.WaitForExit(), c.status) << c.error;
        EXPECT_THAT(host.Errors(), ::testing::HasSubstr(c.error));
        EXPECT_THAT(host.Errors(), ::testing::Not(::testing::HasSubstr("pass-word-9")));
        EXPECT_THAT(host.Errors(), ::testing::Not(::testing::HasSubstr("very-secret-key")));
    }
}

TEST_F(ImageHostProgram, KeysComeFromAKeyFileAndOneWithoutKeysIsRefused) {
    const std::string data = dirs_.dataHome() + "/h";
    const std::string empty = WriteTempFile("empty-keys", "# no key yet\n\n");
    testing::ChildProcess refused(QUILL_IMAGEHOST_PATH, {"--data", data, "--key-file", empty});
    EXPECT_EQ(refused.WaitForExit(), 2);
    EXPECT_THAT(refused.Errors(), ::testing::HasSubstr("holds no key"));
    testing::ChildProcess missing(QUILL_IMAGEHOST_PATH,
                                  {"--data", data, "--key-file", dirs_.root() + "/none"});
    EXPECT_EQ(missing.WaitForExit(), 2);

    const std::string keys = WriteTempFile("keys", "# the team's keys\nfirst\r\n\nsecond\n");
    testing::ChildProcess host(QUILL_IMAGEHOST_PATH,
                               {"--listen", "127.0.0.1:0", "--data", data, "--key-file", keys});
    ASSERT_TRUE(testing::WaitUntil([&] { return host.Output().find('\n') != std::string::npos; }));
    const std::string line = host.Output().substr(0, host.Output().find('\n'));
    const std::string base = line.substr(line.find("http://"));
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient fetch(HttpProfile::VersionCheck(), waiter, curl);
    const std::pair<std::string, bool> cases[] = {
        {"", false}, {"?key=first", true}, {"?key=second", true}, {"?key=%23%20the", false}};
    for (const auto& [query, handedOut] : cases) {
        fetch.URL = base + "/uploader.sxcu" + query;
        bool got = true;
        try {
            fetch.Get();
        } catch (const HttpError&) {
            got = false;
        }
        EXPECT_EQ(got, handedOut) << query;
    }
    host.Terminate();
}

// An empty key would take uploads that carry none and hand the uploader file to anyone.
TEST_F(ImageHostProgram, EmptyOrBlankKeysStopTheStartAndKeyFileLinesLoseTrailingBlanks) {
    const std::string data = dirs_.dataHome() + "/h";
    const std::string blankFile = WriteTempFile("blank-keys", "   \n\t \r\n");
    const std::vector<std::string> refusals[] = {
        {"--key", ""}, {"--key", "  "}, {"--key", "good", "--key", ""}, {"--key-file", blankFile}};
    for (const std::vector<std::string>& keys : refusals) {
        std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--data", data};
        args.insert(args.end(), keys.begin(), keys.end());
        testing::ChildProcess refused(QUILL_IMAGEHOST_PATH, args);
        EXPECT_EQ(refused.WaitForExit(), 2) << keys.back();
        EXPECT_THAT(refused.Errors(), ::testing::HasSubstr("quill-imagehost: bad ")) << keys.back();
    }

    const std::string keys = WriteTempFile("keys", "first  \r\n");
    testing::ChildProcess host(QUILL_IMAGEHOST_PATH,
                               {"--listen", "127.0.0.1:0", "--data", data, "--key-file", keys});
    ASSERT_TRUE(testing::WaitUntil([&] { return host.Output().find('\n') != std::string::npos; }));
    const std::string line = host.Output().substr(0, host.Output().find('\n'));
    SleepingWaiter waiter;
    CurlTransportMaker curl;
    HttpClient fetch(HttpProfile::VersionCheck(), waiter, curl);
    fetch.URL = line.substr(line.find("http://")) + "/uploader.sxcu?key=first";
    EXPECT_NO_THROW(fetch.Get());
    host.Terminate();
}

}  // namespace
}  // namespace quill
