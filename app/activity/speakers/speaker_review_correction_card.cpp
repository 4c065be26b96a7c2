/*
 * Builds the inline card for one pending correction: a divider, then a filled body with the title,
 * the text lines and a button row. What the lines say and which buttons appear comes from the rule
 * functions; the code here turns those answers into widgets and connects the clicks to the review
 * state. The card doesn't follow the model, so a change in the correction or its progress needs a
 * newly built card.
 */
#include "activity/speakers/speaker_review_correction_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/speakers/speaker_review_regions.h"
#include "activity/speakers/speaker_review_rules.h"
#include "controller/controller_model.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_palette.h"

namespace {

// The card's body on the card colour of either appearance.
class SpeakerCorrectionCardBody final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), KivPalette::card.resolved(this));
    }
};

// Message and prose lines wrap, while the surfaces and similarity lines are monospaced labels made
// without the wrapping helper.
SessionsText* speakerCorrectionLine(const CorrectionCardLine& line, QWidget* parent) {
    using Style = CorrectionCardLine::Style;
    switch (line.style) {
    case Style::message: return speakerReviewWrapped(line.text, speakerReviewFont(11), sessionsSecondaryColor(), parent);
    case Style::surfaces:
    case Style::similarity:
        return new SessionsText(line.text, speakerReviewMonoFont(10), sessionsTertiaryColor(), parent);
    case Style::prose: return speakerReviewWrapped(line.text, speakerReviewFont(10.5), sessionsSecondaryColor(), parent);
    case Style::proseTertiary:
        return speakerReviewWrapped(line.text, speakerReviewFont(10.5), sessionsTertiaryColor(), parent);
    }
    return nullptr;
}

}  // namespace

QWidget* speakerCorrectionCard(ControllerModel& model, const PendingCorrection& correction, QWidget* parent) {
    SpeakerReviewState& review = model.speakerReview();
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("speakerCorrectionCard"));
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(sessionsDivider(holder));
    // The divider stays outside the body, so the card colour and the 14-point margins apply only
    // below it.
    auto* body = new SpeakerCorrectionCardBody(holder);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    auto* title = speakerReviewWrapped(correctionTitle(correction), speakerReviewFont(12, KivType::Weight::semibold),
                                       sessionsPrimaryColor(), body);
    title->setObjectName(QStringLiteral("speakerCorrectionTitle"));
    column->addWidget(title);
    for (const CorrectionCardLine& line : correctionCardLines(correction))
        column->addWidget(speakerCorrectionLine(line, body));

    // A correction being applied counts for this card only when it equals the one shown; a merge
    // in flight is passed on whichever correction is pending.
    const CorrectionCardButtons buttons =
        correctionCardButtons(correction, review.mergeInFlight.get(), review.applyingCorrection.get() == correction);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The first action is optional. Without it the row starts with the second button, which is
    // built in either case.
    if (buttons.first) {
        auto* first = new KivButton(buttons.firstTitle, KivPrimaryButtonStyle{}, body);
        first->setEnabled(buttons.firstEnabled);
        // Decided once from the action the button was built for, so the click does what its title
        // said at that time.
        const bool force = *buttons.first == CorrectionCardButtons::Action::applyAnyway;
        // The correction is copied because the click comes long after the caller's reference may
        // have ended. The review state is held by reference and must outlive the card.
        QObject::connect(first, &QAbstractButton::clicked, body, [&review, correction, force] {
            if (force)
                review.forceCorrection(correction);
            else
                review.confirmCorrection(correction);
        });
        row->addWidget(first);
    }
    auto* second = new KivButton(buttons.secondTitle, KivQuietButtonStyle{}, body);
    second->setEnabled(buttons.secondEnabled);
    QObject::connect(second, &QAbstractButton::clicked, body, [&review] { review.cancelCorrection(); });
    row->addWidget(second);
    if (buttons.spinner) {
        QProgressBar* progress = activityBusyBar(36, 4, body);
        progress->setObjectName(QStringLiteral("speakerCorrectionBusy"));
        row->addWidget(progress, 0, Qt::AlignVCenter);
    }
    // Takes up the spare width, so the buttons and the progress bar stay together at the left.
    row->addStretch(1);
    column->addLayout(row);
    outer->addWidget(body);
    return holder;
}
