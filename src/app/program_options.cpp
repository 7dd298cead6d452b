#include "app/program_options.h"

namespace quill {

ResizeOptions ResizeOptionsFrom(const OptionValues& settings) {
    using Width = ResizeOptions::Width;
    using Encoding = ResizeOptions::Encoding;
    ResizeOptions options;
    options.width = settings.Flag("Size800")    ? Width::Max800
                    : settings.Flag("Size1200") ? Width::Max1200
                    : settings.Flag("Size1600") ? Width::Max1600
                                                : Width::Original;
    options.sizeResizeIf = settings.Flag("SizeResizeIf");
    options.sizeResizeKB = settings.Text("SizeResizeKB");
    options.encoding = settings.Flag("QJpeg100")  ? Encoding::Jpeg100
                       : settings.Flag("QJpeg85") ? Encoding::Jpeg85
                                                  : Encoding::Png;
    options.qLower = settings.Flag("QLower");
    options.qSize = settings.Text("QSize");
    return options;
}

UploadOptions UploadOptionsFrom(const OptionValues& settings) {
    return UploadOptions{settings.Flag("OptEnableLogging"), settings.Flag("OptCopyToClipboard"),
                         settings.Flag("OptLaunchInBrowser")};
}

}  // namespace quill
