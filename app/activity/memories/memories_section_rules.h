#pragma once
// The Memories section's choices: which surface it shows (the bundled page when the resources
// carry one, else the native pane) and what changing the native pane's subview does to the window.

#include <QUrl>
#include <functional>
#include <optional>

#include "activity/activity_navigation.h"

// Where the bundled Memories page is; asked again each time, absent when there is none.
using MemoriesPageLookup = std::function<std::optional<QUrl>()>;
// The resources' page, "memories.html" in the "memories" folder.
std::optional<QUrl> memoriesBundleUrl();

enum class MemoriesSurface { page, nativePane };
MemoriesSurface memoriesSurface(const std::optional<QUrl>& pageUrl);

// Choosing another subview closes every open record, learning event and graph entity of the
// section and loads the new subview; choosing the one shown changes nothing.
ActivityTransition memoriesSubviewChange(ActivityWindowState& state, MemoriesSubview subview);
// The load of a subview, or of the one shown when none is given.
ActivityTransition memoriesSubviewLoad(const ActivityWindowState& state, std::optional<MemoriesSubview> subview);
