#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "fake_upload_view.h"
#include "fixtures/child_process.h"
#include "fixtures/wait.h"
#include "host_fixture.h"
#include "platform/fake/fake_ports.h"
#include "support/file_io.h"
#include "upload/imageshack_client.h"
#include "upload/imgur_client.h"
#include "upload/url_parts.h"

namespace quill {
namespace {

class ImageHostClients : public testing::ImageHostTest {
protected:
    ImageHostClients()
        : http_(HttpProfile::Upload(), waiter_),
          fetch_(HttpProfile::VersionCheck(), waiter_),
          mirror_(&taskbar_),
          progress_(http_, view_, mirror_),
          ctx_{http_, view_, prompts_, locale_, mirror_, progress_, endpoints_} {}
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

    SleepingWaiter waiter_;
    HttpClient http_;
    HttpClient fetch_;
    fake::FakeTaskbarProgress taskbar_;
    TaskbarMirror mirror_;
    testing::FakeUploadView view_;
    SendProgress progress_;
    fake::FakePrompts prompts_;
    fake::FakeLocale locale_;
    Endpoints endpoints_;
    ServiceContext ctx_;
};

TEST_F(ImageHostClients, BothClientsUploadAndTheLinksServeTheSameBytes) {
    imagehost::HostConfig config;
    config.keys = {"goodkey"};
    StartHost(config);
    Configure();
    const std::string bytes = testing::ImageHostTest::Png(50000);
    const std::string path = WriteTempFile("shot one.png", bytes);

    ImgurClient imgur(ctx_);
    ASSERT_TRUE(imgur.UploadImgur(path)) << ::testing::PrintToString(prompts_.messages);
    const std::string imgurLink = view_.state.LastLink;
    EXPECT_THAT(imgurLink, ::testing::StartsWith("http://" + HostPort() + "/i/"));
    EXPECT_THAT(view_.statusBar, ::testing::StartsWith("Imgur: 1250 uploads remaining."));
    EXPECT_EQ(Fetch(imgurLink), bytes);
    EXPECT_EQ(fetch_.RcvdHeader.size() > 1, true);
    EXPECT_THAT(fetch_.RcvdHeader, ::testing::Contains("Content-Type: image/png"));

    view_.directLink = false;
    ImageShackClient imageShack(ctx_);
    ASSERT_TRUE(imageShack.UploadImageShack(path));
    const std::string page = view_.state.LastLink;
    EXPECT_THAT(page, ::testing::StartsWith("http://" + HostPort() + "/p/"));
    EXPECT_THAT(view_.state.LastDeleteURL, ::testing::HasSubstr("?from=imageshack&ask=1"));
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

    EXPECT_FALSE(imgur.UploadImgur(text));
    EXPECT_FALSE(imageShack.UploadImageShack(text));
    EXPECT_FALSE(imgur.UploadImgur(big));
    EXPECT_FALSE(imageShack.UploadImageShack(big));
    endpoints_.imgurApiKey = "wrong";
    endpoints_.imageShackApiKey = "wrong";
    EXPECT_FALSE(imgur.UploadImgur(picture));
    EXPECT_FALSE(imageShack.UploadImageShack(picture));
    EXPECT_THAT(
        prompts_.messages,
        ::testing::ElementsAre("Send Error: Bad Request", "Send Error: Bad Request",
                               "Send Error: Payload Too Large", "Send Error: Payload Too Large",
                               "Send Error: Forbidden", "Send Error: Forbidden"));
    EXPECT_TRUE(std::filesystem::is_empty(dirs_.dataHome() + "/host/pictures"));
}

TEST_F(ImageHostClients, RemovalPageAsksThenRemoves) {
    StartHost();
    Configure();
    ImgurClient imgur(ctx_);
    ASSERT_TRUE(imgur.UploadImgur(WriteTempFile("a.png", testing::ImageHostTest::Png(100))));
    const std::string link = view_.state.LastLink;
    const std::string removal = view_.state.LastDeleteURL;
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

}  // namespace
}  // namespace quill
