#pragma once
// The Sessions section's gallery scenes: the list, a search, an open session with its chat, the chat's gate
// and a scheduled job's facts, set up on a model that runs no helper.

#include <QList>

#include "models/pet/scheduled_job_run.h"

class ActivityWindow;

QList<ScheduledJobRun> gallerySessionJobRuns();
void gallerySessionsList(ActivityWindow& window);
void gallerySessionSearch(ActivityWindow& window);
void gallerySessionDetail(ActivityWindow& window);
// An open session whose "Open in platform" failed: the answer in the window's own alert.
void gallerySessionOpenFailed(ActivityWindow& window);
void gallerySessionGate(ActivityWindow& window);
void gallerySessionJob(ActivityWindow& window);
