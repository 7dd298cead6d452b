/*
 * Captures screen areas and lists monitors over a private X connection. `Connected` opens that
 * connection, or opens it again once it breaks. A `State` keeps everything one connection needs,
 * including which extensions it offers. `Monitors` uses RandR 1.5 when the server has it and
 * otherwise reports the whole root window as one screen. `Grab` first tries a shared-memory
 * segment that is kept for later grabs, then falls back to a plain GetImage and records which path
 * served it. The returned pixels point into memory the grabber keeps, and the next `Grab` may
 * reuse or free that memory.
 */
#include "platform/x11/x11_screen_grabber.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/shm.h>

#include <cstdlib>
#include <cstring>

#include "support/bitmap.h"

namespace quill {

namespace {

// xcb replies are allocated with malloc, so `std::free` releases them.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

// `%#x` adds a `0x` prefix, so 0xff0000 prints as "0xff0000".
std::string Hex(uint32_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%#x", v);
    return buffer;
}

// Only 32-bit pixels with blue, green, red bytes in this order are read as they stand; any
// other format is refused rather than shown as garbage.
void CheckPixelFormat(const xcb_setup_t* setup, const xcb_screen_t* screen) {
    // The pixel size for the depth, LSB-first byte order, and the root visual's masks are all
    // required. Any mismatch throws with the values found, and a root visual that no allowed depth
    // lists throws as well.
    const int depth = screen->root_depth;
    if (depth != 24 && depth != 32) {
        throw CaptureError("unsupported screen depth " + std::to_string(depth));
    }
    int bitsPerPixel = 0;
    // If several pixmap formats list the same depth, the last one wins.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == depth) {
            bitsPerPixel = f.data->bits_per_pixel;
        }
    }
    if (bitsPerPixel != 32) {
        throw CaptureError("unsupported pixel size of " + std::to_string(bitsPerPixel) + " bits");
    }
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        throw CaptureError("unsupported pixel byte order (most significant byte first)");
    }
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id != screen->root_visual) {
                continue;
            }
            if (v.data->red_mask != 0xff0000 || v.data->green_mask != 0xff00 ||
                v.data->blue_mask != 0xff) {
                throw CaptureError("unsupported colour masks red " + Hex(v.data->red_mask) +
                                   ", green " + Hex(v.data->green_mask) + ", blue " +
                                   Hex(v.data->blue_mask));
            }
            return;
        }
    }
    throw CaptureError("the screen's visual is not listed");
}

// One shared-memory segment that the server writes grabs into, kept between grabs.
class Segment {
public:
    // The memfd path is tried only when `useFd` is set, and its failure falls back to System V.
    // When both fail, `attached()` is false and the caller drops the segment.
    Segment(xcb_connection_t* c, size_t size, bool useFd) : c_(c), size_(size) {
        seg_ = xcb_generate_id(c);
        if (useFd && AttachMemfd()) {
            fd_ = true;
            return;
        }
        AttachSysV();
    }
    // The detach goes first and is flushed at once, so the server lets go of the memory before it
    // is unmapped or detached here.
    ~Segment() {
        if (data_ == nullptr) {
            return;
        }
        if (attached_) {
            xcb_shm_detach(c_, seg_);
            xcb_flush(c_);
        }
        if (fd_) {
            ::munmap(data_, size_);
        } else {
            ::shmdt(data_);
        }
    }
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    bool attached() const { return attached_; }
    bool usesFd() const { return fd_; }
    size_t size() const { return size_; }
    xcb_shm_seg_t id() const { return seg_; }
    const uint8_t* data() const { return static_cast<const uint8_t*>(data_); }

private:
    // The memfd is sized with `ftruncate` and mapped shared, so the server's writes show up in
    // `data_`.
    bool AttachMemfd() {
        const int fd = ::memfd_create("quill-screen-grab", MFD_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        void* mapped = MAP_FAILED;
        if (::ftruncate(fd, static_cast<off_t>(size_)) == 0) {
            mapped = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        }
        if (mapped == MAP_FAILED) {
            ::close(fd);
            return false;
        }
        // xcb closes the descriptor once it is sent; the mapping stays.
        auto error = Own(xcb_request_check(c_, xcb_shm_attach_fd_checked(c_, seg_, fd, 0)));
        if (error) {
            ::munmap(mapped, size_);
            // The failed attach used the id, so the System V attempt that follows gets a fresh
            // one.
            seg_ = xcb_generate_id(c_);
            return false;
        }
        data_ = mapped;
        attached_ = true;
        return true;
    }

    void AttachSysV() {
        // Mode 0600 limits the segment to this user.
        const int id = ::shmget(IPC_PRIVATE, size_, IPC_CREAT | 0600);
        if (id < 0) {
            return;
        }
        void* mapped = ::shmat(id, nullptr, 0);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): shmat reports failure as (void*) -1
        if (mapped == reinterpret_cast<void*>(-1)) {
            ::shmctl(id, IPC_RMID, nullptr);
            return;
        }
        data_ = mapped;
        auto error = Own(
            xcb_request_check(c_, xcb_shm_attach_checked(c_, seg_, static_cast<uint32_t>(id), 0)));
        // Marked for removal at once: it goes when both sides have detached, also after a
        // crash.
        ::shmctl(id, IPC_RMID, nullptr);
        // Even when the server refuses the attach, `data_` stays mapped; `attached_` stays false,
        // and the destructor detaches only the local mapping.
        attached_ = !error;
    }

    xcb_connection_t* c_;
    size_t size_;
    xcb_shm_seg_t seg_ = 0;
    void* data_ = nullptr;
    bool fd_ = false;
    bool attached_ = false;
};

}  // namespace

// One connection's worth of capture state. The destructor releases the segment first because its
// detach is sent over `c`, and disconnects last.
struct X11ScreenGrabber::State {
    xcb_connection_t* c = nullptr;
    const xcb_screen_t* screen = nullptr;
    bool shm = false;
    bool shmFd = false;
    bool randr15 = false;
    std::unique_ptr<Segment> segment;
    Reply<xcb_get_image_reply_t> image{nullptr, &std::free};
    Transfer last = Transfer::None;

    ~State() {
        segment.reset();
        image.reset();
        if (c != nullptr) {
            xcb_disconnect(c);
        }
    }

    // Once xcb reports an error, the connection cannot be used again. `Connected` then builds a
    // new `State`.
    bool Broken() const { return c == nullptr || xcb_connection_has_error(c) != 0; }

    // Asks the server every time, so a resized screen is seen on the next grab. The origin is
    // always 0, 0.
    Rect RootRect() const {
        auto geometry = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, screen->root), nullptr));
        if (!geometry) {
            throw CaptureError("the X server does not answer");
        }
        return {0, 0, geometry->width, geometry->height};
    }
};

X11ScreenGrabber::X11ScreenGrabber(std::string display) : display_(std::move(display)) {}

X11ScreenGrabber::~X11ScreenGrabber() = default;

// The new state stays local until it is complete. A throw destroys it, which disconnects, and
// `state_` is already empty by then.
X11ScreenGrabber::State& X11ScreenGrabber::Connected() {
    if (state_ && !state_->Broken()) {
        return *state_;
    }
    state_.reset();
    auto state = std::make_unique<State>();
    int screenNumber = 0;
    // An empty display name passes null, which makes xcb use the `DISPLAY` environment variable.
    // xcb also reports the screen number named there.
    state->c = xcb_connect(display_.empty() ? nullptr : display_.c_str(), &screenNumber);
    if (state->Broken()) {
        throw CaptureError("cannot connect to the X display");
    }
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(state->c));
    for (int i = 0; i < screenNumber && roots.rem; ++i) {
        xcb_screen_next(&roots);
    }
    state->screen = roots.data;
    if (state->screen == nullptr) {
        throw CaptureError("the X display has no screen " + std::to_string(screenNumber));
    }
    // Shared memory needs a version reply. Passing a descriptor needs version 1.2 or later, so a
    // server at 1.1 gets System V segments only.
    const auto* shm = xcb_get_extension_data(state->c, &xcb_shm_id);
    if (shm != nullptr && shm->present != 0) {
        auto version =
            Own(xcb_shm_query_version_reply(state->c, xcb_shm_query_version(state->c), nullptr));
        state->shm = version != nullptr;
        state->shmFd =
            version != nullptr && (version->major_version > 1 ||
                                   (version->major_version == 1 && version->minor_version >= 2));
    }
    // Version 1.5 is asked for because `GetMonitors` needs it.
    const auto* randr = xcb_get_extension_data(state->c, &xcb_randr_id);
    if (randr != nullptr && randr->present != 0) {
        auto version = Own(xcb_randr_query_version_reply(
            state->c, xcb_randr_query_version(state->c, 1, 5), nullptr));
        state->randr15 =
            version != nullptr && (version->major_version > 1 ||
                                   (version->major_version == 1 && version->minor_version >= 5));
    }
    state_ = std::move(state);
    return *state_;
}

std::vector<Monitor> X11ScreenGrabber::Monitors() {
    State& s = Connected();
    std::vector<Monitor> monitors;
    if (s.randr15) {
        // The primary-output request is sent before the monitors reply is awaited, so both travel
        // in one round trip.
        auto primaryCookie = xcb_randr_get_output_primary(s.c, s.screen->root);
        auto reply = Own(xcb_randr_get_monitors_reply(
            s.c, xcb_randr_get_monitors(s.c, s.screen->root, 1), nullptr));
        auto primaryOutput = Own(xcb_randr_get_output_primary_reply(s.c, primaryCookie, nullptr));
        if (reply) {
            int flagged = -1;
            int holdsPrimaryOutput = -1;
            std::vector<xcb_get_atom_name_cookie_t> names;
            for (auto m = xcb_randr_get_monitors_monitors_iterator(reply.get()); m.rem;
                 xcb_randr_monitor_info_next(&m)) {
                const auto index = static_cast<int>(monitors.size());
                if (m.data->primary != 0 && flagged < 0) {
                    flagged = index;
                }
                const xcb_randr_output_t* outputs = xcb_randr_monitor_info_outputs(m.data);
                for (int o = 0; o < xcb_randr_monitor_info_outputs_length(m.data); ++o) {
                    if (primaryOutput && primaryOutput->output != XCB_NONE &&
                        outputs[o] == primaryOutput->output && holdsPrimaryOutput < 0) {
                        holdsPrimaryOutput = index;
                    }
                }
                // Name requests are only sent inside the loop. Their replies are read afterwards,
                // in one round trip for all monitors.
                names.push_back(xcb_get_atom_name(s.c, m.data->name));
                monitors.push_back(
                    {"", {m.data->x, m.data->y, m.data->width, m.data->height}, false});
            }
            for (size_t i = 0; i < monitors.size(); ++i) {
                auto name = Own(xcb_get_atom_name_reply(s.c, names[i], nullptr));
                if (name) {
                    monitors[i].name.assign(
                        xcb_get_atom_name_name(name.get()),
                        static_cast<size_t>(xcb_get_atom_name_name_length(name.get())));
                }
            }
            if (!monitors.empty()) {
                // Exactly one monitor is marked primary. The first monitor flagged by the server
                // wins; otherwise the one holding the primary output; otherwise the first (`max(0,
                // -1)` gives 0).
                const int primary = flagged >= 0 ? flagged : std::max(0, holdsPrimaryOutput);
                monitors[static_cast<size_t>(primary)].primary = true;
            }
        }
    }
    // The whole root is reported as one screen when RandR 1.5 is absent, the reply failed, or no
    // monitor is active.
    if (monitors.empty()) {
        monitors.push_back({"screen", s.RootRect(), true});
    }
    return monitors;
}

ScreenPixels X11ScreenGrabber::Grab(const Rect& rect) {
    State& s = Connected();
    // The pixel format is checked on every grab, because a reconnect may reach another server.
    CheckPixelFormat(xcb_get_setup(s.c), s.screen);
    const Rect root = s.RootRect();
    if (!root.Contains(rect)) {
        throw CaptureError("the area lies outside the screen");
    }
    CheckPictureSize(rect.width, rect.height, 4);
    const auto width = static_cast<uint16_t>(rect.width);
    const auto height = static_cast<uint16_t>(rect.height);
    // Four bytes per pixel: a 1920 × 1080 area gives a stride of 7680 and 8294400 bytes.
    const size_t stride = static_cast<size_t>(rect.width) * 4;
    const size_t bytes = stride * static_cast<size_t>(rect.height);
    // The previous GetImage reply is freed here, so pixels returned from it before are no longer
    // valid.
    s.image.reset();

    if (s.shm && !sharedMemoryDisabled_) {
        // A new segment covers at least the whole root, so later grabs of any area inside it fit
        // without a new segment. For example, a 2560 × 1440 root gives 14745600 bytes.
        if (!s.segment || s.segment->size() < bytes) {
            s.segment.reset();
            const size_t whole =
                static_cast<size_t>(root.width) * static_cast<size_t>(root.height) * 4;
            auto segment = std::make_unique<Segment>(s.c, std::max(bytes, whole), s.shmFd);
            if (segment->attached()) {
                s.segment = std::move(segment);
            } else {
                // Shared memory stays off for this connection and is tried again only after a
                // reconnect.
                s.shm = false;  // refused, as by a server on another machine
            }
        }
        if (s.segment) {
            xcb_generic_error_t* error = nullptr;
            auto reply = Own(xcb_shm_get_image_reply(
                s.c,
                xcb_shm_get_image(s.c, s.screen->root, static_cast<int16_t>(rect.x),
                                  static_cast<int16_t>(rect.y), width, height, ~0u,
                                  XCB_IMAGE_FORMAT_Z_PIXMAP, s.segment->id(), 0),
                &error));
            std::free(error);
            // A missing or short reply drops the segment and turns shared memory off, then falls
            // through to GetImage. The error detail is freed unread.
            if (reply && reply->size >= bytes) {
                s.last =
                    s.segment->usesFd() ? Transfer::SharedMemoryFd : Transfer::SharedMemorySysV;
                return {s.segment->data(), rect.width, rect.height, stride};
            }
            s.segment.reset();
            s.shm = false;
        }
    }

    xcb_generic_error_t* error = nullptr;
    s.image = Own(xcb_get_image_reply(
        s.c,
        xcb_get_image(s.c, XCB_IMAGE_FORMAT_Z_PIXMAP, s.screen->root, static_cast<int16_t>(rect.x),
                      static_cast<int16_t>(rect.y), width, height, ~0u),
        &error));
    // Without an error object the reported code is 0.
    const int code = error != nullptr ? error->error_code : 0;
    std::free(error);
    // A reply with fewer bytes than the area needs also counts as refused.
    if (!s.image || static_cast<size_t>(xcb_get_image_data_length(s.image.get())) < bytes) {
        s.image.reset();
        throw CaptureError("the X server refused the grab (error " + std::to_string(code) + ")");
    }
    s.last = Transfer::GetImage;
    return {xcb_get_image_data(s.image.get()), rect.width, rect.height, stride};
}

X11ScreenGrabber::Transfer X11ScreenGrabber::LastTransfer() const {
    // Before the first connection this is `None`, and a reconnect starts it at `None` again.
    return state_ ? state_->last : Transfer::None;
}

void X11ScreenGrabber::DisableSharedMemory() {
    // Checked on each `Grab`. A segment already attached stays until its `State` goes, but is no
    // longer used.
    sharedMemoryDisabled_ = true;
}

}  // namespace quill
