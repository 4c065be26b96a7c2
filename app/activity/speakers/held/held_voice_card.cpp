/*
 * Draws one card from the held-voice state and replaces its whole body on each change instead of
 * patching widgets. The constructor builds a fixed frame once; a follower on the held-voice and
 * playback models calls render(), and the context handed to child widgets carries a callback to
 * scheduleRender(). render() first clears stale window state, then buildBody() copies the model
 * into plain facts and lets the held_voice rules pick the naming line, the notice and the main
 * content. Since the body is disposable, whatever must outlive a redraw belongs in the models, the
 * window state or the card itself.
 */
#include "activity/speakers/held/held_voice_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "activity/activity_window_host.h"
#include "activity/speakers/held/held_group_rows.h"
#include "activity/speakers/held/held_listen_strip.h"
#include "activity/speakers/held/held_naming_status_bar.h"
#include "activity/speakers/held/held_voice_rules.h"
#include "controller/controller_model.h"
#include "controller/voices/held_voice_state.h"
#include "controller/core/model_follower.h"
#include "design/layout/kiv_block_swap.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/look/kiv_type.h"

using namespace held_voice;

namespace {

// Takes one snapshot of the model, so that the rules stay free of widgets and model types and
// every choice in a single draw rests on the same values. Only the number of sessions is copied;
// the rows read the sessions themselves from the model.
SectionFacts heldCardFacts(HeldVoiceState& held) {
    SectionFacts facts;
    facts.heldGroupsState = held.heldGroupsState.get();
    facts.heldGroupsError = held.heldGroupsError.get();
    facts.heldGroupsSamples = held.heldGroupsSamples.get();
    facts.heldGroupsEmbedded = held.heldGroupsEmbedded.get();
    facts.heldGroupsSpeakerModel = held.heldGroupsSpeakerModel.get();
    facts.heldNamingAvailable = held.heldNamingAvailable.get();
    facts.extAudioSessions = held.extAudioSessions->size();
    facts.extAudioLoading = held.extAudioLoading.get();
    facts.extAudioError = held.extAudioError.get();
    return facts;
}

// The gold-tinted tile behind the header's symbol.
class HeldCardIconTile final : public QWidget {
public:
    explicit HeldCardIconTile(QWidget* parent) : QWidget(parent) {
        setFixedSize(34, 34);
        auto* box = new QHBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(new KivSymbolView(QStringLiteral("person.badge.plus"), 14, this,
                                         [](const QWidget* where) { return KivPalette::accent.resolved(where); }),
                       0, Qt::AlignCenter);
    }

protected:
    // The colour is resolved at each paint and not stored, so a repaint picks up whatever the
    // palette gives for this widget at that moment.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 9, 9);
        painter.fillPath(shape, KivPalette::gold.resolved(this, 0.16));
    }
};

QWidget* heldCardNotice(const QString& text, QWidget* parent) {
    auto* notice = new HeldSurface(8, KivPalette::raised, false, parent);
    notice->setObjectName(QStringLiteral("addVoiceNotice"));
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    row->addWidget(new KivSymbolView(QStringLiteral("info.circle"), 12, notice,
                                     [](const QWidget* where) { return KivPalette::accent.resolved(where); }),
                   0, Qt::AlignTop);
    row->addWidget(heldText(text, KivType::body(11.5), sessionsPrimaryColor(), notice), 1);
    return notice;
}

// Returns either the plain list or a scroll area around it, and the caller must give the two
// different stretch. Five sessions stay inline; a sixth brings the scroll area. The list starts
// without a parent because its final owner depends on that choice.
QWidget* heldCardSessionList(const HeldViewContext& context, QWidget* parent) {
    const QList<ExtAudioSession>& sessions = context.held().extAudioSessions.get();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("heldSessionRows"));
    auto* stack = new QVBoxLayout(list);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (const ExtAudioSession& session : sessions) {
        stack->addWidget(sessionsDivider(list));
        stack->addWidget(heldAddVoiceRow(context, session, list));
    }
    // Uses the same rule, on the same session count, as buildBody() does when it picks the
    // stretch. If the two disagreed, a scroll area could be left without the spare height or a
    // short list could be stretched.
    if (!sessionListScrolls(sessions.size())) {
        list->setParent(parent);
        return list;
    }
    // Inside the scroll area the list may be given more height than its rows need; the stretch
    // takes the excess, so the rows stay packed at the top.
    stack->addStretch(1);
    QScrollArea* scroll = heldScroll(list, parent);
    scroll->setObjectName(QStringLiteral("heldSessionScroll"));
    scroll->setMinimumHeight(extAudioListMinHeight);
    return scroll;
}

}  // namespace

QWidget* heldAddVoiceRow(const HeldViewContext& context, const ExtAudioSession& session, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("heldAddVoiceRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 12, 0, 12);
    layout->setSpacing(14);
    // Without a listen control the row has no listen column at all and its text starts at the left
    // edge. With one, the strip moves into a wrapper of fixed width, so the texts of such rows
    // line up however wide each strip is.
    if (HeldListenStrip* strip = heldSampleListenControl(context, session, row)) {
        auto* listen = new QWidget(row);
        listen->setFixedWidth(heldListenColumnWidth);
        auto* box = new QHBoxLayout(listen);
        box->setContentsMargins(0, 0, 0, 0);
        strip->setParent(listen);
        box->addWidget(strip, 0, Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(listen);
    }
    auto* text = new QWidget(row);
    auto* lines = new QVBoxLayout(text);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    lines->addWidget(heldLine(addVoiceCount(session.chunks), KivType::body(13, KivType::Weight::semibold),
                              sessionsPrimaryColor(), text));
    SessionsText* expiry = heldLine(addVoiceExpiry(session.expiresIn), KivType::mono(9.5), heldMutedColor(), text);
    expiry->setLetterSpacing(0.6);
    lines->addWidget(expiry);
    // The playback note is shared by all voices, so it is matched by key: a note for "held:abc"
    // appears only in the row whose session is "abc".
    const std::optional<PlaybackNote>& note = context.voices().playbackNote.get();
    if (note && note->voice == QStringLiteral("held:") + session.sessionId)
        lines->addWidget(heldText(note->text, KivType::body(10.5), heldMutedColor(), text));
    layout->addWidget(text, 1);
    KivButton* name = heldButton(QStringLiteral("Name this voice"), KivQuietButtonStyle{}, row, {});
    name->setObjectName(QStringLiteral("heldSessionNameButton"));
    name->setToolTip(nameThisVoiceHelp);
    // The row has no naming action, hence the empty argument above; the tooltip tells the user
    // what to wait for or update.
    name->setEnabled(false);
    layout->addWidget(name);
    return row;
}

// The context's callback captures this card, and the first render() needs frame_ and column_, so
// it comes last. The follower is a child of the card and covers both models; changes to the
// window's own naming fields reach the card through the context's callback.
HeldVoiceCard::HeldVoiceCard(ActivityWindowHost& host, QWidget* parent)
    : QWidget(parent), host_(host), context_{host, [this] { scheduleRender(); }, this} {
    setObjectName(QStringLiteral("addVoiceSection"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(22, 10, 22, 10);
    // Beyond 980 points the card stays centred with the room split on both sides.
    outer->addStretch(1);
    frame_ = new HeldSurface(12, KivPalette::card, true, this);
    frame_->setMaximumWidth(980);
    // The large stretch gives the frame nearly all the width until it meets its maximum; from then
    // on the two equal side stretches share what is left.
    outer->addWidget(frame_, 1000);
    outer->addStretch(1);
    column_ = new QVBoxLayout(frame_);
    column_->setContentsMargins(16, 16, 16, 16);
    column_->setSpacing(12);
    ControllerModel& model = host.windowModel();
    new ModelFollower(this, {&model.heldVoices(), &model.voices()}, [this] { render(); });
    render();
}

// Deferring also lets a control inside the body ask for a redraw from its own handler without
// being replaced while that handler runs. The timer is bound to this card, so a pending draw is
// dropped if the card is destroyed first.
void HeldVoiceCard::scheduleRender() {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before drawing, so that a request made during render() schedules another turn
        // and is not swallowed.
        scheduled_ = false;
        render();
    });
}

void HeldVoiceCard::render() {
    HeldVoiceState& held = context_.held();
    // A naming applied or samples discarded: every listen position starts again and no discard
    // confirmation stays open on a row that may have changed.
    const qint64 generation = held.heldGroupsGeneration.get();
    // The first draw has no earlier generation to compare with, so it leaves the window's cursors
    // and confirmation alone. Going from 3 to 4 clears both, and this must happen before
    // buildBody() so the new rows start from the cleared state.
    if (shownGeneration_ && *shownGeneration_ != generation) {
        host_.windowState().heldNaming.heldGroupCursor.clear();
        host_.windowState().heldNaming.confirmingHeldDiscard.reset();
    }
    shownGeneration_ = generation;
    // The new body takes the old one's place with the user's: the list's scroll, the focused
    // field and its cursor.
    QWidget* built = buildBody(frame_);
    kivSwapBlock(column_, body_, built, -1, 1);
    // Must follow the swap: the next render() passes body_ as the block to replace, so it has to
    // name the one now in the column. Before the first draw it is null.
    body_ = built;
}

// Stacks header, last result, naming line and main content in that order. Each branch of the last
// switch leaves exactly one item with stretch, either the content itself or a trailing spacer, so
// spare height never spreads between the lines above.
QWidget* HeldVoiceCard::buildBody(QWidget* parent) {
    HeldVoiceState& held = context_.held();
    const SectionFacts facts = heldCardFacts(held);
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new HeldCardIconTile(body));
    header->addWidget(heldLine(QStringLiteral("Add a voice"), KivType::display(18, KivType::Weight::medium),
                               sessionsPrimaryColor(), body));
    header->addStretch(1);
    if (headerSpinner(facts)) {
        QWidget* spinner = heldSpinner(body);
        spinner->setObjectName(QStringLiteral("heldHeaderSpinner"));
        header->addWidget(spinner, 0, Qt::AlignVCenter);
    }
    column->addLayout(header);
    // The outcome of the last action is shown whichever body follows, so it stays visible while
    // groups are loading or when nothing is left to list.
    if (const std::optional<QString>& result = held.addVoiceResult.get()) column->addWidget(heldCardNotice(*result, body));
    switch (namingLine(facts)) {
    case NamingLine::statusBar: column->addWidget(heldNamingStatusBar(context_, body)); break;
    case NamingLine::updateText: column->addWidget(heldText(updateNamingText, KivType::body(10.5), heldMutedColor(), body)); break;
    case NamingLine::none: break;
    }
    // The note is empty whenever the body is loading or groups, which is why only the two session
    // branches look at it.
    const std::optional<QString> note = heldGroupsFallbackNote(facts);
    switch (sectionBody(facts)) {
    case SectionBody::loading: {
        auto* loading = new QHBoxLayout;
        loading->setContentsMargins(0, 6, 0, 6);
        loading->setSpacing(8);
        loading->addWidget(heldSpinner(body), 0, Qt::AlignVCenter);
        loading->addWidget(heldLine(groupingText, KivType::body(12), heldMutedColor(), body));
        loading->addStretch(1);
        column->addLayout(loading);
        column->addStretch(1);
        break;
    }
    case SectionBody::groups: column->addWidget(heldGroupsBody(context_, body), 1); break;
    case SectionBody::noSessions:
        if (note) column->addWidget(heldCardNotice(*note, body));
        column->addWidget(heldText(noSessionsText(facts.extAudioError), KivType::body(12), heldMutedColor(), body));
        column->addStretch(1);
        break;
    case SectionBody::sessions: {
        if (note) column->addWidget(heldCardNotice(*note, body));
        column->addWidget(heldText(extAudioLead(facts.extAudioSessions), KivType::body(12), heldMutedColor(), body));
        column->addWidget(heldText(sessionsCaveat, KivType::body(10.5), heldMutedColor(), body));
        QWidget* list = heldCardSessionList(context_, body);
        const bool scrolls = sessionListScrolls(facts.extAudioSessions);
        // A scrolling list takes the spare height itself; a short one keeps its natural height and
        // the spacer below absorbs the rest.
        column->addWidget(list, scrolls ? 1 : 0);
        if (!scrolls) column->addStretch(1);
        break;
    }
    }
    return body;
}
