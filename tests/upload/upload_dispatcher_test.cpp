/*
 * Tests UploadDispatcher, which takes a path or an UploadRequest through a fixed course. It checks
 * that the file exists, shows it in the preview, and runs the size optimiser. It then picks a
 * service from the request or from the window's selector, sends the file, and checks the returned
 * link. Last it updates the state, view, log, clipboard and browser, deletes the program's
 * temporary files, and tells a listener. Recording subclasses of the service, optimiser, preview
 * and log sink capture every call and can be scripted to fail or throw. The fixture wires them
 * with the fake platform ports, and tests check the return of SetUpload, the prompts shown, which
 * files survive, and the report given.
 */
#include "upload/upload_dispatcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "fakes/fake_upload_view.h"
#include "fixtures/user_dirs.h"
#include "platform/fake/fake_ports.h"
#include "support/errors.h"

namespace quill {
namespace {

namespace fs = std::filesystem;

// Records each path it is given and answers with behaviour. By default it answers with a sent
// outcome carrying a fixed link.
class FakeService : public UploadService {
public:
    std::vector<std::string> paths;
    std::function<UploadOutcome(const std::string&)> behaviour = [](const std::string&) {
        UploadOutcome outcome;
        outcome.sent = true;
        outcome.link = "http://host/i/sent.png";
        return outcome;
    };
    // The path is recorded before behaviour runs, so paths lists the file even when behaviour
    // throws.
    UploadOutcome Upload(const std::string& path) override {
        paths.push_back(path);
        return behaviour(path);
    }
};

// Records the path and deleteOriginal of each call. By default it returns the path unchanged, so
// the file itself is what gets sent.
class RecordingOptimizer : public SizeOptimizer {
public:
    std::vector<std::pair<std::string, bool>> calls;
    std::function<ResizeOutcome(const std::string&)> result = [](const std::string& p) {
        return ResizeOutcome::Done(p);
    };
    // The dispatcher is expected never to force a resize here; a forced call fails the running
    // test.
    ResizeOutcome ProcessResize(const std::string& path, bool deleteOriginal, bool force) override {
        EXPECT_FALSE(force);
        calls.emplace_back(path, deleteOriginal);
        return result(path);
    }
};

// When fail is set it throws before recording, so shown lists only the pictures it did show.
class RecordingPreview : public PicturePreview {
public:
    std::vector<std::string> shown;
    bool fail = false;
    void LoadPic(const std::string& path) override {
        if (fail) {
            throw QuillError("cannot decode");
        }
        shown.push_back(path);
    }
};

// The row is recorded before the throw, so a failed save still shows what was logged.
class RecordingLog : public UploadLogSink {
public:
    std::vector<std::pair<std::string, std::string>> rows;
    bool saveFails = false;
    // The FileError mirrors a full disk, so tests can check that a log failure is reported without
    // undoing the upload.
    void AddLog(const std::string& url, const std::string& fileName) override {
        rows.emplace_back(url, fileName);
        if (saveFails) {
            throw FileError("/data/SendLog.log", "No space left on device");
        }
    }
};

// Builds a sent outcome with a link, delete URL and status-bar report. pageLink keeps its default.
UploadOutcome Sent(std::string link = "", std::string deleteUrl = "", std::string report = "") {
    UploadOutcome outcome;
    outcome.sent = true;
    outcome.link = std::move(link);
    outcome.deleteUrl = std::move(deleteUrl);
    outcome.statusBarText = std::move(report);
    return outcome;
}

// sent stays false. An empty failure text is treated as a cancel by the listener test.
UploadOutcome Failed(std::string failure) {
    UploadOutcome outcome;
    outcome.failure = std::move(failure);
    return outcome;
}

// Most tests send to imgur_ at selector index 0. The files made by UserFile lie outside the
// temporary folder, so the dispatcher treats them as the user's.
class DispatcherTest : public testing::UserDirsTest {
protected:
    // mirror_ forwards to taskbar_. Options are read through the lambda, so a test may change
    // options_ after construction. The temporary folder ends in "/" and marks files as the
    // program's own. Services are listed by selector index: 0 is Imgur and 1 is ImageShack.
    DispatcherTest()
        : mirror_(&taskbar_),
          dispatcher_(UploadDispatcher::Deps{prompts_,
                                             shell_,
                                             clipboard_,
                                             mirror_,
                                             view_,
                                             optimizer_,
                                             preview_,
                                             &log_,
                                             [this] { return options_; },
                                             dirs_.tempDir() + "/",
                                             {&imgur_, &imageShack_}}) {
        // Checks that the dispatcher shows an upload in progress while the service runs. It reads
        // link_ at send time, so a test can set the link before each upload.
        imgur_.behaviour = [this](const std::string&) {
            EXPECT_TRUE(dispatcher_.State().Uploading);
            EXPECT_TRUE(view_.cancelEnabled);
            return Sent(link_, "http://host/d");
        };
    }
    // Makes a file under root/pictures, outside the temporary folder, so the dispatcher must keep
    // it after sending.
    std::string UserFile(const std::string& name) {
        fs::create_directories(dirs_.root() + "/pictures");
        std::string path = dirs_.root() + "/pictures/" + name;
        std::ofstream(path) << "png";
        return path;
    }
    const UploadState& State() const { return dispatcher_.State(); }

    fake::FakePrompts prompts_;
    fake::FakeShell shell_;
    fake::FakeClipboard clipboard_;
    fake::FakeTaskbarProgress taskbar_;
    TaskbarMirror mirror_;
    testing::FakeUploadView view_;
    RecordingOptimizer optimizer_;
    RecordingPreview preview_;
    RecordingLog log_;
    UploadOptions options_;
    FakeService imgur_;
    FakeService imageShack_;
    std::string link_ = "http://host/i/a.png";
    // Declared last so that every dependency handed to it is built first and destroyed after it.
    UploadDispatcher dispatcher_;
};

// A missing file gives one message with its path, and nothing reaches the preview.
TEST_F(DispatcherTest, MissingFileIsReported) {
    const std::string path = dirs_.root() + "/gone.png";
    EXPECT_FALSE(dispatcher_.SetUpload(path));
    EXPECT_THAT(prompts_.messages, ::testing::ElementsAre("File error: " + path));
    EXPECT_TRUE(preview_.shown.empty());
}

// The optimisation's own message first, its status text after it, then "Resize error: ".
TEST_F(DispatcherTest, ResizeFailureIsReportedWithTheQueuedPath) {
    // With Shown::Message the optimiser's text is shown as a message and its status text goes to
    // the view. No service is called.
    const std::string path = UserFile("a.png");
    optimizer_.result = [](const std::string&) {
        return ResizeOutcome::Failed("JPEG error: no room", ResizeOutcome::Shown::Message,
                                     "Error: JPEG error: no room");
    };
    EXPECT_FALSE(dispatcher_.SetUpload(path));
    EXPECT_THAT(prompts_.messages,
                ::testing::ElementsAre("JPEG error: no room", "Resize error: " + path));
    EXPECT_EQ(view_.LastStatus(), "Error: JPEG error: no room");
    EXPECT_TRUE(imgur_.paths.empty());
}

// A file that cannot be read is shown in the error box, as any other error; the queue goes on.
TEST_F(DispatcherTest, ResizeErrorIsShownInTheErrorBoxAlone) {
    // With Shown::Error only the error box is used. Nothing is sent, the state drops back, and the
    // file is kept.
    const std::string path = UserFile("a.png");
    optimizer_.result = [](const std::string&) {
        return ResizeOutcome::Failed("Permission denied: /x/a.png", ResizeOutcome::Shown::Error);
    };
    EXPECT_FALSE(dispatcher_.SetUpload(path));
    EXPECT_THAT(prompts_.errors, ::testing::ElementsAre("Permission denied: /x/a.png"));
    EXPECT_TRUE(prompts_.messages.empty());
    EXPECT_TRUE(imgur_.paths.empty());
    EXPECT_FALSE(State().Uploading);
    EXPECT_TRUE(fs::exists(path));
}

// All three options are on, so the link is logged, copied and opened. A user's file is optimised
// with deleteOriginal false.
TEST_F(DispatcherTest, SuccessWithEveryOptionOn) {
    options_ = {true, true, true};
    const std::string path = UserFile("a.png");
    EXPECT_TRUE(dispatcher_.SetUpload(path));
    EXPECT_THAT(preview_.shown, ::testing::ElementsAre(path));
    EXPECT_THAT(optimizer_.calls, ::testing::ElementsAre(std::make_pair(path, false)));
    EXPECT_THAT(imgur_.paths, ::testing::ElementsAre(path));
    EXPECT_EQ(view_.LastStatus(), "Picture sent!");
    EXPECT_TRUE(view_.linkButtonsEnabled);
    EXPECT_TRUE(view_.deleteEnabled);
    EXPECT_FALSE(view_.cancelEnabled);
    EXPECT_FALSE(State().Uploading);
    EXPECT_EQ(State().LastLink, link_);
    EXPECT_EQ(State().LastDeleteURL, "http://host/d");
    EXPECT_THAT(log_.rows, ::testing::ElementsAre(std::make_pair(link_, path)));
    EXPECT_EQ(clipboard_.text, link_);
    EXPECT_THAT(shell_.openedUrls, ::testing::ElementsAre(link_));
    EXPECT_TRUE(fs::exists(path));  // not in the temporary folder: kept
}

// A service's report goes to the status bar and is kept in SavedStatusText. A later send without a
// report leaves both alone.
TEST_F(DispatcherTest, ServiceReportGoesToTheStatusBarAndStaysForTheHoverHints) {
    imgur_.behaviour = [](const std::string&) {
        return Sent("http://host/i/a.png", "", "Imgur: 12 uploads remaining.");
    };
    EXPECT_TRUE(dispatcher_.SetUpload(UserFile("a.png")));
    EXPECT_EQ(view_.statusBar, "Imgur: 12 uploads remaining.");
    EXPECT_EQ(State().SavedStatusText, "Imgur: 12 uploads remaining.");

    imgur_.behaviour = [](const std::string&) { return Sent("http://host/i/b.png"); };
    view_.statusBar.clear();
    EXPECT_TRUE(dispatcher_.SetUpload(UserFile("a.png")));
    EXPECT_EQ(view_.statusBar, "");  // a service without a report leaves the bar alone
    EXPECT_EQ(State().SavedStatusText, "Imgur: 12 uploads remaining.");
}

// Selector index 1 picks ImageShack. Index -1 sends nothing, shows nothing, and makes SetUpload
// return false.
TEST_F(DispatcherTest, SelectionChoosesTheServiceAndNoneSendsNothing) {
    const std::string path = UserFile("a.png");
    view_.service = 1;
    EXPECT_TRUE(dispatcher_.SetUpload(path));
    EXPECT_EQ(imageShack_.paths.size(), 1u);
    view_.service = -1;
    view_.statusTexts.clear();
    EXPECT_FALSE(dispatcher_.SetUpload(path));
    EXPECT_TRUE(imgur_.paths.empty());
    EXPECT_TRUE(prompts_.messages.empty());
    EXPECT_TRUE(view_.statusTexts.empty());
}

// The window's choices are read when they are needed: the selector when the file's turn
// comes to be sent (after its preparation), the Direct Link box once the service answered.
TEST_F(DispatcherTest, ChoicesLeftToTheWindowAreReadWhenNeeded) {
    // The optimiser changes the selector and the service clears Direct Link. The file goes to
    // ImageShack and the page link is kept, showing when each choice is read.
    const std::string path = UserFile("a.png");
    optimizer_.result = [this](const std::string& p) {
        view_.service = 1;  // changed while the picture is prepared
        return ResizeOutcome::Done(p);
    };
    imageShack_.behaviour = [this](const std::string&) {
        view_.directLink = false;  // changed while the picture is sent
        UploadOutcome outcome = Sent("http://host/i/a.png");
        outcome.pageLink = "http://host/p/a";
        return outcome;
    };
    EXPECT_TRUE(dispatcher_.SetUpload(path));
    EXPECT_TRUE(imgur_.paths.empty());
    EXPECT_EQ(imageShack_.paths, std::vector<std::string>{path});
    EXPECT_EQ(State().LastLink, "http://host/p/a");
}

// A request that fixed its choices keeps them, whatever the window shows meanwhile.
TEST_F(DispatcherTest, RequestKeepsItsOwnChoices) {
    // The request names "imgur" with Direct Link off, overriding the window's ImageShack and
    // Direct Link settings.
    const std::string path = UserFile("a.png");
    imgur_.behaviour = [](const std::string&) {
        UploadOutcome outcome = Sent("http://host/i/a.png");
        outcome.pageLink = "http://host/p/a";
        return outcome;
    };
    view_.service = 1;
    view_.directLink = true;
    EXPECT_TRUE(dispatcher_.SetUpload(UploadRequest{path, {"imgur", false}}));
    EXPECT_EQ(imgur_.paths, std::vector<std::string>{path});
    EXPECT_TRUE(imageShack_.paths.empty());
    EXPECT_EQ(State().LastLink, "http://host/p/a");

    // An imported uploader is found by its name, wherever the list puts it now.
    FakeService team;
    // The list now repeats imgur_ and puts team last, yet a request naming "team" still reaches
    // that service.
    dispatcher_.SetServices({&imgur_, &imageShack_, &imgur_, &imgur_, &team}, {"alpha", "team"});
    EXPECT_TRUE(dispatcher_.SetUpload(UploadRequest{path, {"team", std::nullopt}}));
    EXPECT_EQ(team.paths, std::vector<std::string>{path});
}

// The selected uploader goes while a file is prepared for it: the file stays with it and
// is not sent to the entry the selector falls back to; a file that named its own service
// keeps that one.
TEST_F(DispatcherTest, FileStaysWithTheUploaderItWasSelectedFor) {
    // team sits at selector index 3. During preparation it is pinned, then removed from the list,
    // and the selector moves to 0.
    FakeService team;
    dispatcher_.SetServices({&imgur_, &imageShack_, &imgur_, &team}, {"team"});
    view_.service = 3;
    optimizer_.result = [this](const std::string& p) {
        dispatcher_.PinSelectorService("team");
        dispatcher_.SetServices({&imgur_, &imageShack_, &imgur_}, {});
        view_.service = 0;
        return ResizeOutcome::Done(p);
    };
    const std::string capture = WriteTempFile("shot.png", "png");
    // The file is sent neither to imgur_ at the new index 0 nor to team. A message names the
    // missing uploader and the capture is kept.
    EXPECT_FALSE(dispatcher_.SetUpload(capture));
    EXPECT_TRUE(imgur_.paths.empty());
    EXPECT_TRUE(team.paths.empty());
    EXPECT_THAT(prompts_.messages, ::testing::ElementsAre("No uploader \"team\""));
    EXPECT_TRUE(fs::exists(capture)) << "a capture not sent is kept";

    EXPECT_TRUE(dispatcher_.SetUpload(UploadRequest{UserFile("b.png"), {"imageshack", {}}}));
    EXPECT_EQ(imageShack_.paths.size(), 1u);
}

TEST_F(DispatcherTest, LinkCheckIgnoresCaseAndEmptiesOtherTexts) {
    options_.OptEnableLogging = true;
    struct Case {
        std::string link;
        std::string kept;
    };
    for (const Case& c :
         {Case{"HTTP://X", "HTTP://X"}, Case{"<err", ""}, Case{"Error text", ""},
          Case{"abc", "abc"}, Case{"http://h/\x1B]2;title\x07\x1B[2J", ""},
          Case{"http://h/a b.png", ""}, Case{"ab\x1B", ""},
          Case{"http://h/\xC2\x9B"
               "2J",
               ""},
          // Single C1 bytes (not UTF-8), other invalid UTF-8, and marks that
          // reorder the text shown ("gpj.exe" shown as "exe.jpg").
          Case{"http://h/\x9B"
               "2J",
               ""},
          Case{"http://h/\x9D"
               "0;t\x9C",
               ""},
          Case{"http://h/\xC3(", ""}, Case{"http://h/\xE2\x80\xAEgpj.exe", ""},
          Case{"http://h/\xE2\x81\xA6x", ""}, Case{"http://h/\xE2\x80\x8Ex", ""},
          Case{"https://example.com/bild-\xC3\xA4.png", "https://example.com/bild-\xC3\xA4.png"}}) {
        // Read by the fixture's default imgur behaviour when the file is sent.
        link_ = c.link;
        // Only an answer with a link counts as delivered.
        EXPECT_EQ(dispatcher_.SetUpload(UserFile("a.png")), !c.kept.empty()) << c.link;
        EXPECT_EQ(State().LastLink, c.kept) << c.link;
        EXPECT_EQ(log_.rows.back().first, c.kept);
    }
}

// An empty link first shows "Picture sent!", then says that no link came back. A capture is kept
// and its path shown. A re-encoded temporary copy is deleted and no path is given.
TEST_F(DispatcherTest, AnswerWithoutALinkKeepsTheOnlyCopyOfACapture) {
    link_ = "";
    const std::string capture = WriteTempFile("Capture.png", "png");
    EXPECT_FALSE(dispatcher_.SetUpload(capture));
    EXPECT_TRUE(fs::exists(capture));
    EXPECT_THAT(view_.statusTexts, ::testing::Contains("Picture sent!"));
    EXPECT_EQ(view_.LastStatus(), "The answer held no link; the picture is kept at " + capture);
    // A re-encoded copy of a file of the user's goes, as after a failure.
    const std::string reencoded = WriteTempFile("a.png", "png");
    optimizer_.result = [&](const std::string&) { return ResizeOutcome::Done(reencoded); };
    EXPECT_FALSE(dispatcher_.SetUpload(UserFile("a.bmp")));
    EXPECT_FALSE(fs::exists(reencoded));
    EXPECT_EQ(view_.LastStatus(), "The answer held no link");
}

// A log that cannot be saved shows the FileError text in the error box. The link is still kept,
// copied and opened, and the capture is deleted.
TEST_F(DispatcherTest, LogThatCannotBeSavedCostsNotTheLink) {
    options_ = {true, true, true};
    log_.saveFails = true;
    const std::string capture = WriteTempFile("Capture.png", "png");
    EXPECT_TRUE(dispatcher_.SetUpload(capture));
    EXPECT_EQ(State().LastLink, link_);
    EXPECT_EQ(clipboard_.text, link_);
    EXPECT_THAT(shell_.openedUrls, ::testing::ElementsAre(link_));
    EXPECT_THAT(
        prompts_.errors,
        ::testing::ElementsAre(FileError("/data/SendLog.log", "No space left on device").what()));
    EXPECT_TRUE(view_.linkButtonsEnabled);
    EXPECT_FALSE(State().Uploading);
    EXPECT_FALSE(fs::exists(capture));
}

// A failed send still deletes the re-encoded copy but keeps the user's original. LastFileName
// holds the path that was sent.
TEST_F(DispatcherTest, ReencodedTemporaryFileIsDeletedAlsoAfterAFailure) {
    const std::string path = UserFile("a.bmp");
    std::string reencoded = WriteTempFile("a.png", "png");
    optimizer_.result = [&](const std::string&) { return ResizeOutcome::Done(reencoded); };
    imgur_.behaviour = [](const std::string&) { return UploadOutcome{}; };
    EXPECT_FALSE(dispatcher_.SetUpload(path));
    EXPECT_FALSE(fs::exists(reencoded));
    EXPECT_EQ(State().LastFileName, reencoded);
    EXPECT_FALSE(view_.linkButtonsEnabled);
    EXPECT_TRUE(fs::exists(path));
}

// Only a file directly in the temporary folder is treated as a capture (deleteOriginal true) and
// deleted. A file in a subfolder of it is optimised and kept as a user's file.
TEST_F(DispatcherTest, CaptureInTheTemporaryFolderIsDeletedAfterSending) {
    const std::string capture = WriteTempFile("Capture.png", "png");
    fs::create_directories(dirs_.tempDir() + "/sub");
    const std::string nested = dirs_.tempDir() + "/sub/b.png";
    std::ofstream(nested) << "png";
    EXPECT_TRUE(dispatcher_.SetUpload(capture));
    EXPECT_TRUE(dispatcher_.SetUpload(nested));
    EXPECT_THAT(optimizer_.calls, ::testing::ElementsAre(std::make_pair(capture, true),
                                                         std::make_pair(nested, false)));
    EXPECT_FALSE(fs::exists(capture));
    EXPECT_TRUE(fs::exists(nested));
}

// A capture whose name was taken lies in a folder of its own in the temporary folder; it is
// the program's like any other capture, and its folder goes with it.
TEST_F(DispatcherTest, CaptureInAFolderOfItsOwnIsDeletedWithItsFolderAfterSending) {
    // The folder and the capture are removed together, and the temporary folder itself stays.
    const std::string folder = dirs_.tempDir() + "/again-x1Y2z3";
    fs::create_directory(folder);
    const std::string capture = folder + "/Capture.png";
    std::ofstream(capture) << "png";
    EXPECT_TRUE(dispatcher_.SetUpload(capture));
    EXPECT_THAT(optimizer_.calls, ::testing::ElementsAre(std::make_pair(capture, true)));
    EXPECT_THAT(imgur_.paths, ::testing::ElementsAre(capture));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(dirs_.tempDir()));
}

TEST_F(DispatcherTest, FailedSendShowsWhyKeepsTheLastLinkAndTheOnlyCopyOfACapture) {
    link_ = "http://previous";
    EXPECT_TRUE(dispatcher_.SetUpload(UserFile("a.png")));
    const std::string capture = WriteTempFile("Capture.png", "png");
    imgur_.behaviour = [this](const std::string&) {
        EXPECT_TRUE(view_.cancelEnabled);  // still cancellable while the failure is told
        return Failed("Send Error: Internal Server Error");
    };
    log_.rows.clear();
    view_.deleteEnabled = false;
    EXPECT_FALSE(dispatcher_.SetUpload(capture));
    EXPECT_THAT(prompts_.messages, ::testing::ElementsAre("Send Error: Internal Server Error"));
    EXPECT_TRUE(fs::exists(capture));
    EXPECT_EQ(view_.LastStatus(), "Picture not sent; it is kept at " + capture);
    EXPECT_EQ(State().LastLink, "http://previous");
    EXPECT_FALSE(view_.deleteEnabled);
    EXPECT_TRUE(log_.rows.empty());
}

// A throw from the preview and one from the service both end in the error box with the exception
// text. The state is reset, so the next upload succeeds.
TEST_F(DispatcherTest, UnexpectedErrorIsShownAndTheNextFileFollows) {
    preview_.fail = true;
    EXPECT_FALSE(dispatcher_.SetUpload(UserFile("a.png")));
    EXPECT_THAT(prompts_.errors, ::testing::ElementsAre("cannot decode"));
    imgur_.behaviour = [](const std::string&) -> UploadOutcome { throw FileError("x", "locked"); };
    preview_.fail = false;
    EXPECT_FALSE(dispatcher_.SetUpload(UserFile("a.png")));
    EXPECT_FALSE(State().Uploading);
    EXPECT_FALSE(view_.cancelEnabled);
    EXPECT_EQ(prompts_.errors.back(), "locked: x");
    imgur_.behaviour = [](const std::string&) { return Sent("http://host/i/c.png"); };
    EXPECT_TRUE(dispatcher_.SetUpload(UserFile("a.png")));
}

// The file: delete URL is never opened, but the upper-case HTTP one is. openedUrls therefore holds
// only the last link and the second delete page.
TEST_F(DispatcherTest, LinkCommandsOpenOnlyWebAddresses) {
    imgur_.behaviour = [](const std::string&) {
        return Sent("https://h/p", "file:///home/user/.bashrc");
    };
    EXPECT_TRUE(dispatcher_.SetUpload(UserFile("a.png")));
    dispatcher_.VisitLast();
    dispatcher_.VisitDelete();
    imgur_.behaviour = [](const std::string&) { return Sent("https://h/p", "HTTP://h/delete"); };
    EXPECT_TRUE(dispatcher_.SetUpload(UserFile("a.png")));
    dispatcher_.VisitDelete();
    dispatcher_.CopyLastToClp();
    EXPECT_THAT(shell_.openedUrls, ::testing::ElementsAre("https://h/p", "HTTP://h/delete"));
    EXPECT_EQ(clipboard_.text, "https://h/p");
}

// The dispatcher sets NoProgress after the client returns, so an Error set by the client does not
// stay on the taskbar.
TEST_F(DispatcherTest, TaskbarErrorStateIsClearedAfterTheClient) {
    imgur_.behaviour = [this](const std::string&) {
        mirror_.SetTaskbarMode(TaskbarState::Error);
        return UploadOutcome{};
    };
    dispatcher_.SetUpload(UserFile("a.png"));
    EXPECT_THAT(taskbar_.states,
                ::testing::ElementsAre(TaskbarState::Error, TaskbarState::NoProgress));
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// Notes how many messages had been shown when each report arrived, to prove the report comes
// before any message box.
class RecordingListener : public UploadListener {
public:
    std::vector<UploadReport> reports;
    std::vector<size_t> messagesShownBefore;
    fake::FakePrompts* prompts = nullptr;
    void UploadFinished(const UploadReport& report) override {
        reports.push_back(report);
        messagesShownBefore.push_back(prompts->messages.size());
    }
};

// One report per upload that reached a service. An answer without a usable link counts as not
// delivered and drops its delete URL. An empty failure means a cancel, and it is not reported.
TEST_F(DispatcherTest, EachUploadThatReachedAServiceIsReportedOnceWithItsOutcome) {
    struct Case {
        const char* name;
        UploadOutcome outcome;
        std::optional<UploadReport> expected;
    };
    const Case cases[] = {
        {"delivered with a removal page", Sent("http://host/i/a.png", "http://host/d/a"),
         UploadReport{true, "http://host/i/a.png", "http://host/d/a", ""}},
        {"delivered without one", Sent("https://host/i/b.png"),
         UploadReport{true, "https://host/i/b.png", "", ""}},
        {"refused by the service", Failed("Send Error: Forbidden"),
         UploadReport{false, "", "", "Send Error: Forbidden"}},
        {"answer without a usable link", Sent("<error>", "http://host/d/x"),
         UploadReport{false, "", "", "The answer held no link"}},
        {"cancelled", Failed(""), std::nullopt},
    };
    for (const Case& c : cases) {
        RecordingListener listener;
        listener.prompts = &prompts_;
        prompts_.messages.clear();
        dispatcher_.SetListener(&listener);
        // c is captured by reference; it lives in cases for the whole loop.
        imgur_.behaviour = [&c](const std::string&) { return c.outcome; };
        dispatcher_.SetUpload(UserFile("a.png"));
        if (!c.expected) {
            EXPECT_TRUE(listener.reports.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(listener.reports.size(), 1u) << c.name;
        const UploadReport& r = listener.reports[0];
        EXPECT_EQ(r.delivered, c.expected->delivered) << c.name;
        EXPECT_EQ(r.link, c.expected->link) << c.name;
        EXPECT_EQ(r.deleteUrl, c.expected->deleteUrl) << c.name;
        EXPECT_EQ(r.failure, c.expected->failure) << c.name;
        EXPECT_EQ(listener.messagesShownBefore[0], 0u)
            << c.name << ": the notice must not wait for the message box";
    }
    RecordingListener listener;
    listener.prompts = &prompts_;
    dispatcher_.SetListener(&listener);
    // A missing file never reaches a service, so it gives no report.
    dispatcher_.SetUpload(dirs_.root() + "/gone.png");
    EXPECT_TRUE(listener.reports.empty()) << "a file that never reached a service";
    // The listener is a local object, so the dispatcher's pointer to it is cleared before it goes
    // out of scope.
    dispatcher_.SetListener(nullptr);
}

}  // namespace
}  // namespace quill
