#pragma once
// Splits the helper's standard error into progress lines: one line per line feed, trimmed, empty
// lines and lines that are not UTF-8 dropped, and the unterminated rest bounded in size.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

class ProgressLineCollector {
public:
    explicit ProgressLineCollector(std::function<void(const QString& line)> callback);

    // Hands the completed lines to the callback. Returns false, delivering none of this chunk's
    // lines, when the unterminated rest grows past helper_limits::maximumProgressLineBytes.
    bool consume(QByteArrayView chunk);
    // Hands over the last, unterminated line; called once the stream has ended, also after a failure.
    void finish();

private:
    std::function<void(const QString& line)> callback_;
    QByteArray pending_;
};
