/*
 * Builds the strip and the two controls that feed it, one for a list of samples and one for the
 * chunks of a session. Each control reads a saved cursor from the window state, picks the sample
 * at that place, and hands the strip ready-made callbacks for play, previous and next. The strip
 * never changes its own position: a step stores a new cursor and asks for a redraw, which draws
 * from the stored value.
 */
#include "activity/speakers/held/held_listen_strip.h"

#include <QHBoxLayout>

#include "activity/activity_window_host.h"
#include "activity/speakers/held/held_voice_rules.h"
#include "controller/voices/held_voice_state.h"
#include "controller/voices/voice_state.h"
#include "design/look/kiv_type.h"

HeldListenStrip::HeldListenStrip(bool playing, qint64 position, qint64 total, std::function<void()> play,
                                 std::function<void()> previous, std::function<void()> next, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("heldListenStrip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The position is already counted from one by the callers, so index 0 of 3 reads "1 of 3".
    const QString spoken = QString::number(position) + QStringLiteral(" of ") + QString::number(total);
    play_ = heldButton(QString(), KivIconButtonStyle{28, playing}, this, std::move(play));
    play_->setSymbol(playing ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"));
    play_->setToolTip(playing ? QStringLiteral("Stop") : QStringLiteral("Listen to this sample"));
    play_->setAccessibleName(playing ? QStringLiteral("Stop") : QStringLiteral("Listen to sample ") + spoken);
    previous_ = heldButton(QString(), KivIconButtonStyle{20, false}, this, std::move(previous));
    previous_->setSymbol(QStringLiteral("chevron.left"));
    previous_->setToolTip(QStringLiteral("Previous sample"));
    previous_->setAccessibleName(QStringLiteral("Previous sample"));
    // Stepping depends on the total alone, not on the position: at "1 of 3" this button is still
    // active, and with a single sample both step buttons are off.
    previous_->setEnabled(total >= 2);
    QFont digits = KivType::mono(10);
    // The hint makes Qt look for another monospaced family if the requested one is not installed.
    digits.setStyleHint(QFont::Monospace);
    position_ = heldLine(spoken, digits, heldMutedColor(), this);
    next_ = heldButton(QString(), KivIconButtonStyle{20, false}, this, std::move(next));
    next_->setSymbol(QStringLiteral("chevron.right"));
    next_->setToolTip(QStringLiteral("Next sample"));
    next_->setAccessibleName(QStringLiteral("Next sample"));
    next_->setEnabled(total >= 2);
    row->addWidget(play_, 0, Qt::AlignVCenter);
    row->addWidget(previous_, 0, Qt::AlignVCenter);
    row->addWidget(position_, 0, Qt::AlignVCenter);
    row->addWidget(next_, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

QString HeldListenStrip::positionText() const { return position_->fullText(); }

HeldListenStrip* heldMembersListenControl(const HeldViewContext& context, const QString& key,
                                          const QList<HeldSampleRef>& members, const QString& voice, QWidget* parent) {
    if (members.isEmpty()) return nullptr;
    const qint64 count = members.size();
    // A key without a saved cursor starts at 0. The cursor outlives the row and the list may have
    // a different length by now, so it goes through listenIndex() with the current count. The
    // result indexes the list directly and must lie between 0 and count - 1.
    const qint64 index =
        held_voice::listenIndex(context.host.windowState().heldNaming.heldGroupCursor.value(key, 0), count);
    const HeldSampleRef sample = members[index];
    const bool playing = context.voices().playingVoice.get() == VoiceState::heldSampleKey(sample.sessionId, sample.chunkIndex);
    // Makes a click handler for a given target index. Playback is stopped first, so the clip of
    // the sample being left does not run on beside the new position, and the cursor is stored
    // before the redraw that reads it.
    const auto step = [context, key](qint64 to) {
        return [context, key, to] {
            context.voices().stopPlayback();
            context.host.windowState().heldNaming.heldGroupCursor.insert(key, int(to));
            context.redraw();
        };
    };
    // The same play callback serves both Listen and Stop, so telling the two apart is left to the
    // call it makes.
    return new HeldListenStrip(
        playing, index + 1, count, [context, sample, voice] { context.held().playHeldGroupSample(sample, voice); },
        step(held_voice::previousIndex(index, count)), step(held_voice::nextIndex(index, count)), parent);
}

// Works like the members control, but its cursor is kept under the session id in a separate map,
// heldSampleCursor. A session without chunks gives null before anything is indexed.
HeldListenStrip* heldSampleListenControl(const HeldViewContext& context, const ExtAudioSession& session, QWidget* parent) {
    const qint64 count = session.chunkIndices.size();
    if (count == 0) return nullptr;
    const QString key = session.sessionId;
    const qint64 index = held_voice::listenIndex(context.host.windowState().heldNaming.heldSampleCursor.value(key, 0), count);
    const qint64 chunk = session.chunkIndices[index];
    const bool playing = context.voices().playingVoice.get() == VoiceState::heldSampleKey(key, chunk);
    const auto step = [context, key](qint64 to) {
        return [context, key, to] {
            context.voices().stopPlayback();
            context.host.windowState().heldNaming.heldSampleCursor.insert(key, int(to));
            context.redraw();
        };
    };
    return new HeldListenStrip(
        playing, index + 1, count, [context, key, chunk] { context.voices().playHeldSample(key, chunk); },
        step(held_voice::previousIndex(index, count)), step(held_voice::nextIndex(index, count)), parent);
}
