#pragma once

#include "imaging/process_resize.h"
#include "settings/options.h"
#include "upload/upload_dispatcher.h"

namespace quill {

// The settings as the picture work reads them: the "Image Resizing" radio group (SizeOriginal,
// Size800, Size1200, Size1600), SizeResizeIf with SizeResizeKB, the "Quality" group (QPNG,
// QJpeg100, QJpeg85), QLower with QSize.
ResizeOptions ResizeOptionsFrom(const SettingsOptions& settings);

// The settings the dispatcher reads after a successful upload.
UploadOptions UploadOptionsFrom(const SettingsOptions& settings);

}  // namespace quill
