/*
 * Implements the fake window system, live thumbnails and global hotkey that tests drive directly:
 * lookups answer from maps and lists the test fills, and each action is recorded. Thumbnails are
 * rendered at once as pictures of one solid colour and are rendered again when a test changes a
 * window's colour.
 */
#include "platform/fake/fake_windows.h"

#include <algorithm>

namespace quill::fake {

std::string FakeWindowSystem::Title(WindowId window) {
    for (const StackedWindow& w : stacked) {
        if (w.id == window) {
            return w.title;
        }
    }
    // An unknown window has an empty title.
    return {};
}

std::optional<Rect> FakeWindowSystem::FrameRect(WindowId window) {
    const auto found = frames.find(window);
    if (found == frames.end()) {
        return std::nullopt;
    }
    return found->second;
}

void FakeWindowSystem::Activate(WindowId window) {
    // Recorded even for a window not in stacked; only a listed window is unminimised and made
    // active.
    activated.push_back(window);
    for (StackedWindow& w : stacked) {
        if (w.id == window) {
            w.minimised = false;
            active = window;
        }
    }
}

std::optional<Bitmap> FakeWindowSystem::Icon(WindowId window, int /*size*/) {
    const auto found = icons.find(window);
    if (found == icons.end()) {
        return std::nullopt;
    }
    return found->second;
}

LiveThumbnails::Id FakeLiveThumbnails::Add(WindowId window, int maxWidth, int maxHeight) {
    added.push_back(Added{window, maxWidth, maxHeight});
    // Ids count the Add calls from 1, so they are never reused, even after End.
    const Id id = static_cast<Id>(added.size());
    pictures_[id] = Render(window, maxWidth, maxHeight);
    return id;
}

const ThumbnailImage& FakeLiveThumbnails::Picture(Id thumbnail) const {
    const auto found = pictures_.find(thumbnail);
    // An unknown or ended thumbnail gets the empty none_ picture.
    return found != pictures_.end() ? found->second : none_;
}

void FakeLiveThumbnails::End() {
    ++ended;
    began = false;
    pictures_.clear();
}

void FakeLiveThumbnails::Change(WindowId window, uint32_t colour) {
    colours[window] = colour;
    for (size_t i = 0; i < added.size(); ++i) {
        const Id id = static_cast<Id>(i + 1);
        // Only thumbnails still live after End are rendered again and reported through the changed
        // handler.
        if (added[i].window == window && pictures_.contains(id)) {
            pictures_[id] = Render(window, added[i].maxWidth, added[i].maxHeight);
            if (changed_) {
                changed_(id);
            }
        }
    }
}

ThumbnailImage FakeLiveThumbnails::Render(WindowId window, int maxWidth, int maxHeight) const {
    const auto colour = colours.find(window);
    // No colour, or a zero or negative bound, gives an empty picture.
    if (colour == colours.end() || maxWidth < 1 || maxHeight < 1) {
        return {};
    }
    const auto size = sizes.find(window);
    const auto [width, height] = size != sizes.end() ? size->second : std::pair{400, 300};
    // The 1.0 cap stops enlargement. With the default 400 by 300 and bounds of 200 by 200, the
    // scale is 0.5, giving 200 by 150.
    const double scale = std::min(
        {static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height, 1.0});
    ThumbnailImage image;
    image.width = std::max(1, static_cast<int>(width * scale));
    image.height = std::max(1, static_cast<int>(height * scale));
    image.bgrx.resize(static_cast<size_t>(image.width) * image.height * 4);
    for (size_t i = 0; i < image.bgrx.size(); i += 4) {
        image.bgrx[i] = static_cast<uint8_t>(colour->second);
        image.bgrx[i + 1] = static_cast<uint8_t>(colour->second >> 8);
        image.bgrx[i + 2] = static_cast<uint8_t>(colour->second >> 16);
        // The fourth byte is 0xff here, while the fake screen grabber stores 0.
        image.bgrx[i + 3] = 0xff;
    }
    return image;
}

bool FakeGlobalHotkey::Register() {
    // A refused registration returns false and leaves registrations and registered untouched.
    if (refuse) {
        return false;
    }
    ++registrations;
    registered = true;
    return true;
}

bool FakeGlobalHotkey::Unregister() {
    // A refused release leaves registered as it was.
    if (refuseRelease) {
        return false;
    }
    registered = false;
    return true;
}

}  // namespace quill::fake
