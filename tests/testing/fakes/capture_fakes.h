#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "capture/capture_editor.h"
#include "capture/capture_ports.h"
#include "capture/crop_wizard.h"
#include "imaging/bmp_codec.h"
#include "imaging/picture_preview.h"
#include "imaging/size_optimizer.h"
#include "support/file_io.h"

namespace quill::testing {

// Every call the capture code makes on the program around it, in order, as "event:argument".
struct CallLog {
    std::vector<std::string> calls;
    void Add(const std::string& call) { calls.push_back(call); }
};

class FakeCaptureWindow : public CaptureWindow {
public:
    explicit FakeCaptureWindow(CallLog& log) : log_(log) {}
    CaptureMode mode;
    int areaHintTag = 0;
    bool outOfTheWay = false;

    CaptureMode Mode() const override { return mode; }
    int AreaHintTag() const override { return areaHintTag; }
    void SetAreaHintTag(int tag) override { areaHintTag = tag; }
    void MoveOutOfTheWay() override {
        outOfTheWay = true;
        log_.Add("away");
    }
    void PutBack() override {
        if (outOfTheWay) {
            log_.Add("back");
        }
        outOfTheWay = false;
    }

private:
    CallLog& log_;
};

class FakeCaptureUploads : public CaptureUploads {
public:
    explicit FakeCaptureUploads(CallLog& log) : log_(log) {}
    std::string lastFileName;
    std::vector<std::string> queued;
    bool uploading = false;
    int pumpStarts = 0;

    void SetLastFileName(const std::string& label) override { lastFileName = label; }
    void AddFileToList(const std::string& path) override {
        queued.push_back(path);
        log_.Add("queue:" + path);
    }
    bool Uploading() const override { return uploading; }
    void StartPump() override {
        ++pumpStarts;
        log_.Add("pump");
    }

private:
    CallLog& log_;
};

class FakeCapturePreview : public PicturePreview {
public:
    explicit FakeCapturePreview(CallLog& log) : log_(log) {}
    std::vector<std::string> shown;
    void LoadPic(const std::string& path) override {
        shown.push_back(path);
        log_.Add("preview:" + path);
    }

private:
    CallLog& log_;
};

// The editor, answering as the test set it: the user's picture written into a new bitmap
// file beside the raw one (NAME-edited.bmp), or a cancel. Logs the file the edit produced.
class FakeCaptureEditor : public CaptureEditor {
public:
    explicit FakeCaptureEditor(CallLog& log) : log_(log) {}
    bool edits = false;
    std::optional<Bitmap> result;  // nothing: the user cancels
    bool EditsCaptures() const override { return edits; }
    std::optional<std::string> EditCapture(const std::string& raw) override {
        log_.Add("edit:" + raw);
        if (!result) {
            return std::nullopt;
        }
        std::string edited = raw.substr(0, raw.size() - 4) + "-edited.bmp";
        WriteFileAtomic(edited, EncodeBmp(*result));
        return edited;
    }
    void EditProduced(const std::string& processed) override { log_.Add("produced:" + processed); }

private:
    CallLog& log_;
};

// Stands in for the re-encoding: renames NAME.bmp to NAME.png, or fails with `failure`.
class RenamingProcessor : public SizeOptimizer {
public:
    explicit RenamingProcessor(CallLog& log) : log_(log) {}
    std::optional<ResizeOutcome> failure;
    ResizeOutcome ProcessResize(const std::string& path, bool deleteOriginal,
                                bool forceConversion) override {
        log_.Add("process:" + path + (deleteOriginal ? " delete" : "") +
                 (forceConversion ? " force" : ""));
        if (failure) {
            return *failure;
        }
        std::string result = path.substr(0, path.size() - 4) + ".png";
        std::filesystem::rename(path, result);
        return ResizeOutcome::Done(std::move(result));
    }

private:
    CallLog& log_;
};

// The capture timer, driven by the test.
class FakeCaptureTimer : public CaptureTimer {
public:
    bool enabled = false;
    int enables = 0;
    std::chrono::milliseconds delay{0};  // of the last Enable
    void Enable(std::chrono::milliseconds after) override {
        enabled = true;
        ++enables;
        delay = after;
    }
    void Disable() override { enabled = false; }
};

// A wizard that answers with a rectangle chosen by the test and keeps what it was shown.
class FakeCropWizard : public CropWizard {
public:
    std::optional<Rect> answer;
    std::vector<Rect> shownOver;
    std::vector<uint8_t> shownPixels;  // the picture it was given, BGRX rows packed
    std::optional<Rect> SelectArea(const ScreenPixels& picture, const Rect& where) override {
        shownOver.push_back(where);
        shownPixels.clear();
        for (int y = 0; y < picture.height; ++y) {
            shownPixels.insert(shownPixels.end(), picture.Row(y),
                               picture.Row(y) + static_cast<size_t>(picture.width) * 4);
        }
        return answer;
    }
};

}  // namespace quill::testing
