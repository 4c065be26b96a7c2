#pragma once
// The Meetings section's gallery scenes, set up on a model that runs no helper: a month with its
// dots, a day chosen, the unsaved-captures banner over the month, search results and an open
// meeting. Their text depends on today, so their models read `galleryMeetingsClock`.

class ActivityWindow;
class Clock;

// Tuesday 18 March 2025, 10:00 UTC, whenever the gallery runs.
const Clock& galleryMeetingsClock();

void galleryMeetingsMonth(ActivityWindow& window);
void galleryMeetingsDay(ActivityWindow& window);
void galleryMeetingsBanner(ActivityWindow& window);
void galleryMeetingsSearch(ActivityWindow& window);
void galleryMeetingsDetail(ActivityWindow& window);
