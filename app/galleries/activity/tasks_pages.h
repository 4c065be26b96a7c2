#pragma once
// The Tasks section's gallery scenes, set up on a model that runs no helper: rows with tags and
// the missed and failed marks under the stats, a gate in the status line with a capture running,
// the loading, error and empty states, the detail sheet without a finish line and for a done
// task, and the schedule popover.

class ActivityWindow;

void galleryTasksList(ActivityWindow& window);
void galleryTasksGateCapture(ActivityWindow& window);
void galleryTasksLoading(ActivityWindow& window);
void galleryTasksError(ActivityWindow& window);
void galleryTasksEmpty(ActivityWindow& window);
void galleryTasksSheetNoFinishLine(ActivityWindow& window);
void galleryTasksSheetDone(ActivityWindow& window);
void galleryTasksPopover(ActivityWindow& window);
