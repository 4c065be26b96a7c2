#pragma once
// The speaker review pane's drawn regions that hold no state: the speaking timeline or its version
// note, the "No one was identified" note, the write-up section, the error state with "Try again"
// and the error banner with "Dismiss". Each is built from values the pane reads off the model.

#include <QString>
#include <functional>

#include "activity/sessions/sessions_widgets.h"
#include "activity/speakers/speaker_review_rules.h"
#include "activity/speakers/turn_ribbon.h"
#include "design/look/kiv_type.h"

class QWidget;

// The review's texts use the body face at the given size (the monospaced face where asked).
QFont speakerReviewFont(double size, KivType::Weight weight = KivType::Weight::regular);
QFont speakerReviewMonoFont(double size, KivType::Weight weight = KivType::Weight::regular);
SessionsTextColor speakerReviewOrange();
// A text that wraps onto as many lines as it needs.
SessionsText* speakerReviewWrapped(const QString& text, const QFont& font, SessionsTextColor color, QWidget* parent);

// The caption and the ribbon, the version note, or null when the review shows neither.
QWidget* speakerTimelineRegionView(const SpeakerReview& review, HoveredSpanBinding hovered, QWidget* parent);
// Null for an attributed review.
QWidget* speakerUnidentifiedNoteView(const SpeakerReview& review, QWidget* parent);
// Its divider and content, or null when the section shows nothing at all.
QWidget* speakerWriteUpView(const SpeakerWriteUp& writeUp, QWidget* parent);
QWidget* speakerReviewErrorState(const QString& error, std::function<void()> onTryAgain, QWidget* parent);
// The divider and the amber strip.
QWidget* speakerReviewErrorBanner(const QString& error, std::function<void()> onDismiss, QWidget* parent);
