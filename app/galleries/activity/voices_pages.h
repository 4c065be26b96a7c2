#pragma once
// The Speakers section's voice pages for the Activity gallery: the voice directory with its
// notices, its failed and empty states, and one voice's detail with its meeting history, each in
// a window of its own in the light and the dark appearance.

#include <QString>

// Writes the pages into `folder`; false when one could not be written.
bool saveGalleryVoicePages(const QString& folder);
