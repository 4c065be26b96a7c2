#pragma once
// The one place the app logs a load that failed: a load the app repeats on its loops (the marks of
// the Activity sections, the meeting-audio check) fails the same way on every turn while the server
// is stopped, so a failure is logged when it begins or becomes another, and once more when the load
// succeeds again, never on every turn it lasts.

#include <QString>
#include <optional>

class SystemLog;

class LoadFailureLog {
public:
    // Lines go to `log` under `area`; a failure's line is `failedPrefix` and the failure's words.
    LoadFailureLog(SystemLog& log, QString area, QString failedPrefix);

    // The load failed with `failure` (the sentence the user would read).
    void failed(const QString& failure);
    // The load succeeded.
    void succeeded();

private:
    SystemLog& log_;
    QString area_;
    QString failedPrefix_;
    // The failure last logged, while it lasts.
    std::optional<QString> lasting_;
};
