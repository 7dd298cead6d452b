#include "upload/headless_upload.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fixtures/image_host_fixture.h"
#include "platform/fake/fake_ports.h"
#include "upload/http_client.h"

namespace quill {
namespace {

class NoPreview : public PicturePreview {
public:
    void LoadPic(const std::string&) override {}
};

class HeadlessUpload : public testing::ImageHostTest {
protected:
    int Run(const std::vector<std::string>& args) {
        HeadlessEnv env{endpoints_, 0,       true,    false,   optimizer_,
                        preview_,   nullptr, locale_, waiter_, dirs_.tempDir() + "/",
                        out_,       err_};
        return RunHeadlessUpload(args, env);
    }
    Endpoints endpoints_;
    PassThroughSizeOptimizer optimizer_;
    NoPreview preview_;
    fake::FakeLocale locale_;
    SleepingWaiter waiter_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(HeadlessUpload, PrintsOneLinkPerSentFileAndTextsOnStandardError) {
    StartHost();
    endpoints_.imgurApiHost = endpoints_.imageShackHost = HostPort();
    const std::string bytes = Png(3000);
    const std::string picture = dirs_.root() + "/Shot.PNG";
    std::ofstream(picture, std::ios::binary) << bytes;
    const std::string notes = dirs_.root() + "/notes.txt";
    const std::string jpeg = dirs_.root() + "/photo.jpeg";

    EXPECT_EQ(Run({"--upload", "--service", "imageshack", picture, notes, jpeg}), 1);
    const std::string link = out_.str().substr(0, out_.str().find('\n'));
    EXPECT_EQ(out_.str(), link + "\n");
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("Skipped, not a picture: " + notes));
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("Skipped, not a picture: " + jpeg));
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("Sending picture... 2.93 KB - Shot.PNG"));
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("Picture sent!"));

    SleepingWaiter waiter;
    HttpClient fetch(HttpProfile::VersionCheck(), waiter);
    fetch.URL = link;
    fetch.Get();
    EXPECT_EQ(fetch.RcvdStream, bytes);

    out_.str("");
    EXPECT_EQ(Run({"--upload", picture, picture}), 0);
    EXPECT_THAT(out_.str(), ::testing::MatchesRegex("http://[^\n]*/i/[^\n]*\nhttp://[^\n]*\n"));
}

TEST_F(HeadlessUpload, FailuresAndUsageErrorsSetTheExitStatus) {
    endpoints_.imgurApiHost = "127.0.0.1:1";
    const std::string picture = dirs_.root() + "/a.png";
    std::ofstream(picture) << "x";
    EXPECT_EQ(Run({"--upload", picture}), 1);
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("Send Error: "));
    EXPECT_EQ(Run({"--upload", dirs_.root() + "/missing.png"}), 1);
    EXPECT_THAT(err_.str(), ::testing::HasSubstr("File error: " + dirs_.root() + "/missing.png"));
    EXPECT_EQ(out_.str(), "");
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

}  // namespace
}  // namespace quill
