#include "upload/upload_stack.h"

namespace quill {

UploadStack::UploadStack(Ports ports, const Endpoints& endpoints, Collaborators with,
                         HttpLimits limits)
    : view_(with.view),
      http_(HttpProfile::Upload(), ports.waiter, limits),
      taskbar_(ports.taskbar),
      progress_(http_, with.view, taskbar_),
      imgur_(ServiceContext{http_, with.view, ports.locale, taskbar_, progress_, endpoints}),
      imageShack_(ServiceContext{http_, with.view, ports.locale, taskbar_, progress_, endpoints}),
      dispatcher_(UploadDispatcher::Deps{ports.prompts,
                                         ports.shell,
                                         ports.clipboard,
                                         taskbar_,
                                         with.view,
                                         with.optimizer,
                                         with.preview,
                                         with.log,
                                         std::move(with.options),
                                         std::move(with.tempFolder),
                                         {&imgur_, &imageShack_}}) {}

void UploadStack::CancelUpload() {
    view_.SetStatusText("Aborted...");
    http_.Abort();
}

}  // namespace quill
