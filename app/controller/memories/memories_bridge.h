#pragma once
// The Memories page's one way into the application. The page posts requests ({id, op, args});
// each is either a local operation (copy, a bulk workspace request, reveal, section switch, folder
// choice) or a helper operation of the page's table, and gets exactly one reply in the helper's
// own shape, delivered as a script the page evaluates:
//   window.kivBridge && window.kivBridge.resolve(<id>, {"ok":…,"message":…,"details":…})
// Requests run side by side; replies go out in the order the work finishes, each with its id.
// The web view hosting the page stays outside: it hands messages in with the page's current
// address, and takes replies through the sink it attaches. QtCore only.

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

#include "controller/memories/context_records_state.h"
#include "models/status/activity_section.h"
#include "helper_client/helper_call.h"
#include "models/json/helper_response.h"
#include "platform/desktop/clipboard.h"
#include "platform/desktop/folder_dialog.h"

struct MemoriesBridgeFacilities {
    // Runs one helper command with a time limit and optional standard input (the model's runHelper).
    std::function<HelperCall(const QStringList& arguments, double timeoutSeconds,
                             std::optional<QByteArray> standardInput, QObject* context,
                             HelperCompletionHandler completion)>
        runHelper;
    Clipboard& clipboard;
    // The detail panes' shared confirmation line.
    std::function<void(const QString& note)> setCopyNote;
    FileRevealer& fileRevealer;
    FolderDialog& folderDialog;
    // Switches the Activity window to the section.
    std::function<void(ActivitySection section)> openSection;
};

class MemoriesBridge final : public QObject {
public:
    static constexpr qsizetype copyLimit = 200000;
    static constexpr qsizetype workspaceRequestLimit = 524288;
    static constexpr double localHelperTimeoutSeconds = 30;
    static inline const QString noFileToReveal =
        QStringLiteral("This memory lives in the vector store; there is no file to reveal.");
    static inline const QString noFolderChosen = QStringLiteral("No folder chosen.");
    static inline const QString unknownSection = QStringLiteral("Unknown section.");
    static const FolderChoice knowledgeFolderChoice;

    // Only messages from a page at pageAddress (its fragment aside) are taken.
    MemoriesBridge(MemoriesBridgeFacilities facilities, QUrl pageAddress, QObject* parent = nullptr);

    // The web view attaches where reply scripts go once it shows the page, and detaches when it
    // goes away; replies finishing later are dropped.
    void attachPage(std::function<void(const QString& script)> evaluate);
    void detachPage();

    // One message posted by the page at its current address. Dropped unanswered when the page is
    // not the bundled one, the message is not an object, its id is not a whole number or its op is
    // not a string. Arguments other than an object count as none.
    void receive(const QJsonValue& message, const QUrl& currentAddress);
    // Runs one request to its one reply.
    void handle(qint64 id, const QString& op, const QJsonObject& args);

    // The script that resolves the page's request with this reply.
    static QString replyScript(qint64 id, const HelperResponse& reply);

private:
    void reply(qint64 id, bool ok, const QString& message, const JSONObject& details = {});
    void replyWithHelperResult(qint64 id, const HelperResult& result);
    void copy(qint64 id, const QJsonObject& args);
    void workspaceRequest(qint64 id, const QJsonObject& args);
    void revealMemory(qint64 id, const QJsonObject& args);
    void openSection(qint64 id, const QJsonObject& args);
    void pickFolder(qint64 id);
    void runHelperOperation(qint64 id, const QString& op, const QJsonObject& args);

    MemoriesBridgeFacilities facilities_;
    QUrl pageAddress_;
    std::function<void(const QString& script)> evaluate_;
};
