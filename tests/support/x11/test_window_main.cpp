// quill-test-window: one top-level X window of a known colour and title, for the capture
// tests. It prints its window id (decimal) on standard output once the window is mapped (or
// asked to start minimised) and stays until it is killed.
//
//   quill-test-window --geometry WxH+X+Y --color RRGGBB [--title TEXT]
//                     [--type normal|dialog|utility|desktop] [--transient-for ID]
//                     [--skip-taskbar] [--iconic] [--undecorated]
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

// Command-line settings, defaulting to a 200 by 150 window at the origin.
struct Options {
    int x = 0, y = 0, width = 200, height = 150;
    // RRGGBB as given by --color; PixelOf turns it into the screen's pixel value.
    uint32_t color = 0xff0000;
    std::optional<std::string> title;
    std::string type = "normal";
    xcb_window_t transientFor = XCB_NONE;
    bool skipTaskbar = false;
    bool iconic = false;
    bool undecorated = false;  // no frame or title bar from the window manager
};

// Exits with status 2 after the message, so Parse never returns with a bad option.
[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr, "quill-test-window: %s\n", why);
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as this option's value and moves i past it, or exits when there
        // is none.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage(("missing value for " + a).c_str());
            }
            return argv[++i];
        };
        if (a == "--geometry") {
            const std::string g = value();
            // Because %d accepts a sign, the +X+Y form parses as two signed offsets; anything that
            // does not give all four fields is rejected.
            if (std::sscanf(g.c_str(), "%dx%d%d%d", &o.width, &o.height, &o.x, &o.y) != 4) {
                Usage("geometry is WxH+X+Y");
            }
        } else if (a == "--color") {
            o.color = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 16));
        } else if (a == "--title") {
            o.title = value();
        } else if (a == "--type") {
            o.type = value();
        } else if (a == "--transient-for") {
            // Base 0 lets the id be given in decimal, as this program prints it, or with a 0x
            // prefix.
            o.transientFor = static_cast<xcb_window_t>(std::strtoul(value().c_str(), nullptr, 0));
        } else if (a == "--skip-taskbar") {
            o.skipTaskbar = true;
        } else if (a == "--iconic") {
            o.iconic = true;
        } else if (a == "--undecorated") {
            o.undecorated = true;
        } else {
            Usage(("unknown option " + a).c_str());
        }
    }
    return o;
}

// Interns the name, creating the atom if it does not exist, and waits for the reply; XCB_NONE when
// the request fails.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_NONE;
}

// Sets a property holding one atom, the one named by value.
void SetAtomProperty(xcb_connection_t* c, xcb_window_t w, const char* property, const char* value) {
    const xcb_atom_t atom = Atom(c, value);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, property), XCB_ATOM_ATOM, 32, 1,
                        &atom);
}

// The visual's pixel value for an RGB colour (TrueColor masks of the root visual).
uint32_t PixelOf(const xcb_screen_t* screen, uint32_t rgb) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths)) {
        for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v)) {
            // Only the root visual's masks matter, because the window is created with that visual.
            if (v.data->visual_id != screen->root_visual) {
                continue;
            }
            // Moves an 8-bit channel to the mask's lowest set bit: with mask 0xff00 and a green of
            // 0x34, ctz gives 8 and the result is 0x3400.
            auto channel = [&](uint32_t mask, int shiftFromTop) {
                const uint32_t value = (rgb >> shiftFromTop) & 0xff;
                const int shift = __builtin_ctz(mask);
                return (value << shift) & mask;
            };
            return channel(v.data->red_mask, 16) | channel(v.data->green_mask, 8) |
                   channel(v.data->blue_mask, 0);
        }
    }
    // When the root visual is not found, the RGB value is used as the pixel unchanged.
    return rgb;
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    int screenNumber = 0;
    // A null display name uses $DISPLAY, and screenNumber receives the screen that it names.
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        Usage("cannot open the display");
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&it);
    }
    const xcb_screen_t* screen = it.data;

    const xcb_window_t w = xcb_generate_id(c);
    // Values follow the order of the mask bits, back pixel before event mask; Exposure and
    // StructureNotify bring the Expose and MapNotify events that the loop waits for.
    const uint32_t values[] = {PixelOf(screen, o.color),
                               XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<int16_t>(o.x),
                      static_cast<int16_t>(o.y), static_cast<uint16_t>(o.width),
                      static_cast<uint16_t>(o.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    // The title goes into both the UTF-8 _NET_WM_NAME and the older WM_NAME, so it is seen
    // whichever one is read.
    if (o.title) {
        const auto length = static_cast<uint32_t>(o.title->size());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(c, "_NET_WM_NAME"),
                            Atom(c, "UTF8_STRING"), 8, length, o.title->data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            length, o.title->data());
    }
    xcb_size_hints_t size{};
    // The 1 marks position and size as user-specified, asking the window manager to honour the
    // given geometry.
    xcb_icccm_size_hints_set_position(&size, 1, o.x, o.y);
    xcb_icccm_size_hints_set_size(&size, 1, o.width, o.height);
    xcb_icccm_set_wm_normal_hints(c, w, &size);
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_wm_hints_set_input(&hints, 1);
    if (o.iconic) {
        xcb_icccm_wm_hints_set_iconic(&hints);
    } else {
        xcb_icccm_wm_hints_set_normal(&hints);
    }
    xcb_icccm_set_wm_hints(c, w, &hints);
    // --type is upper-cased into the EWMH type atom name, so dialog becomes
    // _NET_WM_WINDOW_TYPE_DIALOG.
    const std::string typeAtom = "_NET_WM_WINDOW_TYPE_" + [&] {
        std::string upper = o.type;
        for (char& ch : upper) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        return upper;
    }();
    SetAtomProperty(c, w, "_NET_WM_WINDOW_TYPE", typeAtom.c_str());
    if (o.transientFor != XCB_NONE) {
        xcb_icccm_set_wm_transient_for(c, w, o.transientFor);
    }
    if (o.undecorated) {
        // Motif hints: flags = decorations given, decorations = none.
        const uint32_t motif[5] = {2, 0, 0, 0, 0};
        const xcb_atom_t motifHints = Atom(c, "_MOTIF_WM_HINTS");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, motifHints, motifHints, 32, 5, motif);
    }
    if (o.skipTaskbar) {
        SetAtomProperty(c, w, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR");
    }
    xcb_map_window(c, w);
    auto announce = [w] {
        std::printf("%u\n", w);
        std::fflush(stdout);
    };
    // A window that starts minimised is never exposed: the round trip is all there is to
    // wait for.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // A minimised window is announced at once, after the round trip above has flushed all its
    // requests.
    bool announced = o.iconic;
    if (announced) {
        announce();
    }
    // xcb_wait_for_event returns null only when the connection fails, so the program normally ends
    // by being killed.
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        // Clearing the top bit treats events sent by other clients like those from the server.
        const uint8_t type = event->response_type & 0x7f;
        std::free(event);
        // The first Expose or MapNotify, whichever comes first, triggers the only announcement.
        if (!announced && (type == XCB_EXPOSE || type == XCB_MAP_NOTIFY)) {
            announce();
            announced = true;
        }
    }
    xcb_disconnect(c);
    return 0;
}
