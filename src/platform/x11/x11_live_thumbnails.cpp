#include "platform/x11/x11_live_thumbnails.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/xcb_renderutil.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/x11/x11_queries.h"
#include "support/errors.h"

namespace quill {

namespace {

xcb_render_fixed_t Fixed(double value) {
    return static_cast<xcb_render_fixed_t>(std::lround(value * 65536.0));
}

// Destination pixels sample the source at `sx`, `sy` times their own coordinates.
void SetScale(xcb_connection_t* c, xcb_render_picture_t picture, double sx, double sy) {
    const xcb_render_transform_t transform = {Fixed(sx), 0, 0, 0, Fixed(sy), 0, 0, 0, Fixed(1)};
    xcb_render_set_picture_transform(c, picture, transform);
    static constexpr char kFilter[] = "bilinear";
    xcb_render_set_picture_filter(c, picture, sizeof(kFilter) - 1, kFilter, 0, nullptr);
}

bool ExtensionPresent(xcb_connection_t* c, xcb_extension_t* extension) {
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
    return data != nullptr && data->present != 0;
}

}  // namespace

X11LiveThumbnails::X11LiveThumbnails(X11Connection& x)
    : x_(x), handler_(x.AddEventHandler([this](const xcb_generic_event_t& e) { HandleEvent(e); })) {
    xcb_connection_t* c = x_.get();
    if (!ExtensionPresent(c, &xcb_composite_id) || !ExtensionPresent(c, &xcb_damage_id) ||
        !ExtensionPresent(c, &xcb_render_id)) {
        x_.RemoveEventHandler(handler_);
        throw QuillError("The X server offers no live window pictures (Composite, Damage, Render)");
    }
    // Each extension wants its version asked before use.
    auto composite = xcb_composite_query_version(c, 0, 4);
    auto damage = xcb_damage_query_version(c, 1, 1);
    auto render = xcb_render_query_version(c, 0, 11);
    std::free(xcb_composite_query_version_reply(c, composite, nullptr));
    std::free(xcb_damage_query_version_reply(c, damage, nullptr));
    std::free(xcb_render_query_version_reply(c, render, nullptr));
    damageEvent_ = xcb_get_extension_data(c, &xcb_damage_id)->first_event;
    const xcb_render_query_pict_formats_reply_t* formats = xcb_render_util_query_formats(c);
    const xcb_render_pictforminfo_t* rgb24 =
        formats != nullptr ? xcb_render_util_find_standard_format(formats, XCB_PICT_STANDARD_RGB_24)
                           : nullptr;
    if (rgb24 == nullptr) {
        x_.RemoveEventHandler(handler_);
        throw QuillError("The X server has no 24-bit picture format");
    }
    rgb24_ = rgb24->id;
}

X11LiveThumbnails::~X11LiveThumbnails() {
    End();
    x_.RemoveEventHandler(handler_);
}

void X11LiveThumbnails::Begin() {
    active_ = true;
}

LiveThumbnails::Id X11LiveThumbnails::Add(WindowId window, int maxWidth, int maxHeight) {
    const Id id = nextId_++;
    Thumb& thumb = thumbs_[id];
    thumb.maxWidth = maxWidth;
    thumb.maxHeight = maxHeight;
    thumb.source = window == x_.Root() ? x_.Root() : TopLevelAncestor(x_, window).value_or(window);
    xcb_connection_t* c = x_.get();
    const bool frame = thumb.source != x_.Root();
    const bool known = damages_.contains(thumb.source);
    if (frame && !known) {
        const uint32_t damage = xcb_generate_id(c);
        xcb_damage_create(c, damage, thumb.source, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        damages_.emplace(thumb.source, damage);
    }
    // Automatic mode: the server still draws every window on the screen itself, so nothing
    // changes for the user, and a compositing manager's own (manual) redirection stays.
    // Until the session's redirection starts, a frame is redirected only while it is read.
    if (frame && (!redirected_ || !known)) {
        xcb_composite_redirect_window(c, thumb.source, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
    Refresh(id);
    if (frame && !redirected_) {
        xcb_composite_unredirect_window(c, thumb.source, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
    if (active_ && !redirected_ && !redirectCall_) {
        redirectCall_ = x_.CallAt(X11Connection::Clock::now(), [this] { StayRedirected(); });
    }
    x_.Flush();
    return id;
}

void X11LiveThumbnails::StayRedirected() {
    redirectCall_.reset();
    for (const auto& [frame, damage] : damages_) {
        xcb_composite_redirect_window(x_.get(), frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
    redirected_ = true;
    x_.Flush();
}

const ThumbnailImage& X11LiveThumbnails::Picture(Id thumbnail) const {
    const auto found = thumbs_.find(thumbnail);
    return found != thumbs_.end() ? found->second.image : none_;
}

void X11LiveThumbnails::End() {
    for (auto& [id, thumb] : thumbs_) {
        if (thumb.pendingCall) {
            x_.CancelCall(*thumb.pendingCall);
        }
    }
    thumbs_.clear();
    if (redirectCall_) {
        x_.CancelCall(*redirectCall_);
        redirectCall_.reset();
    }
    // A frame gone meanwhile answers with an error event, which nobody needs.
    for (const auto& [frame, damage] : damages_) {
        xcb_damage_destroy(x_.get(), damage);
        if (redirected_) {
            xcb_composite_unredirect_window(x_.get(), frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        }
    }
    damages_.clear();
    redirected_ = false;
    active_ = false;
    x_.Flush();
}

void X11LiveThumbnails::HandleEvent(const xcb_generic_event_t& event) {
    if ((event.response_type & 0x7f) != damageEvent_ + XCB_DAMAGE_NOTIFY) {
        return;
    }
    const auto& notify = reinterpret_cast<const xcb_damage_notify_event_t&>(event);
    const auto now = X11Connection::Clock::now();
    std::vector<Id> refreshNow;
    for (auto& [id, thumb] : thumbs_) {
        if (thumb.source != notify.drawable) {
            continue;
        }
        const auto when = thumb.throttle.Changed(now);
        if (!when) {
            continue;
        }
        if (*when <= now) {
            refreshNow.push_back(id);
        } else {
            const Id thumbId = id;
            thumb.pendingCall = x_.CallAt(*when, [this, thumbId] { Refresh(thumbId); });
        }
    }
    for (Id id : refreshNow) {
        Refresh(id);
    }
}

void X11LiveThumbnails::Refresh(Id id) {
    const auto found = thumbs_.find(id);
    if (found == thumbs_.end()) {
        return;
    }
    Thumb& thumb = found->second;
    thumb.pendingCall.reset();
    // Changes from here on are reported again.
    if (const auto damage = damages_.find(thumb.source); damage != damages_.end()) {
        xcb_damage_subtract(x_.get(), damage->second, XCB_NONE, XCB_NONE);
    }
    if (const std::optional<Source> source = OpenSource(thumb.source)) {
        thumb.image = Scale(*source, thumb.maxWidth, thumb.maxHeight);
        CloseSource(*source);
    } else {
        thumb.image = ThumbnailImage{};
    }
    thumb.throttle.Refreshed(X11Connection::Clock::now());
    if (changed_) {
        changed_(id);
    }
}

std::optional<X11LiveThumbnails::Source> X11LiveThumbnails::OpenSource(xcb_window_t window) {
    xcb_connection_t* c = x_.get();
    const xcb_render_query_pict_formats_reply_t* formats = xcb_render_util_query_formats(c);
    Source source;
    xcb_drawable_t drawable = window;
    xcb_visualid_t visual = x_.Screen().root_visual;
    std::optional<xcb_get_window_attributes_cookie_t> attributesCookie;
    if (window != x_.Root()) {
        // One round trip: naming fails for an unmapped (minimised) or gone window, and then
        // so does asking the pixmap's size.
        attributesCookie = xcb_get_window_attributes(c, window);
        source.pixmap = xcb_generate_id(c);
        xcb_composite_name_window_pixmap(c, window, source.pixmap);
        drawable = source.pixmap;
    }
    auto geometryCookie = xcb_get_geometry(c, drawable);
    if (attributesCookie) {
        XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, *attributesCookie, nullptr));
        visual = attributes ? attributes->visual : xcb_visualid_t{XCB_NONE};
    }
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, nullptr));
    if (!geometry) {
        return std::nullopt;  // no pixels: nothing was named, nothing to free
    }
    const xcb_render_pictvisual_t* format =
        formats != nullptr && visual != XCB_NONE
            ? xcb_render_util_find_visual_format(formats, visual)
            : nullptr;
    if (format == nullptr) {
        if (source.pixmap != XCB_NONE) {
            xcb_free_pixmap(c, source.pixmap);
        }
        return std::nullopt;
    }
    source.width = geometry->width;
    source.height = geometry->height;
    source.picture = xcb_generate_id(c);
    // Edge pixels repeat outwards, so scaling does not darken the border.
    const uint32_t values[] = {XCB_RENDER_REPEAT_PAD, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS};
    xcb_render_create_picture(c, source.picture, drawable, format->format,
                              XCB_RENDER_CP_REPEAT | XCB_RENDER_CP_SUBWINDOW_MODE, values);
    return source;
}

void X11LiveThumbnails::CloseSource(const Source& source) {
    xcb_render_free_picture(x_.get(), source.picture);
    if (source.pixmap != XCB_NONE) {
        xcb_free_pixmap(x_.get(), source.pixmap);
    }
}

ThumbnailImage X11LiveThumbnails::Scale(const Source& source, int maxWidth, int maxHeight) {
    if (maxWidth < 1 || maxHeight < 1 || source.width < 1 || source.height < 1) {
        return {};
    }
    xcb_connection_t* c = x_.get();
    const double scale = std::min({static_cast<double>(maxWidth) / source.width,
                                   static_cast<double>(maxHeight) / source.height, 1.0});
    const int width = std::max(1, static_cast<int>(std::lround(source.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(source.height * scale)));

    struct Step {
        xcb_pixmap_t pixmap;
        xcb_render_picture_t picture;
    };
    std::vector<Step> steps;
    auto newStep = [&](int w, int h) {
        Step step{xcb_generate_id(c), xcb_generate_id(c)};
        xcb_create_pixmap(c, 24, step.pixmap, x_.Root(), static_cast<uint16_t>(w),
                          static_cast<uint16_t>(h));
        const uint32_t repeat = XCB_RENDER_REPEAT_PAD;
        xcb_render_create_picture(c, step.picture, step.pixmap, rgb24_, XCB_RENDER_CP_REPEAT,
                                  &repeat);
        steps.push_back(step);
        return step.picture;
    };
    // Halving with a bilinear filter averages each 2 x 2 block, so large reductions go by
    // halves first: one bilinear step would skip most pixels and flicker on fine detail.
    xcb_render_picture_t current = source.picture;
    int currentWidth = source.width;
    int currentHeight = source.height;
    while (currentWidth / 2 >= width && currentHeight / 2 >= height) {
        const int halfWidth = (currentWidth + 1) / 2;
        const int halfHeight = (currentHeight + 1) / 2;
        const xcb_render_picture_t half = newStep(halfWidth, halfHeight);
        SetScale(c, current, 2.0, 2.0);
        xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, current, XCB_NONE, half, 0, 0, 0, 0, 0, 0,
                             static_cast<uint16_t>(halfWidth), static_cast<uint16_t>(halfHeight));
        current = half;
        currentWidth = halfWidth;
        currentHeight = halfHeight;
    }
    const xcb_render_picture_t target = newStep(width, height);
    SetScale(c, current, static_cast<double>(currentWidth) / width,
             static_cast<double>(currentHeight) / height);
    xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, current, XCB_NONE, target, 0, 0, 0, 0, 0, 0,
                         static_cast<uint16_t>(width), static_cast<uint16_t>(height));
    ThumbnailImage image = ReadPixmap(steps.back().pixmap, width, height);
    for (const Step& step : steps) {
        xcb_render_free_picture(c, step.picture);
        xcb_free_pixmap(c, step.pixmap);
    }
    return image;
}

ThumbnailImage X11LiveThumbnails::ReadPixmap(xcb_pixmap_t pixmap, int width, int height) {
    xcb_connection_t* c = x_.get();
    XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, static_cast<uint16_t>(width),
                      static_cast<uint16_t>(height), ~0u),
        nullptr));
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (!reply || reply->depth != 24 ||
        static_cast<size_t>(xcb_get_image_data_length(reply.get())) < bytes) {
        return {};  // a depth-24 pixmap comes back at 32 bits a pixel on every usual server
    }
    ThumbnailImage image;
    image.width = width;
    image.height = height;
    const uint8_t* data = xcb_get_image_data(reply.get());
    image.bgrx.assign(data, data + bytes);
    if (xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST) {
        for (size_t i = 0; i < bytes; i += 4) {
            std::reverse(image.bgrx.begin() + static_cast<std::ptrdiff_t>(i),
                         image.bgrx.begin() + static_cast<std::ptrdiff_t>(i + 4));
        }
    }
    for (size_t i = 3; i < bytes; i += 4) {
        image.bgrx[i] = 0xff;  // a depth-24 pixmap leaves the fourth byte undefined
    }
    return image;
}

}  // namespace quill
