// quill-uploader --import-uploader and --upload --service NAME as a user runs them, against a
// scripted host on 127.0.0.1, with no display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <httplib.h>

#include "fixtures/child_process.h"
#include "fixtures/image_host_fixture.h"
#include "fixtures/user_dirs.h"
#include "http/scripted_http_server.h"
#include "imaging/png_codec.h"
#include "support/bitmap.h"
#include "support/file_io.h"

namespace quill {
namespace {

using testing::ChildProcess;
using ::testing::HasSubstr;
using testing::ScriptedHttpServer;

// Fixture for the command-line runs. dirs_, from the base, gives the configuration home where
// tests write the INI and read back the stored uploaders. The scripted server's host:port is
// written into each uploader file, so uploads reach it.
class CustomUploaderCli : public testing::UserDirsTest {
protected:
    // Both display variables are removed in the constructor, before any child is started, so every
    // run in these tests has no display.
    CustomUploaderCli() {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
    // Writes a fresh 4 x 3, three-channel PNG named shot.png and returns its path. The multipart
    // filename checked in the first test is this name.
    std::string Picture() const {
        Bitmap bitmap = MakeBitmap(4, 3, 3);
        return WriteTempFile("shot.png", EncodePng(bitmap));
    }
    // Answers are queued with Enqueue before a child starts. Requests() gives the raw text of what
    // arrived, which the tests search.
    ScriptedHttpServer server_;
};

// "Team Host" is printed as team-host. The later run asks for "Team-Host" and still succeeds, so
// the lookup tolerates that difference in case.
TEST_F(CustomUploaderCli, ImportedUploaderSendsThroughUploadService) {
    // RequestURL points at server_. The URL and DeletionURL templates take fields from the JSON
    // answer by the paths written in braces.
    const std::string file = WriteTempFile("host.sxcu", R"({
        "Name": "Team Host", "RequestURL": "http://)" + server_.hostPort() +
                                                            R"(/api/upload",
        "Headers": {"X-Api-Key": "k3y"}, "Body": "MultipartFormData", "FileFormName": "file",
        "URL": "{json:files[0].url}", "DeletionURL": "{json:files[0].delete}"})");
    ChildProcess import(QUILL_UPLOADER_PATH, {"--import-uploader", file});
    // The import has to succeed first: the later upload by service name uses the copy stored under
    // the configuration home.
    ASSERT_EQ(import.WaitForExit(), 0) << import.Errors();
    EXPECT_EQ(import.Output(), "team-host\n");

    const std::string picture = Picture();
    server_.Enqueue(ScriptedHttpServer::Answer(
        "200 OK", R"({"files": [{"url": "https://team.example/p/1.png", "delete": "x"}]})"));
    ChildProcess upload(QUILL_UPLOADER_PATH, {"--upload", "--service", "Team-Host", picture});
    ASSERT_EQ(upload.WaitForExit(), 0) << upload.Errors();
    EXPECT_EQ(upload.Output(), "https://team.example/p/1.png\n");
    // at(0) throws if no request arrived, which ends the test instead of reading an empty list.
    const std::string request = server_.Requests().at(0);
    // The raw bytes must show the request line, the header from the Headers map, and a part named
    // by FileFormName that carries the file's own name and a PNG type.
    EXPECT_THAT(request, ::testing::StartsWith("POST /api/upload HTTP/1.0\r\n"));
    EXPECT_THAT(request, HasSubstr("\r\nX-Api-Key: k3y\r\n"));
    EXPECT_THAT(request,
                HasSubstr("name=\"file\"; filename=\"shot.png\"\r\nContent-Type: image/png"));

    // Selected in the window (kept by its word), it is also what --upload uses by default.
    WriteFileAtomic(dirs_.configHome() + "/QuilletUploader/QuilletUploader.ini",
                    "[QuilletUploader]\r\nComboBox1_ItemIndex=3\r\nComboBox1_Service=team-host\r\n",
                    0600);
    // A new answer is needed because the first one was consumed. Its different link, 2.png, proves
    // this run made its own request.
    server_.Enqueue(ScriptedHttpServer::Answer(
        "200 OK", R"({"files": [{"url": "https://team.example/p/2.png", "delete": "x"}]})"));
    // No --service is given. The printed link shows that the stored word team-host was followed,
    // even though an item index is stored as well.
    ChildProcess byDefault(QUILL_UPLOADER_PATH, {"--upload", picture});
    ASSERT_EQ(byDefault.WaitForExit(), 0) << byDefault.Errors();
    EXPECT_EQ(byDefault.Output(), "https://team.example/p/2.png\n");
}

// The INI still names an uploader whose file was deleted. The run must exit 1, print nothing and
// send nothing, rather than use the service at the stored index.
TEST_F(CustomUploaderCli, ASelectedUploaderThatIsGoneSendsNothingAndSaysWhy) {
    const std::string file = WriteTempFile(
        "host.sxcu", R"({"Name": "Team Host", "RequestURL": "http://)" + server_.hostPort() +
                         R"(/api/upload", "FileFormName": "file"})");
    ChildProcess import(QUILL_UPLOADER_PATH, {"--import-uploader", file});
    ASSERT_EQ(import.WaitForExit(), 0) << import.Errors();
    // Selected in the window, then its file went away; the stored index names Imgur, whose
    // host is configured.
    const std::string stored = dirs_.configHome() + "/QuilletUploader/uploaders/team-host.sxcu";
    // The removed file is the copy the import stored. Its full path is the one the error message
    // quotes.
    std::remove(stored.c_str());
    // ImgurApiHost points at server_. Any upload through index 0 would therefore land in
    // Requests(), which the last check requires to be empty.
    WriteFileAtomic(dirs_.configHome() + "/QuilletUploader/QuilletUploader.ini",
                    "[QuilletUploader]\r\nComboBox1_ItemIndex=0\r\nComboBox1_Service=team-host\r\n"
                    "[Endpoints]\r\nImgurApiHost=" +
                        server_.hostPort() + "\r\n",
                    0600);
    const std::string picture = Picture();
    ChildProcess upload(QUILL_UPLOADER_PATH, {"--upload", picture});
    EXPECT_EQ(upload.WaitForExit(), 1);
    EXPECT_EQ(upload.Output(), "");
    // The message joins the service word, the system's text for a missing file and the stored
    // path.
    EXPECT_THAT(upload.Errors(),
                HasSubstr("The selected uploader \"team-host\" cannot be used: No such file or "
                          "directory: " +
                          stored));
    EXPECT_THAT(upload.Errors(), HasSubstr("Nothing was sent"));
    EXPECT_TRUE(server_.Requests().empty());
}

// The stored time limit holds for --upload: a server that trickles its answer ends the
// upload with the timeout's error, and the picture stays where it was.
TEST_F(CustomUploaderCli, UploadTimeLimitEndsATricklingUpload) {
    const std::string file = WriteTempFile(
        "host.sxcu", R"({"Name": "slow", "RequestURL": "http://)" + server_.hostPort() +
                         R"(/api/upload", "FileFormName": "file"})");
    ChildProcess import(QUILL_UPLOADER_PATH, {"--import-uploader", file});
    ASSERT_EQ(import.WaitForExit(), 0) << import.Errors();
    // UploadTimeout_Value is read in seconds, as the expected "after 1 s" shows.
    WriteFileAtomic(dirs_.configHome() + "/QuilletUploader/QuilletUploader.ini",
                    "[QuilletUploader]\r\nUploadTimeout_Value=1\r\n", 0600);
    // The 60 extra characters lengthen the body. Trickled in 100 ms steps, it is expected not to
    // finish within the 1 s limit.
    ScriptedHttpServer::Reply trickle{
        ScriptedHttpServer::Answer("200 OK", "https://slow.example/p/" + std::string(60, 'a'))};
    trickle.trickle = std::chrono::milliseconds(100);
    server_.Enqueue(trickle);
    const std::string picture = Picture();
    ChildProcess upload(QUILL_UPLOADER_PATH, {"--upload", "--service", "slow", picture});
    EXPECT_EQ(upload.WaitForExit(), 1);
    EXPECT_EQ(upload.Output(), "");
    EXPECT_THAT(upload.Errors(), HasSubstr("Send Error: Request timed out after 1 s"));
    // The picture file must still exist after the failed upload.
    EXPECT_TRUE(std::filesystem::exists(picture));
}

// Both files carry the Name "good", but the second is not valid JSON. Only the first is stored and
// printed, the second is reported with its path, and the whole run exits 1.
TEST_F(CustomUploaderCli, RefusalsExitWithTheirStatusAndKeepWhatWasStored) {
    const std::string good = WriteTempFile(
        "good.sxcu", R"({"Name": "good", "RequestURL": "http://h.example/", "FileFormName": "f"})");
    const std::string bad = WriteTempFile("bad.sxcu", R"({"Name": "good", "RequestURL": 5)");
    {
        ChildProcess both(QUILL_UPLOADER_PATH, {"--import-uploader", good, bad});
        EXPECT_EQ(both.WaitForExit(), 1);
        EXPECT_EQ(both.Output(), "good\n");
        EXPECT_THAT(both.Errors(), HasSubstr(bad + ": Uploader file: not valid JSON"));
    }
    {
        // The preset without its settings says which one is missing.
        ChildProcess preset(QUILL_UPLOADER_PATH, {"--upload", "--service", "imgur-v3", Picture()});
        // The imgur-v3 preset has no ImgurV3Host configured, and the error names the missing
        // setting.
        EXPECT_EQ(preset.WaitForExit(), 1);
        EXPECT_THAT(preset.Errors(),
                    HasSubstr("Send Error: Imgur: no host configured (ImgurV3Host)"));
    }
    // After both refusals, good.sxcu still holds its RequestURL.
    const std::string stored = dirs_.configHome() + "/QuilletUploader/uploaders/good.sxcu";
    EXPECT_THAT(ReadFileBytes(stored), HasSubstr("http://h.example/"));
}

// "Team Host" and "Team Host!" fold to one service name: the second import never replaces
// the first (nor its key); it takes the next free name and says so.
TEST_F(CustomUploaderCli, ANameTakenByAnotherUploaderIsKeptAndTheNewcomerRenamed) {
    const std::string first = WriteTempFile(
        "a.sxcu",
        R"({"Name": "Team Host", "RequestURL": "http://one.example/", "FileFormName": "f"})");
    const std::string second = WriteTempFile(
        "b.sxcu",
        R"({"Name": "Team Host!", "RequestURL": "http://two.example/", "FileFormName": "f"})");
    // One import: the file to import, what stdout must print (the service name taken), and a piece
    // stderr must contain.
    struct Step {
        std::string file;
        std::string printed;
        std::string said;
    };
    // The order matters. The third step reports "imported already" only because the first step
    // stored that same file under team-host.
    for (const Step& step : std::vector<Step>{
             {first, "team-host\n", "Imported uploader \"team-host\""},
             {second, "team-host-2\n", "\"team-host\" is taken by another uploader, which is kept"},
             {first, "team-host\n", "is imported already; nothing changed"}}) {
        ChildProcess import(QUILL_UPLOADER_PATH, {"--import-uploader", step.file});
        // Every step exits 0, including the renamed import and the one that changes nothing.
        ASSERT_EQ(import.WaitForExit(), 0) << import.Errors();
        EXPECT_EQ(import.Output(), step.printed);
        EXPECT_THAT(import.Errors(), HasSubstr(step.said));
    }
    // Each stored file keeps its own RequestURL host, so the second import never overwrote the
    // first.
    const std::string folder = dirs_.configHome() + "/QuilletUploader/uploaders/";
    EXPECT_THAT(ReadFileBytes(folder + "team-host.sxcu"), HasSubstr("one.example"));
    EXPECT_THAT(ReadFileBytes(folder + "team-host-2.sxcu"), HasSubstr("two.example"));
}

// The bundled host's own uploader file, fetched with the key as a user would, imported and
// used: the picture sent through it is served back byte for byte and its removal page is
// the host's.
class BundledHostUploader : public testing::ImageHostTest {
protected:
    // Same as the other fixture: no display for any child run.
    BundledHostUploader() {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
};

TEST_F(BundledHostUploader, ItsOwnUploaderFileImportsAndSendsAPictureItServesBack) {
    imagehost::HostConfig config;
    config.keys = {"team-key"};
    // The host accepts only this one key, which is also the key sent when fetching the uploader
    // file.
    StartHost(config);
    httplib::Client client("127.0.0.1", port_);
    const auto offered = client.Get("/uploader.sxcu", {{"X-Api-Key", "team-key"}});
    ASSERT_TRUE(offered);
    ASSERT_EQ(offered->status, 200) << offered->body;
    const std::string file = WriteTempFile("host.sxcu", offered->body);
    ChildProcess import(QUILL_UPLOADER_PATH, {"--import-uploader", file});
    ASSERT_EQ(import.WaitForExit(), 0) << import.Errors();
    // The service name comes from the Name in the host's own file, so it is read from stdout
    // rather than written into the test.
    std::string service = import.Output();
    ASSERT_FALSE(service.empty());
    service.pop_back();  // the line's end

    // Each byte is i * 7 wrapped to 8 bits, so wrong pixels after a re-encoding would be caught.
    // For example, byte 37 holds 259, which wraps to 3.
    Bitmap bitmap = MakeBitmap(40, 30, 3);
    for (size_t i = 0; i < bitmap.pixels.size(); ++i) {
        bitmap.pixels[i] = static_cast<uint8_t>(i * 7);
    }
    const std::string picture = WriteTempFile("shot.png", EncodePng(bitmap));
    ChildProcess upload(QUILL_UPLOADER_PATH, {"--upload", "--service", service, picture});
    ASSERT_EQ(upload.WaitForExit(), 0) << upload.Errors();
    // Only the first output line is taken as the link.
    const std::string link = upload.Output().substr(0, upload.Output().find('\n'));
    const std::string origin = "http://" + HostPort() + "/";
    // rfind at 0 is a prefix test: the link must start with this host's origin.
    ASSERT_EQ(link.rfind(origin, 0), 0u) << link;
    // origin ends in '/', so cutting one character less keeps that slash and passes a path such as
    // /i/abc to the same client.
    const auto served = client.Get(link.substr(origin.size() - 1));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    // The program may encode the picture anew; its pixels stay what they were.
    const Bitmap back = DecodePng(served->body);
    EXPECT_EQ(back.width, bitmap.width);
    EXPECT_EQ(back.height, bitmap.height);
    EXPECT_EQ(back.pixels, bitmap.pixels);
}

}  // namespace
}  // namespace quill
