/*
 * Shows the open speaker review as three stacked blocks: header, main content and footer. For each
 * block a look function collects the values it draws, a follower compares that look when the model
 * changes, and a build function makes a new block only when the look differs. The voice rows and
 * the shortcut are refreshed in place instead. Names typed into the rows live in a store shared
 * with the pane, so they outlast a rebuild of the content. Moving on to the next unnamed meeting
 * is queued, since it may remove the pane itself.
 */
#include "activity/speakers/speaker_review_pane.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "activity/activity_cells.h"
#include "activity/activity_window_host.h"
#include "activity/speakers/speaker_review_correction_card.h"
#include "activity/speakers/speaker_review_regions.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "design/buttons/kiv_button.h"
#include "design/layout/kiv_block_swap.h"
#include "design/look/kiv_palette.h"

namespace {

SessionsTextColor speakerFigureColor(SpeakerReviewFigure::Tone tone) {
    switch (tone) {
    case SpeakerReviewFigure::Tone::secondary: return sessionsSecondaryColor();
    case SpeakerReviewFigure::Tone::orange: return speakerReviewOrange();
    case SpeakerReviewFigure::Tone::green:
        return [](const QWidget* widget) { return KivPalette::green.resolved(widget); };
    case SpeakerReviewFigure::Tone::amber:
        return [](const QWidget* widget) { return KivPalette::amber.resolved(widget); };
    }
    // Only a tone without a case above gets here, and it falls back to the secondary colour.
    return sessionsSecondaryColor();
}

// The content and footer followers both derive their regions here from the current state, so the
// two blocks agree on what is loading, failed or pending.
SpeakerReviewRegions speakerPaneRegions(ControllerModel& model) {
    const SpeakerReviewState& review = model.speakerReview();
    return speakerReviewRegions(review.reviewLoading.get(), review.openReview->has_value(),
                                model.reviewInbox().reviewError->has_value(), review.pendingCorrection->has_value());
}

}  // namespace

SpeakerReviewPane::SpeakerReviewPane(ControllerModel& model, ActivityWindowHost& host, QWidget* parent)
    : QWidget(parent), model_(model), host_(host) {
    setObjectName(QStringLiteral("speakerReviewPane"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    nextShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketRight), this);
    // Window context lets the shortcut work wherever the focus is in this window, not just inside
    // the pane.
    nextShortcut_->setContext(Qt::WindowShortcut);
    connect(nextShortcut_, &QShortcut::activated, this, [this] { openNextUnnamed(); });
    // The header, content and footer are each built again only when their look changed; the
    // shortcut and the voice rows update in place.
    const std::initializer_list<ModelState*> drawnFrom{&model.speakerReview(), &model.reviewInbox(), &model.core(),
                                                       &model.voices()};
    // The numbers passed to replaceBlock are each block's position in the column and its stretch.
    // Header 0, content 1 and footer 2 must match the order on screen, and only the content has a
    // stretch of 1, so it takes the spare height.
    followers_ = {
        new ModelFollower(this, drawnFrom, [this] { return headerLook(); },
                          [this] { replaceBlock(header_, buildHeader(headerLook()), 0, 0); }),
        new ModelFollower(this, drawnFrom, [this] { return contentLook(speakerPaneRegions(model_)); },
                          [this] { replaceBlock(content_, buildContent(contentLook(speakerPaneRegions(model_))), 1, 1); }),
        new ModelFollower(this, drawnFrom, [this] { return footerLook(speakerPaneRegions(model_)); },
                          [this] { replaceBlock(footer_, buildFooter(footerLook(speakerPaneRegions(model_))), 2, 0); }),
    };
    // This follower has no look to compare, as refreshing rows and setting the shortcut replaces
    // no widget.
    new ModelFollower(this, drawnFrom, [this] { followInPlace(); });
    followInPlace();
}

// Searches from the session selected in the window state, not from the loaded review, so the
// answer is already right while the review is still loading. Without a selection there is no next
// meeting.
std::optional<QString> SpeakerReviewPane::nextUnnamed() const {
    const std::optional<QString>& selected = host_.windowState().selectedSpeakerSessionID;
    if (!selected) return std::nullopt;
    if (const std::optional<ReviewableMeeting> next = model_.reviewInbox().nextUnnamedMeeting(*selected))
        return next->sessionId;
    return std::nullopt;
}

void SpeakerReviewPane::openNextUnnamed() {
    // Looked up again at the click, because the button may have been built before the inbox
    // changed.
    const std::optional<QString> next = nextUnnamed();
    if (!next) return;
    // The move redraws the window, which may replace this pane: it runs after the click returns.
    ActivityWindowHost* host = &host_;
    const QString sessionId = *next;
    // The application object is the context instead of this pane, so the queued move still runs if
    // the pane is gone by then. For the same reason the lambda takes the host pointer and a copy
    // of the id, and not `this`.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [host, sessionId] { host->runTransition(activityOpenNextUnnamedReview(host->windowState(), sessionId)); },
        Qt::QueuedConnection);
}

KivButton* SpeakerReviewPane::headerButton(const QString& title) const {
    // Matches by prefix, as the full-copy title is made from a character count and its ending can
    // vary. The first match wins.
    for (KivButton* button : headerButtons_)
        if (button->text().startsWith(title)) return button;
    return nullptr;
}

SpeakerReviewPane::HeaderLook SpeakerReviewPane::headerLook() const {
    const SpeakerReviewState& review = model_.speakerReview();
    HeaderLook look;
    look.title = speakerReviewTitle(review.openReview.get());
    look.figures = speakerReviewFigures(review.openReview.get(), model_.core().copyNote.get());
    look.copyButtons = speakerReviewShowsCopyButtons(review.openContent.get());
    // Dereferences the open content, so speakerReviewShowsCopyButtons may return true only when
    // there is content. The count is left at its default otherwise, and then doesn't affect the
    // comparison.
    if (look.copyButtons) look.fullChars = review.openContent.get()->fullChars;
    look.nextAvailable = nextUnnamed().has_value();
    return look;
}

SpeakerReviewPane::ContentLook SpeakerReviewPane::contentLook(const SpeakerReviewRegions& regions) const {
    const SpeakerReviewState& review = model_.speakerReview();
    ContentLook look;
    look.main = regions.main;
    // Only the fields of the region on show are filled. A changed error text, for example, doesn't
    // rebuild a visible review, which would cost the user focus and hover for nothing.
    if (look.main == SpeakerReviewRegions::Main::review) {
        look.review = review.openReview.get();
        look.writeUp = speakerWriteUp(review.openContent.get(), review.contentUnavailable.get());
    }
    if (look.main == SpeakerReviewRegions::Main::error)
        look.error = model_.reviewInbox().reviewError->value_or(QString());
    return look;
}

SpeakerReviewPane::FooterLook SpeakerReviewPane::footerLook(const SpeakerReviewRegions& regions) const {
    const SpeakerReviewState& review = model_.speakerReview();
    FooterLook look;
    if (regions.banner)
        if (const std::optional<QString> error = model_.reviewInbox().reviewError.get())
            look.banner = *error;
    // The progress flags are read only while the card shows. When a merge starts, the look differs
    // and the card is built again with its new button states.
    if (regions.correctionCard) {
        look.correction = review.pendingCorrection.get();
        look.mergeInFlight = review.mergeInFlight.get();
        look.applying = review.applyingCorrection.get();
    }
    return look;
}

// Runs the three block followers before the in-place step, so rows_ already holds the rows of the
// current content when they are refreshed.
void SpeakerReviewPane::render() {
    for (ModelFollower* follower : followers_) follower->follow();
    followInPlace();
}

void SpeakerReviewPane::followInPlace() {
    // Disabling the shortcut matches the disabled header button, and openNextUnnamed checks once
    // more for itself.
    nextShortcut_->setEnabled(nextUnnamed().has_value());
    for (SpeakerReviewVoiceRow* row : rows_) row->refresh();
}

// `made` is built before this call, so the old block is still in the column during the build. The
// slot is reassigned only after the swap has used the old pointer.
void SpeakerReviewPane::replaceBlock(QWidget*& slot, QWidget* made, int index, int stretch) {
    kivSwapBlock(column_, slot, made, index, stretch);
    slot = made;
}

QWidget* SpeakerReviewPane::buildHeader(const HeaderLook& look) {
    // These pointers belong to the header about to be replaced, so they are dropped before new
    // buttons are added.
    headerButtons_.clear();
    auto* wrap = new QWidget(this);
    auto* outer = new QVBoxLayout(wrap);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* header = new QWidget(wrap);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(8);

    auto* block = new QWidget(header);
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto* title = speakerReviewWrapped(look.title, speakerReviewFont(15, KivType::Weight::semibold),
                                       sessionsPrimaryColor(), block);
    title->setObjectName(QStringLiteral("speakerReviewTitle"));
    lines->addWidget(title);
    for (const SpeakerReviewFigure& figure : look.figures)
        lines->addWidget(speakerReviewWrapped(figure.text, speakerReviewMonoFont(10.5), speakerFigureColor(figure.tone),
                                              block));
    row->addWidget(block, 1, Qt::AlignTop);

    // Records each button for headerButton as well as placing it, so a button added to the row
    // directly would not be found there.
    const auto addButton = [&](KivButton* button) {
        headerButtons_.append(button);
        row->addWidget(button, 0, Qt::AlignTop);
    };
    if (look.copyButtons) {
        auto* summary = new KivButton(QStringLiteral("Summary"), KivTextButtonStyle{}, header);
        summary->setSymbol(QStringLiteral("doc.on.doc"));
        summary->setToolTip(QStringLiteral("Copy the meeting without the transcript"));
        connect(summary, &QAbstractButton::clicked, this, [this] { model_.speakerReview().copyMeeting(false); });
        addButton(summary);
        auto* full = new KivButton(speakerReviewFullCopyTitle(look.fullChars), KivTextButtonStyle{}, header);
        full->setSymbol(QStringLiteral("doc.on.doc.fill"));
        full->setToolTip(QStringLiteral("Copy the meeting including the full transcript"));
        connect(full, &QAbstractButton::clicked, this, [this] { model_.speakerReview().copyMeeting(true); });
        addButton(full);
    }
    auto* next = new KivButton(QStringLiteral("Next to name"), KivTextButtonStyle{}, header);
    next->setSymbol(QStringLiteral("chevron.right"));
    next->setEnabled(look.nextAvailable);
    next->setToolTip(speakerReviewNextHelp(look.nextAvailable));
    connect(next, &QAbstractButton::clicked, this, [this] { openNextUnnamed(); });
    addButton(next);

    outer->addWidget(header);
    outer->addWidget(sessionsDivider(wrap));
    return wrap;
}

QWidget* SpeakerReviewPane::buildContent(const ContentLook& look) {
    // The old rows go with the old content. Clearing the list and the scroller first means the
    // loading, error and empty views leave nothing behind for followInPlace to refresh.
    rows_.clear();
    scroller_ = nullptr;
    switch (look.main) {
    case SpeakerReviewRegions::Main::loading: return activityCenteredProgress(speakerReviewLoadingCaption, this);
    case SpeakerReviewRegions::Main::error:
        return speakerReviewErrorState(look.error, [this] { model_.speakerReview().retryOpenReview(); }, this);
    case SpeakerReviewRegions::Main::nothing: return new QWidget(this);
    case SpeakerReviewRegions::Main::review: break;
    }
    // The dereference relies on contentLook, which fills `review` exactly when the main region is
    // the review.
    return buildReview(*look.review, look.writeUp);
}

// Drops typed names that no longer fit the review. Another session clears them all; within one
// session only labels that still exist survive. With names typed for A and C and a reload that
// returns A and B, A is kept and C is erased.
void SpeakerReviewPane::keepTypedNamesOf(const SpeakerReview& review) {
    if (typedSession_ != review.sessionId) typedNames_->clear();
    typedSession_ = review.sessionId;
    QStringList labels;
    for (const ReviewVoice& voice : review.voices) labels.append(voice.label);
    // erase returns the following entry, so the loop advances in one branch or the other and
    // doesn't use an erased iterator.
    for (auto entry = typedNames_->begin(); entry != typedNames_->end();)
        entry = labels.contains(entry.key()) ? std::next(entry) : typedNames_->erase(entry);
}

QWidget* SpeakerReviewPane::buildReview(const SpeakerReview& review, const SpeakerWriteUp& writeUp) {
    // Must come before the rows are made, as they receive the same store and would otherwise start
    // with names from another review.
    keepTypedNamesOf(review);
    // Created without a parent, since sessionsScroll receives the page once it is filled.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("speakerReviewContent"));
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The hovered span is kept in the pane, outside the page, so a timeline in a rebuilt page
    // reads the same value.
    const HoveredSpanBinding hovered{[this] { return hoveredSpan_; },
                                     [this](std::optional<SpeakerTimelineSpan> span) { hoveredSpan_ = span; }};
    // The timeline, the note and the write-up are each optional: a null result adds nothing to the
    // stack.
    if (QWidget* timeline = speakerTimelineRegionView(review, hovered, page)) stack->addWidget(timeline);
    if (QWidget* note = speakerUnidentifiedNoteView(review, page)) stack->addWidget(note);
    stack->addWidget(sessionsDivider(page));
    const QList<ReviewVoice> voices = review.voicesForReview();
    for (qsizetype index = 0; index < voices.size(); ++index) {
        auto* row = new SpeakerReviewVoiceRow(model_, voices.at(index), typedNames_, page);
        rows_.append(row);
        stack->addWidget(row);
        if (speakerVoiceDividerAfter(index, voices.size())) stack->addWidget(sessionsDivider(page));
    }
    if (QWidget* section = speakerWriteUpView(writeUp, page)) stack->addWidget(section);
    // Keeps a short review at the top instead of spreading its rows over the height of the
    // scroller.
    stack->addStretch(1);
    scroller_ = sessionsScroll(page, this);
    return scroller_;
}

QWidget* SpeakerReviewPane::buildFooter(const FooterLook& look) {
    auto* footer = new QWidget(this);
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // With both present, the banner stands above the card. Dismissing it clears the inbox's error,
    // which changes the footer's look and leads to a footer without the banner.
    if (look.banner)
        column->addWidget(speakerReviewErrorBanner(
            *look.banner, [this] { model_.reviewInbox().reviewError.set(std::nullopt); }, footer));
    if (look.correction) column->addWidget(speakerCorrectionCard(model_, *look.correction, footer));
    // With neither part the footer is still built but hidden, so the block keeps its slot in the
    // column and takes no room.
    footer->setVisible(look.banner || look.correction);
    return footer;
}
