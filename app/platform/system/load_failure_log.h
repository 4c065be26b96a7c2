#pragma once
// The one place the app logs a load that failed: a load the app repeats on its loops (the marks of
// the Activity sections, the meeting-audio check) fails the same way on every turn while the server
// is stopped, so a failure is logged when it begins or becomes another, and once more when the load
// succeeds again, never on every turn it lasts. A load that fails while the server rests in a state
// the panel shows as ordinary (not installed yet, stopped) has met no fault, and is not logged.

#include <QString>
#include <optional>

#include "models/status/server_status.h"

class SystemLog;

class LoadFailureLog {
public:
    // Lines go to `log` under `area`; a failure's line is `failedPrefix` and the failure's words.
    LoadFailureLog(SystemLog& log, QString area, QString failedPrefix);

    // The load failed with `failure` (the helper's words) while the status was `status`; the line
    // says it as the screen does.
    void failed(const ServerStatus& status, const QString& failure);
    // The load succeeded.
    void succeeded();

private:
    SystemLog& log_;
    QString area_;
    QString failedPrefix_;
    // The failure last logged, while it lasts.
    std::optional<QString> lasting_;
};
