#pragma once
// The import and merge scenes, set up on a model that runs no helper: the import pane with its key
// and run cards, without the server's import routes, and on a pipeline Mac with the engine row
// (advise, a mode mismatch, an undo-all preview); the suggestions pane with both groups and a
// split, and without its route; a merged meeting's card with its undo preview and sources.

class ActivityWindow;

void galleryMergeImportKeys(ActivityWindow& window);
void galleryMergeImportRouteAbsent(ActivityWindow& window);
void galleryMergeImportPipeline(ActivityWindow& window);
void galleryMergeSuggestions(ActivityWindow& window);
void galleryMergeSuggestionsRouteAbsent(ActivityWindow& window);
void galleryMergeRecord(ActivityWindow& window);
