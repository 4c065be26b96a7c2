#include "design/look/kiv_shared_palettes.h"

#include <QHashFunctions>

namespace {

// The colours of every group and role: equal palettes give equal digests, so that the full
// comparison runs only against a palette that is most likely equal.
std::size_t colourDigest(const QPalette& palette) {
    std::size_t digest = 0;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            digest = qHashMulti(digest, palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role)).rgba());
    return digest;
}

}  // namespace

const QPalette& KivSharedPalettes::shared(const QPalette& palette) {
    // A drawing inside another (a button's bevel in the button) comes with a kept palette already.
    for (const Kept& entry : kept_)
        if (entry.palette.cacheKey() == palette.cacheKey()) return entry.palette;
    const std::size_t digest = colourDigest(palette);
    for (const Kept& entry : kept_)
        if (entry.digest == digest && entry.palette == palette) return entry.palette;
    if (kept_.size() >= capacity) return palette;
    kept_.push_back({digest, palette});
    return kept_.back().palette;
}
