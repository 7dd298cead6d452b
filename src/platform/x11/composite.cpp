/*
 * Tells whether the X server offers Composite at version 0.2 or later, first from xcb's extension
 * data, then by asking the version.
 */
#include "platform/x11/composite.h"

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace quill {

bool CompositeExtensionAvailable(xcb_connection_t* connection) {
    // A null or broken connection cannot answer, so it counts as no extension.
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        return false;
    }
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_composite_id);
    if (extension == nullptr || extension->present == 0) {
        return false;
    }
    // Named window pixmaps, which the thumbnails read, came with version 0.2.
    auto cookie = xcb_composite_query_version(connection, 0, 4);
    // xcb allocates the reply with malloc, so std::free releases it; a null reply after an error
    // counts as unavailable.
    std::unique_ptr<xcb_composite_query_version_reply_t, decltype(&std::free)> reply(
        xcb_composite_query_version_reply(connection, cookie, nullptr), &std::free);
    // For example, 0.4 or 1.0 passes and 0.1 fails.
    return reply != nullptr && (reply->major_version > 0 || reply->minor_version >= 2);
}

}  // namespace quill
