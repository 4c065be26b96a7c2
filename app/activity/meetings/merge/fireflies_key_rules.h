#pragma once
// What the Fireflies key card shows for the model's key state, and when its buttons work. The key
// itself never passes through here: only whether the typed text is long enough.

#include <QList>
#include <QString>
#include <optional>

#include "models/meetings/meeting_import.h"

struct FirefliesKeyLook {
    // The first "fireflies" recorder is installed on this machine.
    bool recorderLine = false;
    QString summary;
    bool summaryIsDanger = false;
    // The key comes from the server's environment.
    bool environmentLine = false;
    // "Check" and "Remove key".
    bool keyActionsEnabled = false;
    bool spinner = false;
    std::optional<QString> note;

    bool operator==(const FirefliesKeyLook&) const = default;
};

FirefliesKeyLook firefliesKeyLook(const QList<MeetingRecorder>& recorders, const FirefliesKeyState& key, bool busy,
                                  const std::optional<QString>& note);
// "Save" needs no key action running and at least 8 characters once the ends are trimmed.
bool firefliesKeySaveEnabled(const QString& draft, bool busy);
