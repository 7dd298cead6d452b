#include "platform/x11/composite.h"

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace quill {

bool CompositeExtensionAvailable() {
    using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
    Connection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()) != 0) {
        return false;
    }
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection.get(), &xcb_composite_id);
    if (extension == nullptr || extension->present == 0) {
        return false;
    }
    // Named window pixmaps, which the thumbnails read, came with version 0.2.
    auto cookie = xcb_composite_query_version(connection.get(), 0, 4);
    std::unique_ptr<xcb_composite_query_version_reply_t, decltype(&std::free)> reply(
        xcb_composite_query_version_reply(connection.get(), cookie, nullptr), &std::free);
    return reply != nullptr && (reply->major_version > 0 || reply->minor_version >= 2);
}

}  // namespace quill
