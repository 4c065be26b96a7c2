#pragma once
// The Messages section's gallery scenes (the Recent side), set up on a model that runs no helper:
// today's turns with ROUTINE and TASK rows under a search that shows the crossing strip, a turn's
// detail whose tiles stand in each thumbnail state, and an opened image. Their times read
// `galleryMeetingsClock`.

class ActivityWindow;

void galleryMessagesRecent(ActivityWindow& window);
void galleryMessagesDetail(ActivityWindow& window);
void galleryMessagesMedia(ActivityWindow& window);
