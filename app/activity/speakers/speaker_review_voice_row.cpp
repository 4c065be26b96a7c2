/*
 * Draws one voice of a speaker review as a column of widgets and turns clicks into calls on the
 * controller model. refresh() gathers the model values the row depends on into a Look and compares
 * it with the one last drawn; rebuild() replaces the widgets when the two differ. The typed name
 * travels through a store shared with the pane: an edit is written there, then refresh() reads it
 * back to work out the suggestions and the new-name offer. Widgets listed in built_ last until the
 * next rebuild, while the name field is kept and put back into the column.
 */
#include "activity/speakers/speaker_review_voice_row.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "activity/activity_cells.h"
#include "activity/speakers/confidence_ramp.h"
#include "activity/speakers/speaker_review_regions.h"
#include "activity/speakers/speaker_review_rules.h"
#include "controller/controller_model.h"
#include "design/buttons/kiv_button.h"
#include "design/buttons/kiv_choice_group.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/fields/kiv_field.h"
#include "design/look/kiv_palette.h"

namespace {

using RowWeight = KivType::Weight;

// The quotes column with the thin bar along its leading edge.
class SpeakerQuoteColumn final : public QWidget {
public:
    SpeakerQuoteColumn(bool dimmed, QWidget* parent) : QWidget(parent), dimmed_(dimmed) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The bar is 2 pixels wide and buildQuotes() indents its lines by 9, which leaves 7 pixels
        // between bar and text. A voice rated unreliable gets the fainter 0.45.
        painter.fillRect(QRectF(0, 0, 2, height()), KivPalette::line.resolved(this, dimmed_ ? 0.45 : 1.0));
    }

private:
    bool dimmed_;
};

// Installs the layout on the holder, which must not have one yet. Margins start at zero instead of
// the style's defaults; SpeakerNameButton sets its own afterwards.
QHBoxLayout* speakerRowLine(QWidget* holder, int spacing) {
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

}  // namespace

SpeakerNameButton::SpeakerNameButton(const QString& name, const QString& note, bool busy, QWidget* parent)
    : KivAbstractButton(parent) {
    // The base button holds the name as its text, but paintEvent() draws no text: the label in the
    // layout shows it.
    setText(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    QHBoxLayout* row = speakerRowLine(this, 8);
    row->setContentsMargins(6, 3, 6, 3);
    auto* title = new SessionsText(name, speakerReviewFont(12), sessionsPrimaryColor(), this);
    // Without this the label would be the target of the mouse press; letting events through makes
    // the whole rectangle, text and bar included, act as one button.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(title, 1);
    if (busy) {
        QProgressBar* progress = activityBusyBar(28, 4, this);
        progress->setAttribute(Qt::WA_TransparentForMouseEvents);
        progress->setObjectName(QStringLiteral("speakerNameBusy"));
        row->addWidget(progress, 0, Qt::AlignVCenter);
    } else {
        auto* hint = new SessionsText(note, speakerReviewMonoFont(9.5), sessionsSecondaryColor(), this);
        hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(hint);
    }
}

void SpeakerNameButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KivPalette::card.resolved(this));
    // Applies to what this painter draws from here on. The labels are child widgets that paint
    // themselves, so a disabled button fades its card here and not its text.
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    painter.drawRoundedRect(QRectF(rect()), 5, 5);
    if (hasFocus()) kivPaintFocusRing(painter, QRectF(rect()), 5, this);
}

// The column has to exist before refresh() runs, because the first rebuild fills it. shown_ is
// still empty at that point and equals no look, so this first refresh() is sure to draw.
SpeakerReviewVoiceRow::SpeakerReviewVoiceRow(ControllerModel& model, ReviewVoice voice,
                                             std::shared_ptr<SpeakerTypedNames> typedNames, QWidget* parent)
    : QWidget(parent), model_(model), voice_(std::move(voice)), typedNames_(std::move(typedNames)) {
    setObjectName(QStringLiteral("speakerVoiceRow"));
    setAccessibleName(voice_.label);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(16, 9, 16, 9);
    column_->setSpacing(7);
    refresh();
}

// A label with no entry yields an empty string, and reading it adds no entry to the store.
QString SpeakerReviewVoiceRow::typed() const { return typedNames_->value(voice_.label); }

// isVisibleTo(this) asks whether the frame would show if the row did, so the answer holds even
// before the row is on screen. The frame outlives the naming, so the pointer alone would not tell.
QLineEdit* SpeakerReviewVoiceRow::nameField() const {
    return nameFrame_ && nameFrame_->isVisibleTo(this) ? nameEdit_ : nullptr;
}

// Collects the model values that the drawing uses, so comparing two looks tells whether to redraw.
// A further value read by a build method belongs in here too, or a change to it alone would not
// redraw the row. With no review open, reviewMutable keeps its default of true and share stays
// empty.
SpeakerReviewVoiceRow::Look SpeakerReviewVoiceRow::currentLook() const {
    const SpeakerReviewState& review = model_.speakerReview();
    VoiceState& voices = model_.voices();
    Look look;
    if (const std::optional<SpeakerReview>& open = review.openReview.get()) {
        look.reviewMutable = open->isMutable;
        look.share = open->shareOfIdentified(voice_);
    }
    look.namingVoice = review.namingVoice.get();
    look.scope = review.correctionScope.get();
    look.mergeInFlight = review.mergeInFlight.get();
    const QList<VoiceProfileOption> profiles = voices.voiceProfiles();
    look.matches = speakerNameMatches(typed(), voice_.label, profiles);
    look.newName = speakerTypedNewName(typed(), voice_.label, profiles);
    // One flag per phrase, in the phrases' order, because buildQuotes() looks them up by index:
    // the flag at index 2 decides whether the third quote gets a play button.
    for (const SpeakerPhrase& phrase : voice_.phrases) look.playable.append(voices.canPlay(phrase));
    look.playingVoice = voices.playingVoice.get();
    const std::optional<PlaybackNote>& note = voices.playbackNote.get();
    // The note belongs to the voice it names, and playback of any line, even another voice's,
    // hides it.
    if (note && note->voice == voice_.label && !look.playingVoice) look.note = note->text;
    return look;
}

// An unchanged look leaves the widgets alone: typing a letter that alters neither the matches nor
// the new-name offer, for instance, rebuilds nothing.
void SpeakerReviewVoiceRow::refresh() {
    const Look look = currentLook();
    if (shown_ == look) return;
    rebuild(look);
    shown_ = look;
}

void SpeakerReviewVoiceRow::rebuild(const Look& look) {
    // A rebuild can run inside a click on one of these very widgets, as with Cancel, so they are
    // deleted once control is back in the event loop. They are hidden until then, since leaving
    // the layout does not take a widget off the screen.
    for (QWidget* widget : built_) {
        column_->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
    built_.clear();
    // Taken out of the layout but not hidden, so that typing into it keeps its focus.
    if (nameFrame_) column_->removeWidget(nameFrame_);
    // Whatever goes into the column must also go into built_, or the next rebuild would leave it
    // standing beside its replacement.
    const auto add = [this](QWidget* widget) {
        column_->addWidget(widget);
        built_.append(widget);
    };
    add(buildHeader(look));
    add(buildQuotes(look));
    if (const std::optional<QString> warning = speakerSwapWarning(voice_))
        add(speakerReviewWrapped(*warning, speakerReviewFont(11), sessionsSecondaryColor(), this));
    if (const std::optional<QString> closest = speakerClosestMatch(voice_)) {
        auto* block = new QWidget(this);
        auto* lines = new QVBoxLayout(block);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addWidget(speakerReviewWrapped(*closest, speakerReviewFont(11), sessionsSecondaryColor(), block));
        for (const QString& blocker : voice_.assertionBlockers)
            lines->addWidget(speakerReviewWrapped(QStringLiteral("· ") + blocker, speakerReviewFont(10.5),
                                                  sessionsTertiaryColor(), block));
        add(block);
    }
    if (look.note) add(speakerReviewWrapped(*look.note, speakerReviewFont(10.5), sessionsTertiaryColor(), this));
    switch (speakerRowControls(voice_, look.reviewMutable, look.namingVoice)) {
    case SpeakerRowControls::readOnly: {
        auto* lock = new QWidget(this);
        QHBoxLayout* row = speakerRowLine(lock, 5);
        row->addWidget(new KivSymbolView(QStringLiteral("lock"), 10, lock), 0, Qt::AlignVCenter);
        row->addWidget(new SessionsText(speakerReadOnlyNote, speakerReviewFont(10.5), sessionsSecondaryColor(), lock), 1);
        add(lock);
        break;
    }
    case SpeakerRowControls::idle:
        if (voice_.isNameAssignment())
            add(speakerReviewWrapped(speakerNeverNamedText, speakerReviewFont(11), sessionsTertiaryColor(), this));
        addIdleControls(look);
        break;
    // Returns instead of breaking, because the line after the switch hides the name field that
    // this case has just shown.
    case SpeakerRowControls::naming: addNamingControls(look); return;
    case SpeakerRowControls::none: break;
    }
    if (nameFrame_) nameFrame_->hide();
}

QWidget* SpeakerReviewVoiceRow::buildHeader(const Look& look) {
    auto* header = new QWidget(this);
    QHBoxLayout* row = speakerRowLine(header, 8);
    row->addWidget(new SessionsText(voice_.displayName(), speakerReviewFont(13, RowWeight::semibold),
                                    voice_.nameAsserted ? sessionsPrimaryColor() : sessionsSecondaryColor(), header),
                   0, Qt::AlignBaseline);
    if (voice_.isOwner) {
        const SessionsTextColor fill = [](const QWidget* widget) { return KivPalette::green.resolved(widget, 0.18); };
        row->addWidget(new SessionsCapsule(QStringLiteral("you"), speakerReviewMonoFont(9), sessionsPrimaryColor(), fill,
                                           QMargins(5, 1, 5, 1), header),
                       0, Qt::AlignVCenter);
    }
    // Takes up the free width, so the name stays at the left and the count, time, share and gauge
    // sit at the right edge.
    row->addStretch(1);
    row->addWidget(new SessionsText(speakerSegmentCount(voice_), speakerReviewMonoFont(10), sessionsSecondaryColor(),
                                    header));
    // speakingMs is optional and is dereferenced without a check of its own, so this condition
    // must hold only when it has a value. The share sits in the same branch: a row without a
    // speaking time shows no percentage either.
    if (speakerShowsSpeakingTime(voice_)) {
        row->addWidget(new SessionsText(speakerSpeakingTime(*voice_.speakingMs), speakerReviewMonoFont(10),
                                        sessionsSecondaryColor(), header));
        if (look.share)
            row->addWidget(new SessionsText(speakerSharePercent(*look.share),
                                            speakerReviewMonoFont(10, RowWeight::medium), sessionsPrimaryColor(), header));
    }
    row->addWidget(new ConfidenceRamp(voice_.meanSimilarity, voice_.reliability == ReviewVoice::Reliability::unreliable,
                                      header),
                   0, Qt::AlignVCenter);
    return header;
}

QWidget* SpeakerReviewVoiceRow::buildQuotes(const Look& look) {
    if (voice_.phrases.isEmpty())
        return speakerReviewWrapped(speakerNoQuoteText, speakerReviewFont(11), sessionsTertiaryColor(), this);
    auto* quotes = new SpeakerQuoteColumn(voice_.reliability == ReviewVoice::Reliability::unreliable, this);
    quotes->setObjectName(QStringLiteral("speakerQuotes"));
    auto* lines = new QVBoxLayout(quotes);
    lines->setContentsMargins(9, 0, 0, 0);
    lines->setSpacing(4);
    for (qsizetype index = 0; index < voice_.phrases.size(); ++index) {
        const SpeakerPhrase& phrase = voice_.phrases.at(index);
        auto* line = new QWidget(quotes);
        QHBoxLayout* row = speakerRowLine(line, 8);
        // value() gives false for an index past the end, so a phrase without a flag gets no
        // button.
        if (look.playable.value(index)) {
            // playingVoice is compared with a key made from the label and the phrase, so it marks
            // a single line and not the whole voice. While nothing plays it is empty and equals no
            // key.
            const bool playing = look.playingVoice == speakerPhraseKey(voice_.label, phrase);
            auto* play = new KivButton(QString(), KivIconButtonStyle{14, false}, line);
            play->setSymbol(playing ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"));
            play->setToolTip(QStringLiteral("Hear this line"));
            play->setAccessibleName(QStringLiteral("Hear this line"));
            // The lambda holds its own copy of the phrase. A click makes the same call whether the
            // button shows play or stop.
            connect(play, &QAbstractButton::clicked, this, [this, phrase] {
                model_.voices().playPhrase(phrase, voice_.label);
            });
            // Top alignment, here and for the stamp, keeps both beside the first line when a long
            // quote wraps.
            row->addWidget(play, 0, Qt::AlignTop);
        }
        row->addWidget(speakerReviewWrapped(speakerPhraseQuote(phrase), speakerReviewFont(11.5), sessionsPrimaryColor(),
                                            line),
                       1);
        row->addSpacing(4);
        row->addWidget(new SessionsText(phrase.stamp(), speakerReviewMonoFont(9.5), sessionsTertiaryColor(), line), 0,
                       Qt::AlignTop);
        lines->addWidget(line);
    }
    return quotes;
}

// These buttons change the model and do not refresh the row themselves, so the outcome shows at
// the next refresh(). namingVoice is one value for the whole review, so starting to name this
// voice replaces any other that was being named.
void SpeakerReviewVoiceRow::addIdleControls(const Look& look) {
    auto* buttons = new QWidget(this);
    QHBoxLayout* row = speakerRowLine(buttons, 10);
    auto* first = new KivButton(speakerFirstNamingTitle(voice_), KivQuietButtonStyle{}, buttons);
    connect(first, &QAbstractButton::clicked, this, [this] { model_.speakerReview().namingVoice.set(voice_.label); });
    row->addWidget(first);
    if (voice_.canConfirmCandidate()) {
        auto* confirm = new KivButton(speakerConfirmTitle(voice_), KivQuietButtonStyle{}, buttons);
        // Confirming and removing wait while a correction is in flight. The first button stays
        // enabled, as it merely opens the naming controls.
        confirm->setEnabled(!look.mergeInFlight);
        connect(confirm, &QAbstractButton::clicked, this, [this] { model_.speakerReview().confirmVoice(voice_.label); });
        row->addWidget(confirm);
    }
    if (voice_.canDeattribute()) {
        auto* remove = new KivButton(QStringLiteral("Not in this meeting"), KivQuietButtonStyle{}, buttons);
        remove->setEnabled(!look.mergeInFlight);
        connect(remove, &QAbstractButton::clicked, this,
                [this] { model_.speakerReview().previewDeattribution(voice_.label); });
        row->addWidget(remove);
    }
    row->addStretch(1);
    column_->addWidget(buttons);
    built_.append(buttons);
}

// A choice's index is its position in allCases, both for marking the current scope and for turning
// a pick back into a scope, so the buttons must be added in that order. If the scope is the second
// entry, find() minus begin() gives 1, and picking index 1 sets allCases[1].
QWidget* SpeakerReviewVoiceRow::buildScopePicker(const Look& look) {
    auto* picker = new KivChoiceGroup(QStringLiteral("Correction scope"), 0, this);
    for (CorrectionScope scope : correction_scope::allCases) {
        auto* button = new QPushButton(correction_scope::label(scope));
        button->setFont(speakerReviewFont(11));
        button->setObjectName(correction_scope::rawValue(scope));
        picker->addChoice(button);
    }
    picker->setChosen(int(std::find(std::begin(correction_scope::allCases), std::end(correction_scope::allCases), look.scope) -
                          std::begin(correction_scope::allCases)));
    picker->row()->addStretch(1);
    // Connected after setChosen(), so marking the initial choice cannot write to the model.
    connect(picker, &KivChoiceGroup::picked, this, [this](int index) {
        model_.speakerReview().correctionScope.set(correction_scope::allCases[index]);
    });
    return picker;
}

// Builds the name field once and reuses it, because a new field on each change of the suggestions
// would interrupt the typing. Everything below the field is built afresh.
void SpeakerReviewVoiceRow::addNamingControls(const Look& look) {
    if (!nameFrame_) {
        nameEdit_ = new QLineEdit;
        nameEdit_->setPlaceholderText(QStringLiteral("Type a name"));
        nameEdit_->setAccessibleName(QStringLiteral("Type a name"));
        nameEdit_->setText(typed());
        nameFrame_ = kivField(nameEdit_);
        nameFrame_->setParent(this);
        nameEdit_->setFont(speakerReviewFont(12));
        // textEdited fires for the user's typing and not for setText(), so copying the store into
        // the field does not lead back here. The store is written before refresh(), because
        // currentLook() reads the name from it.
        connect(nameEdit_, &QLineEdit::textEdited, this, [this](const QString& text) {
            (*typedNames_)[voice_.label] = text;
            refresh();
        });
    }
    // The store is the truth: "Cancel" elsewhere may have emptied it while the field was hidden.
    if (nameEdit_->text() != typed()) nameEdit_->setText(typed());
    // Not recorded in built_, or the next rebuild would delete the field while it is in use.
    column_->addWidget(nameFrame_);
    nameFrame_->show();
    const auto add = [this](QWidget* widget) {
        column_->addWidget(widget);
        built_.append(widget);
    };
    add(buildScopePicker(look));
    add(speakerReviewWrapped(correction_scope::detail(look.scope), speakerReviewFont(10.5), sessionsTertiaryColor(), this));
    const bool isNameAssignment = voice_.isNameAssignment();
    for (const VoiceProfileOption& profile : look.matches) {
        // While a correction runs, each suggestion is disabled and shows a progress bar in place
        // of its sample count.
        auto* suggestion = new SpeakerNameButton(profile.name, speakerSampleCount(profile), look.mergeInFlight, this);
        suggestion->setEnabled(!look.mergeInFlight);
        // Copied because the profile belongs to a look that is local to refresh() and gone by the
        // time of a click. The scope is read from the model on the click instead, so the latest
        // choice counts.
        const QString name = profile.name;
        connect(suggestion, &QAbstractButton::clicked, this, [this, name, isNameAssignment] {
            SpeakerReviewState& review = model_.speakerReview();
            review.previewRename(voice_.label, name, review.correctionScope.get(), isNameAssignment);
        });
        add(suggestion);
    }
    if (look.newName) {
        // Not shown as busy even while a correction runs: it keeps its note and is just disabled.
        auto* fresh = new SpeakerNameButton(speakerNewNameTitle(*look.newName), QStringLiteral("new name"), false, this);
        fresh->setEnabled(!look.mergeInFlight);
        const QString name = *look.newName;
        connect(fresh, &QAbstractButton::clicked, this, [this, name, isNameAssignment] {
            SpeakerReviewState& review = model_.speakerReview();
            review.previewRename(voice_.label, name, review.correctionScope.get(), isNameAssignment);
        });
        add(fresh);
    }
    auto* cancel = new KivButton(QStringLiteral("Cancel"), KivTextButtonStyle{}, this);
    // Both the naming state and the typed text are cleared before refresh(), so the row leaves
    // naming and the next naming starts with an empty field.
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        model_.speakerReview().namingVoice.set(std::nullopt);
        typedNames_->remove(voice_.label);
        refresh();
    });
    // The stretch in this row keeps Cancel at the left instead of letting it span the column.
    auto* cancelRow = new QWidget(this);
    QHBoxLayout* row = speakerRowLine(cancelRow, 0);
    row->addWidget(cancel);
    row->addStretch(1);
    add(cancelRow);
}
