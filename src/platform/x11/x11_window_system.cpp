/*
 * Reads the desktop's windows from the EWMH and ICCCM properties that the window manager
 * publishes, over the X11Connection it is given, using the PropertyRequest helper for property
 * reads. StackedWindows builds every request for every window before it takes any reply, and
 * Title, FrameRect and Icon likewise create their requests before waiting on them. FrameRect
 * prefers the window manager's _NET_FRAME_EXTENTS and falls back to the geometry of the top-level
 * ancestor. Icon chooses one size out of _NET_WM_ICON and repacks its pixels. Activate does not
 * set focus itself: it asks the window manager with a client message sent to the root window.
 */
#include "platform/x11/x11_window_system.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/x11/x11_queries.h"

namespace quill {

namespace {

// The first WM_STATE value of an iconified (minimised) window; StackedWindows compares the value
// it reads against this.
constexpr uint32_t kWmStateIconic = 3;
// The length limit passed to the _NET_WM_ICON request.
constexpr uint32_t kMaxIconBytes = 4u << 20;
// Any icon whose width or height exceeds this is taken as malformed, and it ends the scan in Icon.
constexpr uint32_t kMaxIconSide = 1024;

// The window's kind from its `_NET_WM_WINDOW_TYPE` atoms, most preferred first.
WindowKind KindOf(X11Connection& x, const std::vector<uint32_t>& types) {
    // The remaining known EWMH types all map to Other; an atom found in none of the lists is
    // skipped, and the next atom is tried.
    static constexpr const char* kOtherTypes[] = {
        "_NET_WM_WINDOW_TYPE_DOCK",          "_NET_WM_WINDOW_TYPE_TOOLBAR",
        "_NET_WM_WINDOW_TYPE_MENU",          "_NET_WM_WINDOW_TYPE_UTILITY",
        "_NET_WM_WINDOW_TYPE_SPLASH",        "_NET_WM_WINDOW_TYPE_DIALOG",
        "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
        "_NET_WM_WINDOW_TYPE_TOOLTIP",       "_NET_WM_WINDOW_TYPE_NOTIFICATION",
        "_NET_WM_WINDOW_TYPE_COMBO",         "_NET_WM_WINDOW_TYPE_DND"};
    // The atoms are tried in the window's own order, so the first recognised one decides: [DIALOG,
    // NORMAL] gives Other. An empty list, or one holding only unknown atoms, gives Untyped.
    for (uint32_t type : types) {
        if (type == x.Atom("_NET_WM_WINDOW_TYPE_NORMAL")) {
            return WindowKind::Normal;
        }
        if (type == x.Atom("_NET_WM_WINDOW_TYPE_DESKTOP")) {
            return WindowKind::Desktop;
        }
        for (const char* other : kOtherTypes) {
            if (type == x.Atom(other)) {
                return WindowKind::Other;
            }
        }
    }
    return WindowKind::Untyped;
}

bool Contains(const std::vector<uint32_t>& values, uint32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

// Returns the managed windows topmost first, as listed in the root's _NET_CLIENT_LIST_STACKING;
// when that property yields no values, the result is empty.
std::vector<StackedWindow> X11WindowSystem::StackedWindows() {
    std::vector<uint32_t> ids =
        Values32(PropertyRequest(x_, x_.Root(), x_.Atom("_NET_CLIENT_LIST_STACKING"),
                                 XCB_ATOM_WINDOW, 1u << 20)
                     .Take()
                     .get());
    std::reverse(ids.begin(), ids.end());  // the list is bottom first

    // Six property requests per window, kept in `ids` order so that the second loop takes each
    // reply for the window it was made for.
    struct Requests {
        PropertyRequest type, transientFor, netState, wmState, netName, name;
    };
    // Looked up once and shared by every window's _NET_WM_NAME request.
    const xcb_atom_t utf8 = x_.Atom("UTF8_STRING");
    std::vector<Requests> requests;
    requests.reserve(ids.size());
    for (uint32_t id : ids) {
        requests.push_back(Requests{
            PropertyRequest(x_, id, x_.Atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 256),
            PropertyRequest(x_, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 4),
            PropertyRequest(x_, id, x_.Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 256),
            PropertyRequest(x_, id, x_.Atom("WM_STATE"), x_.Atom("WM_STATE"), 8),
            PropertyRequest(x_, id, x_.Atom("_NET_WM_NAME"), utf8, kMaxTitleBytes),
            PropertyRequest(x_, id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, kMaxTitleBytes),
        });
    }
    std::vector<StackedWindow> windows;
    windows.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        Requests& r = requests[i];
        StackedWindow w;
        w.id = ids[i];
        w.kind = KindOf(x_, Values32(r.type.Take().get()));
        const std::vector<uint32_t> transientFor = Values32(r.transientFor.Take().get());
        // A WM_TRANSIENT_FOR that holds None counts as not transient, the same as a missing
        // property.
        w.transient = !transientFor.empty() && transientFor.front() != XCB_WINDOW_NONE;
        const std::vector<uint32_t> state = Values32(r.netState.Take().get());
        w.skipTaskbar = Contains(state, x_.Atom("_NET_WM_STATE_SKIP_TASKBAR"));
        const std::vector<uint32_t> wmState = Values32(r.wmState.Take().get());
        // Either the EWMH hidden state or an iconic ICCCM WM_STATE marks the window minimised.
        w.minimised = Contains(state, x_.Atom("_NET_WM_STATE_HIDDEN")) ||
                      (!wmState.empty() && wmState.front() == kWmStateIconic);
        // Both replies are held in locals, so they outlive the TitleOf call that reads them.
        auto netName = r.netName.Take();
        auto name = r.name.Take();
        w.title = TitleOf(x_, netName.get(), name.get());
        windows.push_back(std::move(w));
    }
    return windows;
}

// The same two-property title lookup as in StackedWindows, for a single window.
std::string X11WindowSystem::Title(WindowId window) {
    PropertyRequest netName(x_, window, x_.Atom("_NET_WM_NAME"), x_.Atom("UTF8_STRING"),
                            kMaxTitleBytes);
    PropertyRequest name(x_, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, kMaxTitleBytes);
    auto netNameReply = netName.Take();
    auto nameReply = name.Take();
    return TitleOf(x_, netNameReply.get(), nameReply.get());
}

// The window's outer rectangle in root coordinates, with the frame included. Returns nullopt when
// the geometry or the translate reply comes back null.
std::optional<Rect> X11WindowSystem::FrameRect(WindowId window) {
    xcb_connection_t* c = x_.get();
    // All three requests are sent before any reply is awaited.
    auto geometryCookie = xcb_get_geometry(c, window);
    auto positionCookie = xcb_translate_coordinates(c, window, x_.Root(), 0, 0);
    PropertyRequest extents(x_, window, x_.Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 16);
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> position(
        xcb_translate_coordinates_reply(c, positionCookie, nullptr));
    const std::vector<uint32_t> frame = Values32(extents.Take().get());
    if (!geometry || !position) {
        return std::nullopt;
    }
    // The root has no frame: it is its own size, placed at the origin.
    if (window == x_.Root()) {
        return Rect{0, 0, geometry->width, geometry->height};
    }
    // Example: a client at (100, 50) of size 800x600 with extents 2, 2, 30, 2 gives the rectangle
    // (98, 20, 804, 632).
    if (frame.size() == 4) {
        // left, right, top, bottom: what the window manager draws around the client.
        const int left = static_cast<int>(frame[0]);
        const int right = static_cast<int>(frame[1]);
        const int top = static_cast<int>(frame[2]);
        const int bottom = static_cast<int>(frame[3]);
        return Rect{position->dst_x - left, position->dst_y - top, geometry->width + left + right,
                    geometry->height + top + bottom};
    }
    // Without four extent values, the top-level ancestor's geometry stands in for the frame. Its
    // border is counted once on each side, so a border of 1 around 800x600 gives 802x602.
    const std::optional<xcb_window_t> ancestor = TopLevelAncestor(x_, window);
    if (!ancestor) {
        return std::nullopt;
    }
    XcbReply<xcb_get_geometry_reply_t> outer(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, *ancestor), nullptr));
    if (!outer) {
        return std::nullopt;
    }
    const int border = outer->border_width;
    return Rect{outer->x, outer->y, outer->width + 2 * border, outer->height + 2 * border};
}

// Returns nullopt when _NET_ACTIVE_WINDOW is missing, empty, or holds None.
std::optional<WindowId> X11WindowSystem::ActiveWindow() {
    const std::vector<uint32_t> active =
        Values32(PropertyRequest(x_, x_.Root(), x_.Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 4)
                     .Take()
                     .get());
    if (active.empty() || active.front() == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    return active.front();
}

void X11WindowSystem::Activate(WindowId window) {
    // The root is never sent an activation request.
    if (window == x_.Root()) {
        return;
    }
    // Asked as a pager does (source 2): window managers honour that without focus-stealing
    // checks, and de-iconify a minimised window.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = x_.Atom("_NET_ACTIVE_WINDOW");
    // In a _NET_ACTIVE_WINDOW message, data32[0] is the source indication, [1] the timestamp, and
    // [2] the requester's currently active window, here None.
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    event.data.data32[2] = XCB_WINDOW_NONE;
    // Sent to the root without propagation, under the substructure masks, so that the window
    // manager that redirects the root's substructure receives it.
    xcb_send_event(x_.get(), 0, x_.Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Nothing waits on a reply here, so the message is flushed to leave at once.
    x_.Flush();
}

// Picks one icon for a requested side of `size` pixels and returns it as 4-byte pixels in R, G, B,
// A order. Returns nullopt when the property holds no well-formed icon.
std::optional<Bitmap> X11WindowSystem::Icon(WindowId window, int size) {
    const std::vector<uint32_t> data = Values32(
        PropertyRequest(x_, window, x_.Atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, kMaxIconBytes)
            .Take()
            .get());
    // The property holds icons one after another: width, height, then width x height
    // pixels, each 0xAARRGGBB.
    size_t best = data.size();
    // While `best` equals data.size(), no icon has been accepted yet.
    uint32_t bestSide = 0;
    // Each pass needs at least a width and a height left to read.
    for (size_t at = 0; at + 2 <= data.size();) {
        const uint32_t width = data[at];
        const uint32_t height = data[at + 1];
        // A zero or oversized side, or a pixel block that runs past the data, stops the scan.
        // Icons accepted before that point still count.
        if (width == 0 || height == 0 || width > kMaxIconSide || height > kMaxIconSide ||
            data.size() - at - 2 < static_cast<size_t>(width) * height) {
            break;
        }
        // An icon is ranked by its shorter side.
        const uint32_t side = std::min(width, height);
        // A requested size of zero or less is treated as 1.
        const auto wanted = static_cast<uint32_t>(std::max(size, 1));
        // The smallest icon at least as large as asked, else the largest there is.
        const bool better =
            best == data.size() || (side >= wanted ? (bestSide < wanted || side < bestSide)
                                                   : (bestSide < wanted && side > bestSide));
        // Example, wanting 32 with sides 16, 48, 32 in turn: 16 is taken first, 48 replaces it
        // because it reaches 32, then 32 replaces 48 as smaller yet enough. An equal side never
        // replaces the current choice.
        if (better) {
            best = at;
            bestSide = side;
        }
        // Skips this icon's header and pixels to reach the next icon.
        at += 2 + static_cast<size_t>(width) * height;
    }
    if (best == data.size()) {
        return std::nullopt;
    }
    // Both sides fit in int, since each is at most kMaxIconSide.
    const int width = static_cast<int>(data[best]);
    const int height = static_cast<int>(data[best + 1]);
    Bitmap icon = MakeBitmap(width, height, 4);
    const uint32_t* argb = data.data() + best + 2;
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        uint8_t* p = icon.pixels.data() + i * 4;
        // Each 0xAARRGGBB value is unpacked into the bytes R, G, B, A.
        p[0] = static_cast<uint8_t>(argb[i] >> 16);
        p[1] = static_cast<uint8_t>(argb[i] >> 8);
        p[2] = static_cast<uint8_t>(argb[i]);
        p[3] = static_cast<uint8_t>(argb[i] >> 24);
    }
    return icon;
}

}  // namespace quill
