/*
 * Wires the upload path in member order: the HTTP client, taskbar mirror, progress handler, three
 * built-in clients, one client per imported uploader and finally the dispatcher. Each client
 * receives references through Context(). The dispatcher holds raw pointers into the built-ins and
 * custom_, so ReloadCustom rebuilds custom_ and hands over a fresh list at once.
 */
#include "upload/upload_stack.h"

namespace quill {

namespace {

// Each entry's uploader is moved into its client, but custom.uploaders keeps its length and order,
// so its names still line up with the clients.
std::vector<std::unique_ptr<CustomUploadService>> MakeCustomServices(
    const ServiceContext& ctx, UploadStack::CustomServices& custom) {
    std::vector<std::unique_ptr<CustomUploadService>> services;
    for (UploaderStore::Entry& entry : custom.uploaders) {
        services.push_back(
            std::make_unique<CustomUploadService>(ctx, std::move(entry.uploader), custom.prompts));
    }
    return services;
}

std::vector<UploadService*> ServiceList(
    std::initializer_list<UploadService*> builtIn,
    const std::vector<std::unique_ptr<CustomUploadService>>& custom) {
    // The built-ins take indices 0 to 2 and the imported clients follow from 3, matching the order
    // of ServiceWords.
    std::vector<UploadService*> services(builtIn);
    for (const auto& service : custom) {
        services.push_back(service.get());
    }
    return services;
}

}  // namespace

UploadStack::UploadStack(Ports ports, const Endpoints& endpoints, Collaborators with,
                         HttpLimits limits, CustomServices custom)
    : view_(with.view),
      endpoints_(endpoints),
      locale_(ports.locale),
      waiter_(ports.waiter),
      placeholderPrompts_(custom.prompts),
      http_(HttpProfile::Upload(), ports.waiter, ports.http, std::move(limits)),
      taskbar_(ports.taskbar),
      progress_(http_, with.view, taskbar_),
      imgur_(Context()),
      imageShack_(Context()),
      imgurV3_(Context()),
      custom_(MakeCustomServices(Context(), custom)),
      dispatcher_(UploadDispatcher::Deps{ports.prompts, ports.shell, ports.clipboard, taskbar_,
                                         with.view, with.optimizer, with.preview, with.log,
                                         std::move(with.options), std::move(with.tempFolder),
                                         ServiceList({&imgur_, &imageShack_, &imgurV3_}, custom_),
                                         ServiceNamesOf(custom.uploaders)}) {}

ServiceContext UploadStack::Context() {
    return ServiceContext{http_,     view_,      locale_, taskbar_,
                          progress_, endpoints_, waiter_, &stopReading_};
}

UploadService* UploadStack::Service(int index) {
    // The list is rebuilt on each call, so it reflects custom_ after ReloadCustom; a negative or
    // too-large index gives null.
    std::vector<UploadService*> services = ServiceList({&imgur_, &imageShack_, &imgurV3_}, custom_);
    return index >= 0 && static_cast<size_t>(index) < services.size()
               ? services[static_cast<size_t>(index)]
               : nullptr;
}

void UploadStack::ReloadCustom(std::vector<UploaderStore::Entry> uploaders) {
    // Refused while sending, because replacing custom_ destroys the clients that the dispatcher's
    // current list points to.
    if (State().Uploading || http_.Busy()) {
        throw QuillError("The uploaders cannot change while a picture is being sent.");
    }
    CustomServices custom{std::move(uploaders), placeholderPrompts_};
    custom_ = MakeCustomServices(Context(), custom);
    dispatcher_.SetServices(ServiceList({&imgur_, &imageShack_, &imgurV3_}, custom_),
                            ServiceNamesOf(custom.uploaders));
}

void UploadStack::CancelUpload() {
    view_.SetStatusText("Aborted...");
    // The flag reaches every client through Context(); Abort then ends the running request, if
    // there is one.
    stopReading_ = true;
    http_.Abort();
}

}  // namespace quill
