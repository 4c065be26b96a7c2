#pragma once
// The held-voice gallery scenes, set up on a model that runs no helper: the "Samples to review"
// card with its groups, loose samples and an open naming form with its hint, a discard waiting for
// confirmation, and the held-naming overlay's three sheets (a review asking for both
// acknowledgements, an applied result, a partial undo, and the naming history). The review's
// expiry line reads the model's clock, so these windows run on `galleryMeetingsClock`.

class ActivityWindow;

void galleryHeldCard(ActivityWindow& window);
void galleryHeldDiscard(ActivityWindow& window);
void galleryHeldReview(ActivityWindow& window);
void galleryHeldResultApplied(ActivityWindow& window);
void galleryHeldResultUndonePartial(ActivityWindow& window);
void galleryHeldHistory(ActivityWindow& window);
