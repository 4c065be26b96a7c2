#pragma once
// The messages archive's gallery scenes, standalone in a window-sized frame on a model that runs
// no helper: the archived days, keyword hits under each state of the search-by-meaning section,
// related days alone, a day opened from a search with "Only matches", and a chat with its find
// bar and marks.

#include <QList>

#include "galleries/activity/learning_pages.h"

QList<LearningGalleryPage> galleryArchivePages();

class ActivityWindow;

// The same archive in the window, through the Messages section's feature: the Archive tab with
// one hit under the offer to search by meaning, and an open chat found by a word of its own.
void galleryArchiveWindowTab(ActivityWindow& window);
void galleryArchiveWindowChat(ActivityWindow& window);
