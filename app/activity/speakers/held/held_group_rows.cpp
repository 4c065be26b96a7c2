/*
 * Turns the held groups and loose samples of the model into a lead line, an optional help line and
 * a list of rows. heldGroupsBody() gathers counts and flags for the wording, then either stacks
 * all rows at once or hands its row builder to a lazy list; both ways share the builder, so order
 * and dividers agree. Each row has a listen column, a description and its actions. Model and
 * window state are read while a row is built, so the texts and buttons made here show a later
 * change only when built again.
 */
#include "activity/speakers/held/held_group_rows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "activity/activity_window_host.h"
#include "activity/meetings/library/meeting_library_rows.h"
#include "activity/speakers/held/held_action_row.h"
#include "activity/speakers/held/held_listen_strip.h"
#include "activity/speakers/held/held_voice_rules.h"
#include "controller/voices/held_voice_state.h"
#include "controller/voices/voice_state.h"
#include "design/layout/kiv_place.h"
#include "design/look/kiv_type.h"

using namespace held_voice;

namespace {

// The fixed column the listen strips of every row line up in.
QWidget* heldRowsListenColumn(HeldListenStrip* strip, QWidget* parent) {
    // The column is made even when there is no strip, since its fixed width keeps the descriptions
    // of all rows in line.
    auto* column = new QWidget(parent);
    column->setFixedWidth(heldListenColumnWidth);
    auto* box = new QHBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    if (strip) {
        // The strip was created with the row as its parent; from here the column owns it.
        strip->setParent(column);
        box->addWidget(strip, 0, Qt::AlignLeft | Qt::AlignVCenter);
    }
    return column;
}

QHBoxLayout* heldRowsLayout(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 12, 0, 12);
    layout->setSpacing(14);
    return layout;
}

// The note of the last play, under the control that asked for it.
void heldRowsAddNote(const HeldViewContext& context, const QString& voice, QVBoxLayout* lines, QWidget* parent) {
    const std::optional<PlaybackNote>& note = context.voices().playbackNote.get();
    // The model holds one note at a time, and the voice key decides which row shows it.
    if (note && note->voice == voice) lines->addWidget(heldText(note->text, KivType::body(10.5), heldMutedColor(), parent));
}

KivButton* heldRowsAddButton(const HeldViewContext& context, const QList<HeldSampleRef>& members, const QString& name,
                             QWidget* parent) {
    HeldVoiceState& held = context.held();
    // Members and name are copied into the handler because the click comes long after this
    // function has returned. The empty last argument means that nothing is called back from here
    // when naming ends.
    KivButton* add = heldButton(QStringLiteral("Add to ") + name, KivPrimaryButtonStyle{}, parent,
                                [context, members, name] { context.held().nameHeld(members, name, {}); });
    add->setObjectName(QStringLiteral("heldAddToButton"));
    add->setEnabled(namingEnabled(held.addVoiceBusy.get(), held.heldGroupsSpeakerModel.get(), held.heldNamingAvailable.get()));
    return add;
}

}  // namespace

QWidget* heldGroupRow(const HeldViewContext& context, const HeldVoiceGroup& group, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("heldGroupRow"));
    QHBoxLayout* layout = heldRowsLayout(row);
    // One key serves both the listen control and the note below, so the note lands in the row
    // whose control asked for the playback.
    const QString voice = groupVoice(group.id);
    layout->addWidget(heldRowsListenColumn(heldMembersListenControl(context, group.id, group.playOrder(), voice, row), row));

    auto* description = new QWidget(row);
    auto* lines = new QVBoxLayout(description);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    auto* headline = new QHBoxLayout;
    headline->setSpacing(8);
    // Count and tag differ in size, 13 against 9.5, and are set on a common baseline.
    headline->addWidget(heldLine(counted(group.sampleCount, QStringLiteral("sample")),
                                 KivType::body(13, KivType::Weight::semibold), sessionsPrimaryColor(), description),
                        0, Qt::AlignBaseline);
    SessionsText* meetings = heldLine(groupMeetingsTag(group.sessions.size()), KivType::mono(9.5), heldMutedColor(), description);
    meetings->setLetterSpacing(0.6);
    headline->addWidget(meetings, 0, Qt::AlignBaseline);
    headline->addStretch(1);
    lines->addLayout(headline);
    // The name is optional and is read only inside this block; a group without one shows its
    // counts alone.
    if (group.suggestionName) {
        auto* suggestion = new QHBoxLayout;
        suggestion->setSpacing(5);
        suggestion->addWidget(heldLine(suggestionPrefix(group.suggestionTier), KivType::body(11.5), heldMutedColor(), description));
        suggestion->addWidget(heldLine(*group.suggestionName, KivType::body(11.5, KivType::Weight::semibold),
                                       heldAccentColor(), description));
        suggestion->addWidget(heldLine(groupScore(group.suggestionSimilarity, group.suggestionAgreeing, group.suggestionOf),
                                       KivType::mono(9.5), heldMutedColor(), description));
        suggestion->addStretch(1);
        lines->addLayout(suggestion);
    }
    if (group.ownerCaution) lines->addWidget(heldText(ownerCautionText, KivType::body(10.5), heldAccentColor(), description));
    heldRowsAddNote(context, voice, lines, description);
    // The description takes all spare width, which pushes the actions to the right edge.
    layout->addWidget(description, 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    const std::optional<QString>& confirming = context.host.windowState().heldNaming.confirmingHeldDiscard;
    // The name is tested first because the button's title reads it. addButtonShown() then weighs
    // the row's key against the open naming form and the open discard question.
    if (group.suggestionName &&
        addButtonShown(true, group.id, context.held().namingHeldGroup.get(), confirming))
        actions->addWidget(heldRowsAddButton(context, group.members, *group.suggestionName, row));
    // Gets the same key as the test above, so the Add button and the action row judge the same
    // row.
    actions->addWidget(new HeldActionRow(context, group.id, group.members, group.sampleCount, row));
    layout->addLayout(actions);
    return row;
}

QWidget* heldLooseRow(const HeldViewContext& context, const HeldSampleRef& sample, QWidget* parent) {
    auto* row = new QWidget(parent);
    // The id makes this name differ from sample to sample, while group rows share one name.
    row->setObjectName(QStringLiteral("held-sample-") + sample.id());
    row->setAccessibleName(row->objectName());
    QHBoxLayout* layout = heldRowsLayout(row);
    const QString voice = looseVoice(sample);
    // A loose sample is played as a list of one, through the same control as a group.
    layout->addWidget(heldRowsListenColumn(heldMembersListenControl(context, sample.id(), {sample}, voice, row), row));

    auto* information = new QWidget(row);
    auto* lines = new QVBoxLayout(information);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    lines->addWidget(heldLine(QStringLiteral("Loose sample"), KivType::body(13, KivType::Weight::semibold),
                              sessionsPrimaryColor(), information));
    // The reference to the optional is declared and tested in one step; the block below may read
    // through it, the else branch may not.
    if (const std::optional<HeldVoiceSuggestion>& suggestion = sample.suggestion) {
        lines->addWidget(heldLine(looseSuggestionLine(*suggestion), KivType::body(11.5, KivType::Weight::medium),
                                  heldAccentColor(), information));
        lines->addWidget(heldLine(looseAgreeLine(suggestion->agreeing), KivType::mono(9.5), heldMutedColor(), information));
        if (suggestion->ownerCaution)
            lines->addWidget(heldText(ownerCautionText, KivType::body(10.5), heldAccentColor(), information));
    } else {
        lines->addWidget(heldLine(QStringLiteral("No existing voice suggestion"), KivType::body(11.5), heldMutedColor(),
                                  information));
    }
    lines->addWidget(heldLine(heldSampleLabel(sample), KivType::mono(10), heldMutedColor(), information));
    heldRowsAddNote(context, voice, lines, information);
    layout->addWidget(information, 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(7);
    // Naming and discarding go by this key and not by the sample's id used for listening. The Add
    // button's test and the action row must both get it, or they would disagree about which row is
    // open.
    const QString key = looseKey(sample);
    if (sample.suggestion && addButtonShown(true, key, context.held().namingHeldGroup.get(),
                                            context.host.windowState().heldNaming.confirmingHeldDiscard))
        actions->addWidget(heldRowsAddButton(context, {sample}, sample.suggestion->name, row));
    // The count is a plain 1, which the action row uses for its wording.
    actions->addWidget(new HeldActionRow(context, key, {sample}, 1, row));
    layout->addLayout(actions);
    return row;
}

QWidget* heldGroupsBody(const HeldViewContext& context, QWidget* parent) {
    HeldVoiceState& held = context.held();
    const QList<HeldVoiceGroup>& groups = held.heldGroups.get();
    const QList<HeldSampleRef>& loose = held.heldLoose.get();
    GroupsFacts facts;
    facts.groups = groups.size();
    facts.loose = loose.size();
    // Counts the loose samples that carry a suggestion: 5 samples of which 2 have one give 2.
    for (const HeldSampleRef& sample : loose)
        if (sample.suggestion) ++facts.looseWithSuggestion;
    facts.pending = held.heldGroupsPending.get();
    facts.unusable = held.heldGroupsUnusable.get();
    facts.speakerModel = held.heldGroupsSpeakerModel.get();

    auto* body = new QWidget(parent);
    body->setObjectName(QStringLiteral("heldGroupsBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    SessionsText* lead = heldText(heldGroupsLead(facts), KivType::body(12), heldMutedColor(), body);
    lead->setObjectName(QStringLiteral("heldGroupsLead"));
    column->addWidget(lead);
    // Groups and loose samples share one run of indexes: 4 groups and 3 samples make rows 0 to 6.
    const qint64 rows = facts.groups + facts.loose;
    if (const std::optional<QString> help = heldGroupsHelpLine(rows, held.heldNamingAvailable.get())) {
        SessionsText* line = heldText(*help, KivType::body(10.5), heldMutedColor(), body);
        line->setObjectName(QStringLiteral("heldGroupsHelp"));
        column->addWidget(line);
    }
    // Groups first, then the loose samples, each under a divider.
    const auto buildRow = [context, groups, loose](qsizetype index, QWidget* parent) -> QWidget* {
        // The builder owns copies of both lists, because the lazy list can call it after this
        // function has returned and the model may have changed by then. Indexes past the groups
        // point into the loose samples: with 4 groups, row 5 is loose sample 1.
        auto* entry = new QWidget(parent);
        // The entry is marked with the id of its group or sample, which does not depend on its
        // position in the list.
        entry->setProperty(kivRowKeyProperty, index < groups.size() ? groups.at(index).id
                                                                    : loose.at(index - groups.size()).id());
        auto* lines = new QVBoxLayout(entry);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(0);
        // The rule goes above each row, so the first row has one too and nothing is drawn below
        // the last.
        lines->addWidget(sessionsDivider(entry));
        lines->addWidget(index < groups.size() ? heldGroupRow(context, groups.at(index), entry)
                                               : heldLooseRow(context, loose.at(index - groups.size()), entry));
        return entry;
    };
    if (groupListScrolls(rows)) {
        // A long list builds its rows as they come near the view.
        auto* scroll = new MeetingLazyList(rows, buildRow, body);
        scroll->setObjectName(QStringLiteral("heldGroupScroll"));
        scroll->widget()->setObjectName(QStringLiteral("heldGroupRows"));
        scroll->setRowLayout(QMargins(), 0);
        scroll->setMinimumHeight(heldGroupListMinHeight);
        // The stretch gives the list the height that is left, so this branch returns without the
        // spacer used for a short list.
        column->addWidget(scroll, 1);
        return body;
    }
    auto* list = new QWidget(body);
    list->setObjectName(QStringLiteral("heldGroupRows"));
    auto* stack = new QVBoxLayout(list);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // A short list has all its rows built right away, by the same builder.
    for (qsizetype index = 0; index < rows; ++index) stack->addWidget(buildRow(index, list));
    column->addWidget(list);
    // Takes up the spare height, so that a few rows stay at the top and are not spread apart.
    column->addStretch(1);
    return body;
}
