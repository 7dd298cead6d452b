#pragma once

#include <httplib.h>

#include <memory>
#include <string>

#include "imagehost/image_host.h"
#include "imagehost/picture_store.h"

namespace quill::imagehost {

// What every route of the host reads: its options, the picture store and the port it bound.
struct HostState {
    HostConfig config;
    std::unique_ptr<PictureStore> store;
    int port = 0;

    // Whether `key` may upload: any key when the host was given none.
    bool KeyAccepted(const std::string& key) const;
    // The key an upload carries in the X-Api-Key header (uploader files send it there).
    bool HeaderKeyAccepted(const httplib::Request& req) const;
    // Links start with the public address when one is set; otherwise they point back at the
    // address the client used, when it is a plain host[:port].
    std::string Base(const httplib::Request& req) const;
};

}  // namespace quill::imagehost
