#pragma once

#include <optional>
#include <string>

namespace quill {

// The choices a file is sent with. A choice left empty is the window's own, read where the
// window program has always read it: the service selector's entry when the file's turn comes
// to be sent, the "Direct Link" box once the service has answered. A choice that is set was
// fixed when the request was made, and nothing done in a window afterwards moves it.
struct UploadChoices {
    std::optional<std::string> service;  // a service word (upload/service_list.h)
    std::optional<bool> directLink;      // report the picture's own link, not its page
    bool operator==(const UploadChoices&) const = default;
};

// One file to upload with the choices it goes with: what the pending queue holds and the
// dispatcher carries through.
struct UploadRequest {
    std::string path;  // exactly as queued
    UploadChoices choices = {};
    bool operator==(const UploadRequest&) const = default;
};

}  // namespace quill
