/*
 * Lays out one meeting of a naming as a column of text lines, followed by play rows when playback
 * is asked for. The text comes from the held_naming functions and is fixed when the widget is
 * built, so a changed meeting needs a new widget, and heldMeetingDetailKey() is how a sheet can
 * tell. Only the play buttons follow the model afterwards, each through its own follower on the
 * shared voice state.
 */
#include "activity/speakers/held/held_meeting_detail.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "activity/speakers/held/held_naming_sheet_rules.h"
#include "controller/controller_model.h"
#include "controller/voices/held_voice_state.h"
#include "controller/core/model_follower.h"
#include "controller/voices/voice_state.h"
#include "design/look/kiv_type.h"

using namespace held_naming;

namespace {

QWidget* heldMeetingPlaybackRow(ControllerModel& model, const HeldNamingMeeting& meeting,
                                const HeldNamingPlayback& playback, QWidget* parent) {
    // The button's title follows the playback by itself, so the card is never rebuilt for it and
    // its disclosure stays as the user left it.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    const bool playing = model.voices().playingVoice.get() == matchKey(playback);
    // The handlers below outlive this call, so they capture a pointer to the model and a copy of
    // the playback. The model itself has to outlive the button.
    ControllerModel* owner = &model;
    KivButton* play = heldButton(matchButtonTitle(playing, playback.chunkIndex), KivQuietButtonStyle{}, row,
                                 [owner, playback] { owner->heldVoices().playHeldNamingMatch(playback); });
    play->setObjectName(QStringLiteral("held-preview-play-") + playback.id());
    play->setAccessibleName(play->objectName());
    // The follower is a child of the button and is destroyed with it, so the captured button
    // pointer stays valid for as long as the follower exists. It recomputes the title from the
    // shared playing key, which means that starting another clip also turns this button back to
    // Listen.
    auto* follower = new ModelFollower(play, {&model.voices()}, [owner, play, playback] {
        play->setText(matchButtonTitle(owner->voices().playingVoice.get() == matchKey(playback), playback.chunkIndex));
    });
    Q_UNUSED(follower);
    layout->addWidget(play);
    layout->addWidget(heldLine(matchSimilarity(meeting, playback.chunkIndex), KivType::mono(10), heldMutedColor(), row));
    layout->addStretch(1);
    return row;
}

}  // namespace

// Holds the values behind the text lines plus the id of each playable segment. A new line in the
// constructor needs its value here too, or a sheet that compares keys would keep showing the old
// text.
QString heldMeetingDetailKey(const HeldNamingMeeting& meeting) {
    QStringList key{meeting.sessionId,
                    meeting.status,
                    meetingCounts(meeting),
                    QString::number(meeting.wider.size()),
                    kivDrawnPart(meeting.error),
                    kivDrawnPart(meeting.roomRisk),
                    kivDrawnPart(meeting.labelsNewerThanGraph)};
    key << meeting.copySummaries();
    for (const HeldNamingPlayback& playback : meeting.playback) key << playback.id();
    return kivDrawnKey(key);
}

HeldNamingMeetingDetail::HeldNamingMeetingDetail(ControllerModel& model, const HeldNamingMeeting& meeting,
                                                 bool showPlayback, QWidget* parent)
    : HeldSurface(9, KivPalette::card, true, parent) {
    setObjectName(QStringLiteral("heldNamingMeetingDetail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(13, 13, 13, 13);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->addWidget(heldLine(meetingLabel(meeting.sessionId), KivType::body(12, KivType::Weight::semibold),
                               sessionsPrimaryColor(), this),
                      1, Qt::AlignBaseline);
    header->addWidget(heldLine(meeting.status.toUpper(), KivType::mono(9.5), heldMutedColor(), this), 0, Qt::AlignBaseline);
    column->addLayout(header);
    column->addWidget(heldText(meetingCounts(meeting), KivType::body(11), heldMutedColor(), this));
    // The condition includes showPlayback, so this note cannot appear where the play rows are left
    // out.
    if (noWiderNote(meeting, showPlayback))
        column->addWidget(heldText(QStringLiteral("No wider match. The named segments still get a label."),
                                   KivType::body(11), heldMutedColor(), this));
    if (meeting.error) column->addWidget(heldText(*meeting.error, KivType::body(11, KivType::Weight::medium), heldAccentColor(), this));
    if (meeting.roomRisk)
        column->addWidget(heldText(QStringLiteral("Room caution: all agreeing samples for a wider match came from this "
                                                  "meeting. Listen carefully."),
                                   KivType::body(11), heldAccentColor(), this));
    if (meeting.labelsNewerThanGraph)
        column->addWidget(heldLine(QStringLiteral("LABELS NEWER THAN GRAPH"), KivType::mono(9), heldAccentColor(), this));
    for (const QString& copy : meeting.copySummaries())
        column->addWidget(heldText(copy, KivType::mono(9.5), heldMutedColor(), this));
    // Without playback the detail ends here, and neither the empty-audio note nor any row is
    // added.
    if (!showPlayback) return;
    if (meeting.playback.isEmpty()) {
        column->addWidget(heldText(QStringLiteral("No mapped audio to play. Audio expired, vectors only, or no transcript "
                                                  "position."),
                                   KivType::body(10.5), heldMutedColor(), this));
        return;
    }
    // Both limits are needed, since a meeting may have fewer segments than the eager number. With
    // five eager rows and eight segments, rows 0 to 4 are built here and 5 to 7 wait for the
    // disclosure, whose title still counts all eight.
    for (qsizetype index = 0; index < meeting.playback.size() && index < eagerPlaybackRows; ++index)
        column->addWidget(heldMeetingPlaybackRow(model, meeting, meeting.playback[index], this));
    if (meeting.playback.size() <= eagerPlaybackRows) return;
    // The rest waits behind a closed disclosure and is built only when it is first opened.
    KivButton* disclosure = heldButton(listenAllTitle(meeting.playback.size()), KivTextButtonStyle{}, this, {});
    disclosure->setObjectName(QStringLiteral("heldListenAllDisclosure"));
    disclosure->setSymbol(QStringLiteral("chevron.right"));
    disclosure->setFont(KivType::body(11));
    column->addWidget(disclosure, 0, Qt::AlignLeft);
    auto* rest = new QWidget(this);
    rest->setObjectName(QStringLiteral("heldListenAllRows"));
    auto* restColumn = new QVBoxLayout(rest);
    restColumn->setContentsMargins(0, 0, 0, 0);
    restColumn->setSpacing(7);
    rest->hide();
    column->addWidget(rest);
    ControllerModel* owner = &model;
    // The meeting is captured by value because the constructor's reference may be gone by the time
    // of the click. Using the container as context object ends the connection when the container
    // is destroyed.
    connect(disclosure, &KivButton::clicked, rest, [owner, meeting, rest, restColumn, disclosure] {
        // isHidden() reports the widget's own hidden flag, not whether it can be seen, so the
        // toggle stays right even while a parent is not shown.
        const bool open = rest->isHidden();
        // An empty layout marks the first opening. Closing only hides the rows, so opening again
        // shows the same buttons instead of adding a second set.
        if (open && restColumn->count() == 0)
            for (qsizetype index = eagerPlaybackRows; index < meeting.playback.size(); ++index)
                restColumn->addWidget(heldMeetingPlaybackRow(*owner, meeting, meeting.playback[index], rest));
        rest->setVisible(open);
        disclosure->setSymbol(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    });
}
