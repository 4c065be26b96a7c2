#pragma once
// One of today's glasses turns in the Recent list: its glyph tile, a header line of small tags
// (title, time, origin, model, attachments), the user's words, the start of the answer and a
// chevron. The whole row takes the click; the divider under it starts 46 points in.

#include <QDateTime>

#include "activity/speakers/speakers_plain_row.h"
#include "models/messages/glasses_turn.h"

class MessageRowView final : public SpeakersPlainRow {
    Q_OBJECT
public:
    // `now` anchors the time label to today.
    MessageRowView(const GlassesTurn& turn, const QDateTime& now, QWidget* parent = nullptr);
    const QString& turnID() const { return turnID_; }

private:
    QString turnID_;
};
