// A pointer for a headless wlroots compositor, which has no input devices: it creates a
// virtual pointer (zwlr_virtual_pointer_v1) on the compositor of $WAYLAND_DISPLAY and plays
// the steps given on its command line.
//
//   quill-test-pointer WIDTH HEIGHT STEP...
//     move X Y   the pointer to (X, Y) of a layout WIDTH x HEIGHT
//     press      the left button down
//     release    the left button up
//     hold       stay connected until the compositor ends (its seat has a pointer meanwhile)
//
// The protocol has no events, so its two interfaces are described here by hand rather
// than generated from the wlroots protocol file, which Debian does not ship.
#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

const wl_message kPointerRequests[] = {
    {"motion", "uff", nullptr},   {"motion_absolute", "uuuuu", nullptr},
    {"button", "uuu", nullptr},   {"axis", "uuf", nullptr},
    {"frame", "", nullptr},       {"axis_source", "u", nullptr},
    {"axis_stop", "uu", nullptr}, {"axis_discrete", "uufi", nullptr},
    {"destroy", "", nullptr},
};
const wl_interface kPointerInterface = {
    "zwlr_virtual_pointer_v1", 2, 9, kPointerRequests, 0, nullptr,
};

const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", nullptr},
};
const wl_interface kManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr,
};

enum PointerRequest : uint32_t { kMotionAbsolute = 1, kButton = 2, kFrame = 4 };

struct Globals {
    wl_proxy* manager = nullptr;
    wl_seat* seat = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t /*version*/) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, kManagerInterface.name) == 0) {
        globals->manager =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManagerInterface, 1));
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

uint32_t NowMs() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Sends one step and waits until the compositor has handled it, then leaves the client
// under the pointer a moment to take the event in.
bool Play(wl_display* display, wl_proxy* pointer, uint32_t width, uint32_t height, char** step,
          int left, int* used) {
    const std::string what = step[0];
    *used = 1;
    if (what == "move" && left >= 3) {
        const auto x = static_cast<uint32_t>(std::strtoul(step[1], nullptr, 10));
        const auto y = static_cast<uint32_t>(std::strtoul(step[2], nullptr, 10));
        wl_proxy_marshal(pointer, kMotionAbsolute, NowMs(), x, y, width, height);
        *used = 3;
    } else if (what == "press" || what == "release") {
        wl_proxy_marshal(
            pointer, kButton, NowMs(), static_cast<uint32_t>(BTN_LEFT),
            what == "press" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (what == "hold") {
        while (wl_display_dispatch(display) != -1) {
        }
        return true;
    } else {
        std::fprintf(stderr, "unknown step '%s'\n", step[0]);
        return false;
    }
    wl_proxy_marshal(pointer, kFrame);
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "the compositor went away\n");
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT STEP...\n", argv[0]);
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.manager == nullptr) {
        std::fprintf(stderr, "the compositor offers no virtual pointers\n");
        return 1;
    }
    auto* pointer = static_cast<wl_proxy*>(wl_proxy_marshal_constructor(
        globals.manager, 0, &kPointerInterface, globals.seat, nullptr));
    wl_display_roundtrip(display);

    const auto width = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const auto height = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    for (int i = 3; i < argc;) {
        int used = 0;
        if (!Play(display, pointer, width, height, argv + i, argc - i, &used)) {
            return 1;
        }
        i += used;
    }
    wl_display_disconnect(display);
    return 0;
}
