// Carrying the Memories page's requests to the helper and the desktop, and its replies back.
#include "controller/memories/memories_bridge.h"

#include <QJsonDocument>
#include <QPointer>
#include <cmath>

#include "controller/memories/memories_page_operations.h"

namespace {

// The confirmation line in the detail panes shows this text, while the page itself gets the
// shorter "Copied" in its reply.
const QString bridgeCopiedNote = QStringLiteral("Copied as grounded context");

// A whole number within 64 bits; a fraction, a text or anything else is no id.
std::optional<qint64> bridgeRequestId(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    // An id stored as an integer is taken directly, because a detour through double would round
    // ids above 2^53: 9007199254740993 would become 9007199254740992 and the reply would go out
    // under another id.
    const QVariant held = value.toVariant();
    if (held.typeId() == QMetaType::LongLong) return held.toLongLong();
    const double number = value.toDouble();
    constexpr double limit = 9223372036854775808.0;
    // The range test must come before the cast, since casting an out-of-range double is undefined.
    // The bounds are lopsided because -2^63 fits a qint64 and 2^63 does not.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -limit || number >= limit)
        return std::nullopt;
    return static_cast<qint64>(number);
}

}  // namespace

const FolderChoice MemoriesBridge::knowledgeFolderChoice{
    QStringLiteral("Knowledge"),
    QStringLiteral("Choose a folder of notes or documents for Knowledge to index"),
    QStringLiteral("Use this folder"),
};

// The fragment is stripped here and again from each message's address, so a page that moves
// between its own anchors still compares equal. The facilities hold references to the clipboard,
// the file revealer and the folder dialog, which must therefore outlive the bridge.
MemoriesBridge::MemoriesBridge(MemoriesBridgeFacilities facilities, QUrl pageAddress, QObject* parent)
    : QObject(parent), facilities_(std::move(facilities)), pageAddress_(pageAddress.adjusted(QUrl::RemoveFragment)) {}

void MemoriesBridge::attachPage(std::function<void(const QString& script)> evaluate) {
    evaluate_ = std::move(evaluate);
}

void MemoriesBridge::detachPage() {
    // Helper runs already started go on; their completions end in reply(), which finds no sink and
    // returns.
    evaluate_ = nullptr;
}

void MemoriesBridge::receive(const QJsonValue& message, const QUrl& currentAddress) {
    // A page that navigated elsewhere is not ours, whatever it sends.
    if (currentAddress.adjusted(QUrl::RemoveFragment) != pageAddress_ || !message.isObject()) return;
    const QJsonObject request = message.toObject();
    const std::optional<qint64> id = bridgeRequestId(request.value(QLatin1String("id")));
    const QJsonValue op = request.value(QLatin1String("op"));
    if (!id || !op.isString()) return;
    const QJsonValue args = request.value(QLatin1String("args"));
    // With an empty object each value reads as undefined, so numbers take their fallbacks and a
    // required identifier is refused with a reply.
    handle(*id, op.toString(), args.isObject() ? args.toObject() : QJsonObject());
}

// The local operations are matched before the table, so a table row with one of their names would
// not be reached from here. The contains() test must stay ahead of runHelperOperation, which calls
// the builder it looks up without checking that there is one.
void MemoriesBridge::handle(qint64 id, const QString& op, const QJsonObject& args) {
    if (op == QLatin1String("copy")) return copy(id, args);
    if (op == QLatin1String("workspace.request")) return workspaceRequest(id, args);
    if (op == QLatin1String("memory.reveal")) return revealMemory(id, args);
    if (op == QLatin1String("open.section")) return openSection(id, args);
    if (op == QLatin1String("pick.folder")) return pickFolder(id);
    if (memories_page::helperOps().contains(op)) return runHelperOperation(id, op, args);
    reply(id, false, QStringLiteral("This page cannot ask for ") + op + u'.');
}

void MemoriesBridge::copy(qint64 id, const QJsonObject& args) {
    // The text goes through the same cut as helper options, so line feeds arrive on the clipboard
    // as spaces: "a\nb" is copied as "a b".
    facilities_.clipboard.setPlainText(memories_page::text(args.value(QLatin1String("text")), copyLimit));
    facilities_.setCopyNote(bridgeCopiedNote);
    reply(id, true, QStringLiteral("Copied"));
}

void MemoriesBridge::workspaceRequest(qint64 id, const QJsonObject& args) {
    // The whole args object travels on standard input instead of as options. The limit counts
    // bytes of compact UTF-8 JSON, not characters; exactly 524288 bytes still passes.
    QByteArray request = QJsonDocument(args).toJson(QJsonDocument::Compact);
    if (request.size() > workspaceRequestLimit) {
        reply(id, false, HelperClientError::outputLimitExceeded().errorDescription());
        return;
    }
    // The id is captured by value, so each completion answers its own request when several runs
    // overlap.
    facilities_.runHelper({QStringLiteral("context-memory-workspace")}, localHelperTimeoutSeconds, std::move(request),
                          this, [this, id](const HelperResult& result) { replyWithHelperResult(id, result); });
}

void MemoriesBridge::revealMemory(qint64 id, const QJsonObject& args) {
    // Revealing takes two steps: the helper looks the record up by id, then the filePath in its
    // details goes to the file revealer. The id is checked first because it becomes a command
    // argument.
    const std::optional<QString> memoryId = memories_page::identifier(args.value(QLatin1String("id")), 200);
    if (!memoryId) {
        reply(id, false, memories_page::invalidValueMessage(QStringLiteral("id")));
        return;
    }
    facilities_.runHelper(
        {QStringLiteral("context-memories"), QStringLiteral("--id"), *memoryId}, localHelperTimeoutSeconds,
        std::nullopt, this, [this, id](const HelperResult& result) {
            if (!result.succeeded()) {
                reply(id, false, result.error().errorDescription());
                return;
            }
            // An absent path and one without a string value both collapse to the empty text, so a
            // single test below covers them.
            const QString path =
                result.response().details.value(QStringLiteral("filePath")).stringValue().value_or(QString());
            if (path.isEmpty()) {
                reply(id, false, noFileToReveal);
                return;
            }
            facilities_.fileRevealer.reveal(path);
            reply(id, true, QStringLiteral("Revealed"));
        });
}

void MemoriesBridge::openSection(qint64 id, const QJsonObject& args) {
    const std::optional<ActivitySection> section =
        activitySectionFromRawValue(args.value(QLatin1String("section")).toString());
    // toString() turns a non-string into the empty text, so the type is tested as well; the answer
    // then does not depend on how the lookup treats empty text.
    if (!args.value(QLatin1String("section")).isString() || !section) {
        reply(id, false, unknownSection);
        return;
    }
    facilities_.openSection(*section);
    reply(id, true, QStringLiteral("Opened"));
}

void MemoriesBridge::pickFolder(qint64 id) {
    // The dialog runs its own event loop, so other requests go on meanwhile; the bridge may be
    // gone when it returns.
    const QPointer<MemoriesBridge> alive(this);
    const std::optional<QString> folder = facilities_.folderDialog.chooseFolder(knowledgeFolderChoice);
    // Everything that touches the bridge, reply() included, has to stay below this check.
    if (!alive) return;
    // A dismissed dialog still gets a reply, with ok false, so the page's request does not stay
    // open.
    if (!folder || folder->isEmpty()) {
        reply(id, false, noFolderChosen);
        return;
    }
    reply(id, true, QStringLiteral("Chosen"), JSONObject{{QStringLiteral("path"), JSONValue(*folder)}});
}

void MemoriesBridge::runHelperOperation(qint64 id, const QString& op, const QJsonObject& args) {
    // The builder returns either a complete argument list or the key it refused. On refusal the
    // list is empty, so the check below has to come before the run.
    const memories_page::HelperOperation operation = memories_page::helperOps().value(op)(args);
    if (operation.invalidKey) {
        reply(id, false, memories_page::invalidValueMessage(*operation.invalidKey));
        return;
    }
    facilities_.runHelper(operation.arguments, memories_page::timeoutFor(op), std::nullopt, this,
                          [this, id](const HelperResult& result) { replyWithHelperResult(id, result); });
}

void MemoriesBridge::replyWithHelperResult(qint64 id, const HelperResult& result) {
    // There are two kinds of failure. A run that gave no usable response is answered with the
    // error's description; a response whose own ok is false counts as success here and passes
    // through with its message and details.
    if (result.succeeded()) {
        const HelperResponse& response = result.response();
        reply(id, response.ok, response.message, response.details);
    } else {
        reply(id, false, result.error().errorDescription());
    }
}

void MemoriesBridge::reply(qint64 id, bool ok, const QString& message, const JSONObject& details) {
    // Each answer leaves through this method, so this one test covers late completions after
    // detachPage() as well as requests handled before a page is attached.
    if (!evaluate_) return;
    evaluate_(replyScript(id, HelperResponse{ok, message, details}));
}

QString MemoriesBridge::replyScript(qint64 id, const HelperResponse& reply) {
    QString json = QString::fromUtf8(QJsonDocument(reply.toJson()).toJson(QJsonDocument::Compact));
    // Line and paragraph separators are valid in JSON text but ended string literals in older
    // script engines; escaped, they mean the same in both.
    json.replace(QChar(0x2028), QStringLiteral("\\u2028")).replace(QChar(0x2029), QStringLiteral("\\u2029"));
    // The JSON goes in unquoted, as an object literal, so the page receives an object and needs no
    // parsing. The leading test makes the script do nothing on a page that has not defined the
    // receiver.
    return QStringLiteral("window.kivBridge && window.kivBridge.resolve(") + QString::number(id) +
           QStringLiteral(", ") + json + u')';
}
