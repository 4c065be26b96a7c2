// The diagnostic log through Qt's message handler, so that it lands wherever the session sends
// the application's standard error.
#include <QDebug>

#include "platform/system/system_log.h"

namespace {

class QtSystemLog final : public SystemLog {
public:
    void write(const QString& area, const QString& message) override {
        writeLine(QStringLiteral("KivControl ") + area + QStringLiteral(": ") + message);
    }
    // Texts from other applications (a session's name) end up in lines; a line break inside one
    // is written as an escape, so that no text can start a line of its own.
    void writeLine(const QString& line) override {
        QString single = line;
        single.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        qInfo().noquote() << single;
    }
};

}  // namespace

std::unique_ptr<SystemLog> makeSystemLog() {
    return std::make_unique<QtSystemLog>();
}
