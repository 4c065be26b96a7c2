// The diagnostic log through Qt's message handler, so that it lands wherever the session sends
// the application's standard error.
#include <QDebug>

#include "platform/system_log.h"

namespace {

class QtSystemLog final : public SystemLog {
public:
    void write(const QString& area, const QString& message) override {
        writeLine(QStringLiteral("KivControl ") + area + QStringLiteral(": ") + message);
    }
    void writeLine(const QString& line) override { qInfo().noquote() << line; }
};

}  // namespace

std::unique_ptr<SystemLog> makeSystemLog() {
    return std::make_unique<QtSystemLog>();
}
