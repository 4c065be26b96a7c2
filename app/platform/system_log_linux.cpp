// The diagnostic log through Qt's message handler, so that it lands wherever the session sends
// the application's standard error.
#include <QDebug>

#include "platform/system_log.h"

namespace {

class QtSystemLog final : public SystemLog {
public:
    void write(const QString& area, const QString& message) override {
        qInfo().noquote().nospace() << "KivControl " << area << ": " << message;
    }
};

}  // namespace

std::unique_ptr<SystemLog> makeSystemLog() {
    return std::make_unique<QtSystemLog>();
}
