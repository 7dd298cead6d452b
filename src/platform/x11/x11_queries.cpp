/*
 * Helpers for reading window properties and the window tree from the X server. `PropertyRequest`
 * splits a property read into sending now and taking the reply later. `Values32` and `Bytes8`
 * unpack a reply by its format. `TitleOf` picks between two title properties and turns their bytes
 * into UTF-8. `TopLevelAncestor` walks parent links up to the root's child.
 */
#include "platform/x11/x11_queries.h"

#include <cstring>

#include "support/text_codec.h"

namespace quill {

// The length is given in 32-bit units, rounded up: 4096 bytes asks for 1024 units, and 5 bytes
// asks for 2 (8 bytes). The property is not deleted.
PropertyRequest::PropertyRequest(X11Connection& x, xcb_window_t window, xcb_atom_t property,
                                 xcb_atom_t type, uint32_t maxBytes)
    : connection_(x.get()),
      cookie_(xcb_get_property(connection_, 0, window, property, type, 0, (maxBytes + 3) / 4)) {}

XcbReply<xcb_get_property_reply_t> PropertyRequest::Take() {
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie_, nullptr));
    // A type of `XCB_ATOM_NONE` means the property is absent. It is turned into an empty reply, so
    // callers see one case for a missing property and a failed request.
    if (reply && reply->type == XCB_ATOM_NONE) {
        reply.reset();
    }
    return reply;
}

std::vector<uint32_t> Values32(const xcb_get_property_reply_t* reply) {
    if (reply == nullptr || reply->format != 32) {
        return {};
    }
    const auto* data = static_cast<const uint32_t*>(
        xcb_get_property_value(const_cast<xcb_get_property_reply_t*>(reply)));
    // The value length is in bytes, so dividing by 4 gives the number of 32-bit values.
    const int count = xcb_get_property_value_length(reply) / 4;
    return std::vector<uint32_t>(data, data + count);
}

std::string Bytes8(const xcb_get_property_reply_t* reply) {
    if (reply == nullptr || reply->format != 8) {
        return {};
    }
    const auto* data = static_cast<const char*>(
        xcb_get_property_value(const_cast<xcb_get_property_reply_t*>(reply)));
    return std::string(data, static_cast<size_t>(xcb_get_property_value_length(reply)));
}

namespace {
// Bytes below 0x80 are copied unchanged, and every other byte becomes two. For example, 0xE9
// becomes 0xC3 0xA9. That is why twice the size is reserved.
std::string Latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// A title longer than what was read ends inside a character: drop that piece.
void DropCutCharacter(std::string& text) {
    // Steps back over at most four trailing continuation bytes (10xxxxxx) to the byte before them.
    // For example, with text ending E4 B8, `lead` stops after B8. E4 asks for 3 bytes but only 2
    // remain, so both bytes are dropped.
    size_t lead = text.size();
    while (lead > 0 && lead + 4 > text.size() &&
           (static_cast<unsigned char>(text[lead - 1]) & 0xc0) == 0x80) {
        --lead;
    }
    // Text made only of continuation bytes is left as it is.
    if (lead == 0) {
        return;
    }
    const auto first = static_cast<unsigned char>(text[lead - 1]);
    const size_t length = first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : first >= 0xc0 ? 2 : 1;
    if (text.size() - (lead - 1) < length) {
        text.resize(lead - 1);
    }
}

std::string ReadableUtf8(const std::string& bytes) {
    // Only the part before the first NUL counts; text without a NUL is kept whole.
    std::string text = bytes.substr(0, bytes.find('\0'));
    DropCutCharacter(text);
    return IsValidUtf8(text) ? text : DecodeText(text, TextEncoding::Windows1252).text;
}
}  // namespace

std::string TitleOf(X11Connection& x, const xcb_get_property_reply_t* netWmName,
                    const xcb_get_property_reply_t* wmName) {
    // An empty or non-8-bit `_NET_WM_NAME` falls back to `WM_NAME`.
    if (netWmName != nullptr && netWmName->format == 8 &&
        xcb_get_property_value_length(netWmName) > 0) {
        return ReadableUtf8(Bytes8(netWmName));
    }
    if (wmName == nullptr) {
        return {};
    }
    const std::string bytes = Bytes8(wmName);
    if (wmName->type == x.Atom("UTF8_STRING")) {
        return ReadableUtf8(bytes);
    }
    // STRING is Latin-1; COMPOUND_TEXT starts in Latin-1 too, which covers the titles that
    // old programs set.
    return Latin1ToUtf8(bytes.substr(0, bytes.find('\0')));
}

// Returns the root itself when asked for the root. Each level costs one query-tree round trip.
std::optional<xcb_window_t> TopLevelAncestor(X11Connection& x, xcb_window_t window) {
    if (window == x.Root()) {
        return window;
    }
    xcb_window_t current = window;
    for (int depth = 0; depth < 64; ++depth) {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), current), nullptr));
        // A failed query, as for a window that is gone, yields nothing.
        if (!tree) {
            return std::nullopt;
        }
        if (tree->parent == x.Root() || tree->parent == XCB_WINDOW_NONE) {
            return current;
        }
        current = tree->parent;
    }
    // A chain deeper than 64 levels also yields nothing.
    return std::nullopt;
}

}  // namespace quill
