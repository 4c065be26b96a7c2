// The fake helper's reply folder, log and process checks for tests.
#include "support-app/fake_helper.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include "helper_client/helper_client.h"
#include "support/build_tree.h"

namespace {

// Hands the helper its reply folder and run log through two environment variables and reads the
// log back as JSON, one object per line. The constructor sets the variables, so the fixture must
// exist before the helper process starts; the destructor clears them. The environment belongs to
// the whole test process, so a second fixture alive at the same time would redirect the first
// one's helper. script() writes into the reply folder, and argumentLists() builds on what runs()
// parses.
const char* const repliesVariable = "KIV_FAKE_HELPER_REPLIES";
const char* const logVariable = "KIV_FAKE_HELPER_LOG";

}  // namespace

FakeHelper::FakeHelper() : root_(QStringLiteral("/tmp/kiv-fake-helper-XXXXXX")) {
    qputenv(repliesVariable, folder(QStringLiteral("replies")).toUtf8());
    qputenv(logVariable, root_.filePath(QStringLiteral("runs.jsonl")).toUtf8());
}

FakeHelper::~FakeHelper() {
    qunsetenv(repliesVariable);
    qunsetenv(logVariable);
}

QString FakeHelper::executable() {
    return QString::fromUtf8(kiv_build::fakeHelperBinary);
}

std::unique_ptr<HelperClient> FakeHelper::client() {
    HelperClientOptions options;
    options.executableOverride = executable();
    return std::make_unique<HelperClient>(options);
}

QJsonObject FakeHelper::reply(bool ok, const QString& message, const QJsonObject& details) {
    return QJsonObject{{QStringLiteral("details"), details},
                       {QStringLiteral("message"), message},
                       {QStringLiteral("ok"), ok}};
}

void FakeHelper::script(const QString& subcommand, const QJsonObject& directives) {
    // Truncating lets a later call for the same subcommand replace the earlier directives:
    // "status" is always written to replies/status.json.
    QFile file(QDir(folder(QStringLiteral("replies"))).filePath(subcommand + QStringLiteral(".json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write the fake helper's script");
    file.write(QJsonDocument(directives).toJson());
}

QList<QJsonObject> FakeHelper::runs() const {
    QList<QJsonObject> entries;
    QFile file(root_.filePath(QStringLiteral("runs.jsonl")));
    // A log that cannot be opened, as before the first run, reads as no runs.
    if (!file.open(QIODevice::ReadOnly)) return entries;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty()) entries.append(QJsonDocument::fromJson(line).object());
    return entries;
}

QList<QStringList> FakeHelper::argumentLists() const {
    QList<QStringList> lists;
    for (const QJsonObject& run : runs()) {
        QStringList arguments;
        for (const QJsonValue& argument : run.value(QStringLiteral("argv")).toArray()) arguments << argument.toString();
        // Drops the program itself: ["helper", "status", "-v"] becomes ["status", "-v"].
        lists << arguments.mid(1);
    }
    return lists;
}

QString FakeHelper::folder(const QString& name) const {
    const QString path = root_.filePath(name);
    QDir().mkpath(path);
    return path;
}

bool processHasEnded(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray fields = stat.readAll();
    // "pid (name) S ...": the state follows the closing parenthesis of the name.
    const qsizetype nameEnd = fields.lastIndexOf(')');
    // The name may itself contain parentheses, hence the last one: in "7 (a)b) Z 1" it stands at
    // index 6 and the state at 8. Text without one counts as ended.
    return nameEnd < 0 || fields.mid(nameEnd + 2, 1) == "Z";
}
