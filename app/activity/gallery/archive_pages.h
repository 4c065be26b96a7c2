#pragma once
// The messages archive's gallery scenes, standalone in a window-sized frame on a model that runs
// no helper: the archived days, keyword hits under each state of the search-by-meaning section,
// related days alone, a day opened from a search with "Only matches", and a chat with its find
// bar and marks.

#include <QList>

#include "activity/gallery/learning_pages.h"

QList<LearningGalleryPage> galleryArchivePages();
