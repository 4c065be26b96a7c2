#pragma once
// The one path the helper and the application share: the private folder, under the user's home,
// where the helper leaves fetched media and review clips for the application to open. Both sides
// must agree on it byte for byte, so it is written down once, here.

#include <string_view>

// Relative to the home folder; its parent is the helper's cache folder.
inline constexpr std::string_view mediaTransfersFolder = "Library/Caches/com.orrin.KivControl/MediaTransfers";
