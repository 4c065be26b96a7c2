#pragma once
// The coding-session state objects built directly on the controller fixture's scripted helper and
// manual clock, with a chat stand-in that records each call and how many helper calls preceded it,
// so that tests pin the order of the chat's hooks among the helper runs.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "controller/sessions/session_detail_state.h"
#include "controller/sessions/session_hooks_state.h"
#include "controller/sessions/session_list_state.h"
#include "controller/sessions/session_search_state.h"
#include "controller/sessions/session_stream_state.h"
#include "app/controller/controller_fixture.h"

class RecordingSessionChat final : public SessionChatHooks {
public:
    explicit RecordingSessionChat(const ScriptedHelperRunner& helper) : helper_(helper) {}

    void resetSessionChat() override { record(QStringLiteral("resetSessionChat")); }
    void prepareSessionChat(const ClaudeSession& row) override {
        record(QStringLiteral("prepareSessionChat ") + row.id);
    }
    void loadChatQueue() override { record(QStringLiteral("loadChatQueue")); }
    qsizetype waitingQueuedTurns() const override { return waiting; }

    // Each entry: the hook, then "@" and the number of helper calls made before it.
    QStringList calls;
    // Set by a test as the chat's own count, which the list state compares with the count in a
    // list reply.
    qsizetype waiting = 0;

private:
    // The count is read while the hook runs: "loadChatQueue@2" means two helper calls had already
    // gone out.
    void record(const QString& name) { calls << name + QStringLiteral("@") + QString::number(helper_.callCount()); }
    const ScriptedHelperRunner& helper_;
};

class SessionStatesFixture : public ControllerFixture {
protected:
    SessionStatesFixture()
        : services_(services()),
          chat(helper),
          hooks(services_),
          list(services_, hooks, chat),
          stream(services_, list),
          detail(services_, core, list, stream, chat),
          search(services_, list) {}

    // Text that does not parse gives an empty object, so a typo in a test's JSON shows up as
    // missing fields, not as a parse error.
    static JSONValue sessionJSON(const QByteArray& json) {
        return JSONValue::fromJson(QJsonDocument::fromJson(json).object());
    }
    static ClaudeSession sessionRow(const QByteArray& json) {
        return ClaudeSession::decode(sessionJSON(json)).value();
    }
    // A claude-sessions reply with these rows (JSON objects) and further details.
    static HelperResult listReply(const QByteArray& rowsJSON, const QByteArray& moreDetails = {}) {
        // The further details are bare members without braces: rows [] with "enabled": true become
        // {"sessions": [], "enabled": true}.
        const QByteArray details = "{\"sessions\": " + rowsJSON + (moreDetails.isEmpty() ? "" : ", " + moreDetails) + "}";
        return ScriptedHelperRunner::success(*sessionJSON(details).objectValue());
    }
    static HelperResult detailsReply(const QByteArray& detailsJSON) {
        return ScriptedHelperRunner::success(*sessionJSON(detailsJSON).objectValue());
    }
    QStringList argumentsOf(qsizetype index) const { return helper.request(index).arguments; }
    QStringList listModes() const {
        QStringList modes;
        for (qsizetype index = 0; index < helper.callCount(); ++index)
            if (helper.request(index).subcommand() == QLatin1String("claude-sessions")) modes << argumentsOf(index).at(1);
        return modes;
    }
    // Counts from zero among calls of this subcommand, but returns the index among all helper
    // calls, which helper.complete takes; -1 if there are too few.
    qsizetype nthCall(const QString& subcommand, qsizetype n) const {
        qsizetype seen = 0;
        for (qsizetype index = 0; index < helper.callCount(); ++index)
            if (helper.request(index).subcommand() == subcommand && seen++ == n) return index;
        return -1;
    }
    // A failed ASSERT_TRUE leaves just this function, which must return void for it; the calling
    // test runs on.
    void writeCache(qint64 secondsBeforeNow, const QByteArray& rowsJSON, const QByteArray& more = {}) {
        const QString path = SessionListCache::filePath(installation.homeFolder);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // ISODate drops milliseconds, so tests that compare the stamp exactly need the clock on a
        // whole second.
        file.write("{\"savedAt\": \"" + clock.now().addSecs(-secondsBeforeNow).toString(Qt::ISODate).toUtf8() +
                   "\", \"sessions\": " + rowsJSON + (more.isEmpty() ? "" : ", " + more) + "}");
    }
    // Uses sessionId, the bare "a"; the row's id carries the provider, as in "claude:a".
    QStringList listIds() const {
        QStringList ids;
        for (const ClaudeSession& row : list.claudeSessions.get()) ids << row.sessionId;
        return ids;
    }

    // Members are built in this order, so a state must stay below those its constructor receives.
    ControllerServices services_;
    CoreState core;
    RecordingSessionChat chat;
    SessionHooksState hooks;
    SessionListState list;
    SessionStreamState stream;
    SessionDetailState detail;
    SessionSearchState search;
};
