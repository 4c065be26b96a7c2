#pragma once
// The Memories and Threads sections' gallery scenes, set up on a model that runs no helper: the
// threads with their counts, memory hits under the keyword-only caption, an unconnected library,
// an open record with its copy note, path and error, and the native pane's record list.

class ActivityWindow;

void galleryThreadsList(ActivityWindow& window);
void galleryMemoryHits(ActivityWindow& window);
void galleryMemoriesConnect(ActivityWindow& window);
void galleryMemoryDetail(ActivityWindow& window);
void galleryMemoriesPane(ActivityWindow& window);
