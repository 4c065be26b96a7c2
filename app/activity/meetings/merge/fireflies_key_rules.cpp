// The Fireflies key card's decisions.
#include "activity/meetings/merge/fireflies_key_rules.h"

#include "models/text/user_perceived_text.h"

FirefliesKeyLook firefliesKeyLook(const QList<MeetingRecorder>& recorders, const FirefliesKeyState& key, bool busy,
                                  const std::optional<QString>& note) {
    FirefliesKeyLook look;
    for (const MeetingRecorder& recorder : recorders) {
        if (recorder.id != QLatin1String("fireflies")) continue;
        look.recorderLine = recorder.installed;
        break;
    }
    look.summary = key.summary();
    look.summaryIsDanger = key.needsNewKey();
    look.environmentLine = key.source == QLatin1String("env");
    look.keyActionsEnabled = !busy && key.configured;
    look.spinner = busy;
    look.note = note;
    return look;
}

bool firefliesKeySaveEnabled(const QString& draft, bool busy) {
    if (busy) return false;
    // Counted as the model counts before it sends: characters as the user sees them.
    return user_perceived_text::boundaries(draft.trimmed()).size() - 1 >= 8;
}
