/*
 * Converts the stored settings flags into the option structs taken by the resizing code and the
 * upload dispatcher.
 */
#include "app/program_options.h"

namespace quill {

ResizeOptions ResizeOptionsFrom(const SettingsOptions& settings) {
    using Width = ResizeOptions::Width;
    using Encoding = ResizeOptions::Encoding;
    ResizeOptions options;
    // The flags are tried in order, so when several are set the smallest width wins; with none set
    // the picture keeps its width.
    options.width = settings.Size800    ? Width::Max800
                    : settings.Size1200 ? Width::Max1200
                    : settings.Size1600 ? Width::Max1600
                                        : Width::Original;
    options.sizeResizeIf = settings.SizeResizeIf;
    options.sizeResizeKB = settings.SizeResizeKB;
    // Likewise QJpeg100 beats QJpeg85, and with neither set the output is PNG; QPNG itself is
    // never read.
    options.encoding = settings.QJpeg100  ? Encoding::Jpeg100
                       : settings.QJpeg85 ? Encoding::Jpeg85
                                          : Encoding::Png;
    options.qLower = settings.QLower;
    options.qSize = settings.QSize;
    return options;
}

UploadOptions UploadOptionsFrom(const SettingsOptions& settings) {
    // Positional initialisation: these three flags must stay in the order of UploadOptions'
    // fields.
    return UploadOptions{settings.OptEnableLogging, settings.OptCopyToClipboard,
                         settings.OptLaunchInBrowser};
}

}  // namespace quill
