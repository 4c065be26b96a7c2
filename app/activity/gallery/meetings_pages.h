#pragma once
// The Meetings section's gallery scenes: a month of meetings under the unsaved-captures banner,
// and search results, set up on a model that runs no helper.

class ActivityWindow;

void galleryMeetingsMonth(ActivityWindow& window);
void galleryMeetingsSearch(ActivityWindow& window);
