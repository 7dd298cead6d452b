/*
 * Holds one covered copy of the picture, keyed on the cover items and the crop. For rebuilds the
 * copy when either changes. Stale compares the new items with what the last For used, so a caller
 * asks Stale for the area to repaint before calling For.
 */
#include "annotate/covered_picture.h"

#include <algorithm>
#include <iterator>

#include "annotate/annotation_geometry.h"
#include "annotate/redaction.h"

namespace quill {

namespace {

// Keeps the items' order, which matters because covers are compared as whole vectors.
std::vector<Annotation> CoversOf(const std::vector<Annotation>& items) {
    std::vector<Annotation> covers;
    std::copy_if(items.begin(), items.end(), std::back_inserter(covers),
                 [](const Annotation& item) { return IsCover(item.shape); });
    return covers;
}

Rect RegionsOf(const std::vector<Annotation>& covers) {
    Rect all;
    for (const Annotation& cover : covers) {
        all = UnionOf(all, CoverRegion(cover));
    }
    return all;
}

}  // namespace

const Bitmap* CoveredPicture::For(const Bitmap& picture, const std::vector<Annotation>& items,
                                  const Rect& crop) {
    std::vector<Annotation> covers = CoversOf(items);
    if (covers.empty()) {
        covers_.clear();
        copy_.reset();
        return nullptr;
    }
    // Any change to a cover or the crop makes the whole copy again from `picture`. Items that are
    // not covers never cause a rebuild.
    if (!copy_ || covers != covers_ || crop != crop_) {
        copy_ = picture;
        ApplyCovers(*copy_, {0, 0}, crop, covers);
        covers_ = std::move(covers);
        crop_ = crop;
    }
    // Points into this object, so it lives only as long as the object does.
    return &*copy_;
}

Rect CoveredPicture::Stale(const std::vector<Annotation>& items, const Rect& crop) const {
    const std::vector<Annotation> covers = CoversOf(items);
    // With no covers before or now, a crop change needs no repaint, since For made no copy.
    // Otherwise every old and new cover region is stale.
    if (covers == covers_ && (covers.empty() || crop == crop_)) {
        return {};
    }
    return UnionOf(RegionsOf(covers_), RegionsOf(covers));
}

}  // namespace quill
