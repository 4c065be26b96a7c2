#pragma once
// The queue rules every sender into a session shares: which refusal reasons let a
// message wait behind the running turn, the hint shown while it would, and the parked line.

#include <QSet>
#include <QString>

#include "models/sessions/claude_session.h"

namespace SessionQueueTexts {

// The refusal reasons that say the session is busy with a turn and a message can wait for it.
const QSet<QString>& queueableReasons();
QString parkHint(const ClaudeSession& row);
QString parkedCopy(qint64 position);

}  // namespace SessionQueueTexts
