// The Memories page's bridge: which messages are taken, the five local operations, helper
// operations with their refusals, and how replies reach the page (or do not).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

#include "controller/memories/memories_bridge.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Exercises the bridge between the Memories page and the application. A message passes checks on
// its sender and shape, then its operation is carried out locally or as a helper run, and the
// answer goes back as a script that calls resolve with the message's id. The fixture collects
// those scripts and decodes them again, so tests assert on ids and fields and not on raw text.
// This address is both the page the bridge is made for and the default sender of test messages.
const QUrl bridgePage(QStringLiteral("qrc:/memories/memories.html"));

// The decoded form of one reply script. The id is what ties it to its request, because replies may
// arrive in another order.
struct PageReply {
    qint64 id = 0;
    bool ok = false;
    QString message;
    QJsonObject details;
};

class MemoriesBridgeTest : public ControllerFixture {
protected:
    MemoriesBridgeTest() { makeBridge(); }

    // Both callbacks write into the fixture's lists through this, so the bridge must not outlive
    // the fixture.
    void makeBridge() {
        bridge = std::make_unique<MemoriesBridge>(
            model().memoriesBridgeFacilities([this](ActivitySection section) { sections << section; }), bridgePage);
        bridge->attachPage([this](const QString& script) { scripts << script; });
    }
    // Goes through the full message checks. The brackets are there because QJsonDocument expects
    // an object or array at the top; wrapped in an array, a bare string such as "copy" can be sent
    // too.
    void send(const QByteArray& messageJSON, const QUrl& address = bridgePage) {
        bridge->receive(QJsonDocument::fromJson("[" + messageJSON + "]").array().at(0), address);
    }
    // Calls handle directly, past the checks on sender and message shape, for tests that are about
    // the operation itself.
    void request(qint64 id, const char* op, const QByteArray& argsJSON = "{}") {
        bridge->handle(id, QString::fromLatin1(op), QJsonDocument::fromJson(argsJSON).object());
    }
    // Takes a reply script apart and checks its exact form on the way. An index beyond the list
    // yields an empty string, so a missing reply fails the match and does not crash.
    PageReply replyAt(qsizetype index) const {
        // Anchored at both ends, so extra text around the call fails. The greedy group runs to the
        // last closing parenthesis, which keeps parentheses inside a message intact.
        static const QRegularExpression shape(
            QStringLiteral("\\Awindow\\.kivBridge && window\\.kivBridge\\.resolve\\((-?[0-9]+), (.*)\\)\\z"));
        const QRegularExpressionMatch match = shape.match(scripts.value(index));
        EXPECT_TRUE(match.hasMatch()) << scripts.value(index).toStdString();
        const QJsonObject reply = QJsonDocument::fromJson(match.captured(2).toUtf8()).object();
        // QJsonObject returns its keys sorted, so this also proves that there are exactly these
        // three.
        EXPECT_EQ(reply.keys(), (QStringList{"details", "message", "ok"}));
        // The id is read from the script's text as a 64-bit integer, without passing through a
        // double.
        return {match.captured(1).toLongLong(), reply.value("ok").toBool(), reply.value("message").toString(),
                reply.value("details").toObject()};
    }
    // For tests where a second reply would be an error.
    PageReply onlyReply() const {
        EXPECT_EQ(scripts.size(), 1);
        return replyAt(0);
    }

    QList<ActivitySection> sections;
    QStringList scripts;
    // Declared last and so destroyed first, while the lists its callbacks write to still exist.
    std::unique_ptr<MemoriesBridge> bridge;
};

TEST_F(MemoriesBridgeTest, messagesThatCannotBeAnsweredOrComeFromAnotherPageAreDropped) {
    // A message needs a whole-number id and a text op. Dropped here are non-objects, ids that are
    // fractional, textual, null, absent or far beyond the integer range, and ops that are absent
    // or numeric.
    const QByteArray dropped[] = {
        R"("copy")",
        R"([1, "copy"])",
        R"({"id": 2.5, "op": "copy"})",
        R"({"id": "3", "op": "copy"})",
        R"({"id": 3})",
        R"({"id": 3, "op": 4})",
        R"({"op": "copy"})",
        R"({"id": 1e300, "op": "copy"})",
        R"({"id": null, "op": "copy"})",
    };
    for (const QByteArray& message : dropped) send(message);
    // Well-formed messages, but from other addresses: another scheme and host, then another file
    // in the same folder. They must cause neither a reply nor a copy.
    send(R"({"id": 1, "op": "copy", "args": {"text": "x"}})", QUrl(QStringLiteral("http://127.0.0.1:3141/")));
    send(R"({"id": 1, "op": "copy", "args": {"text": "x"}})", QUrl(QStringLiteral("qrc:/memories/other.html")));
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_TRUE(desktop.clipboard.copies.isEmpty());

    // Arguments other than an object count as none; the page's own fragment is still the page.
    send(R"({"id": 7, "op": "copy", "args": ["text"]})", QUrl(QStringLiteral("qrc:/memories/memories.html#graph")));
    // Operation names are case-sensitive. This one is refused with a reply, not dropped, because
    // its negative id is still a whole number.
    send(R"({"id": -2, "op": "Copy"})");
    ASSERT_EQ(scripts.size(), 2);
    EXPECT_EQ(replyAt(0).id, 7);
    // The array passed as arguments counted as none, so the text is empty, and an empty text is
    // still copied.
    EXPECT_EQ(desktop.clipboard.copies, QStringList{""});
    EXPECT_EQ(replyAt(1).id, -2);
    EXPECT_FALSE(replyAt(1).ok);
    EXPECT_EQ(replyAt(1).message, "This page cannot ask for Copy.");
    EXPECT_TRUE(replyAt(1).details.isEmpty());
    EXPECT_EQ(helper.callCount(), 0);
}

TEST_F(MemoriesBridgeTest, copyCutsAt200000GraphemesAndSetsTheNote) {
    // 200,001 characters as the user sees them, the accented ones two code units each.
    QString text = QStringLiteral("a\nb");
    // Adds up to 3 + 199,997 + 1 = 200,001 graphemes, one over the limit, in 399,998 code units. A
    // cut made by code units would land in a very different place.
    for (int index = 0; index < 199'997; ++index) text += QStringLiteral("e\u0301");
    text += u'z';
    const QByteArray args = QJsonDocument(QJsonObject{{"text", text}}).toJson(QJsonDocument::Compact);
    request(4, "copy", args);
    const PageReply reply = onlyReply();
    EXPECT_EQ(reply.id, 4);
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.message, "Copied");
    ASSERT_EQ(desktop.clipboard.copies.size(), 1);
    // The line feed becomes a space and the final z is cut. mid skips the three leading units and,
    // with size - 4, stops just before the z, so 399,997 units remain.
    const QString expected = QStringLiteral("a b") + text.mid(3, text.size() - 4);
    EXPECT_EQ(desktop.clipboard.copies.at(0).size(), expected.size());
    // Compared as a plain condition so that a mismatch does not print two strings of some 400,000
    // units.
    EXPECT_TRUE(desktop.clipboard.copies.at(0) == expected);
    EXPECT_EQ(model().core().copyNote.get(), "Copied as grounded context");
}

TEST_F(MemoriesBridgeTest, workspaceRequestsRunUpTo524288BytesOfJson) {
    // The eight bytes are six before the value and two after it, so the result has exactly the
    // requested length.
    const auto workspaceArgs = [](qsizetype bytes) {
        // {"k":"…"} wraps the value in 8 bytes.
        return QByteArray("{\"k\":\"") + QByteArray(bytes - 8, 'a') + "\"}";
    };
    // One byte over the limit is refused at once, without a helper run.
    request(1, "workspace.request", workspaceArgs(524'289));
    EXPECT_EQ(helper.callCount(), 0);
    EXPECT_FALSE(onlyReply().ok);
    EXPECT_EQ(onlyReply().message, "The helper response exceeded the supported size. Narrow the request and retry.");

    request(2, "workspace.request", workspaceArgs(524'288));
    ASSERT_EQ(helper.callCount(), 1);
    EXPECT_EQ(helper.request(0).arguments, QStringList{"context-memory-workspace"});
    EXPECT_EQ(helper.request(0).timeoutSeconds, 30);
    // The input was already compact, so writing it out again gives the same bytes.
    EXPECT_EQ(helper.request(0).standardInput, workspaceArgs(524'288));
    // Run 0, although this was request 2: the refused request never reached the helper. Its
    // refusal does hold reply 0, which is why this answer is read at index 1.
    helper.complete(0, ScriptedHelperRunner::success(JSONObject{{"items", JSONValue(3)}}, "Done"));
    const PageReply reply = replyAt(1);
    EXPECT_EQ(reply.id, 2);
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.message, "Done");
    EXPECT_EQ(reply.details, (QJsonObject{{"items", 3}}));
}

// The bridge first fetches the memory by id and reveals the path found in the answer. A path that
// is absent, empty or not text gives the same explanation, while a refusal keeps its own message.
TEST_F(MemoriesBridgeTest, revealNeedsAFilePathFromTheHelper) {
    struct Case {
        HelperResult result;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {ScriptedHelperRunner::success(JSONObject{{"id", JSONValue("m")}}), false,
         "This memory lives in the vector store; there is no file to reveal."},
        {ScriptedHelperRunner::success(JSONObject{{"filePath", JSONValue("")}}), false,
         "This memory lives in the vector store; there is no file to reveal."},
        {ScriptedHelperRunner::success(JSONObject{{"filePath", JSONValue(7)}}), false,
         "This memory lives in the vector store; there is no file to reveal."},
        {refusal(QStringLiteral("Server stopped")), false, "Server stopped"},
        {ScriptedHelperRunner::success(JSONObject{{"filePath", JSONValue("/ctx/memory/gone.md")}}), true, "Revealed"},
    };
    // Serves as request id, run number and reply position together, which works because each case
    // makes one run and gets one reply.
    qsizetype index = 0;
    for (const Case& entry : cases) {
        request(index, "memory.reveal", R"({"id": "file_memory/gone.md"})");
        ASSERT_EQ(helper.callCount(), index + 1);
        EXPECT_EQ(helper.request(index).arguments, (QStringList{"context-memories", "--id", "file_memory/gone.md"}));
        EXPECT_EQ(helper.request(index).timeoutSeconds, 30);
        helper.complete(index, entry.result);
        EXPECT_EQ(replyAt(index).ok, entry.ok) << entry.message;
        EXPECT_EQ(replyAt(index).message, QString::fromLatin1(entry.message));
        ++index;
    }
    // The four failed cases before it must have revealed nothing.
    EXPECT_EQ(desktop.fileRevealer.revealed, QStringList{"/ctx/memory/gone.md"});
    // A leading dash could be read as an option by the helper, so the id is refused without a run
    // and the count stays at five.
    request(9, "memory.reveal", R"({"id": "-x"})");
    EXPECT_EQ(helper.callCount(), index);
    EXPECT_EQ(replyAt(index).message, "This page sent an invalid id.");
}

// A wrong capital, a number and a missing section get the same refusal and leave the recorded
// sections at the single valid one.
TEST_F(MemoriesBridgeTest, sectionsOpenOnlyByTheirExactName) {
    request(1, "open.section", R"({"section": "tasks"})");
    request(2, "open.section", R"({"section": "Memories"})");
    request(3, "open.section", R"({"section": 3})");
    request(4, "open.section");
    EXPECT_EQ(sections, QList<ActivitySection>{ActivitySection::tasks});
    EXPECT_EQ(replyAt(0).message, "Opened");
    EXPECT_TRUE(replyAt(0).ok);
    for (qsizetype index = 1; index < 4; ++index) {
        EXPECT_FALSE(replyAt(index).ok);
        EXPECT_EQ(replyAt(index).message, "Unknown section.");
    }
}

TEST_F(MemoriesBridgeTest, folderChoiceAnswersThePathOrThatNoneWasChosen) {
    request(1, "pick.folder");
    // Set after the first request, so the first dialog ends without a choice and the second with
    // this path.
    desktop.folderDialog.answer = QStringLiteral("/home/ana/notes");
    request(2, "pick.folder");
    ASSERT_EQ(desktop.folderDialog.shown.size(), 2);
    EXPECT_EQ(desktop.folderDialog.shown.at(0).message, "Choose a folder of notes or documents for Knowledge to index");
    EXPECT_EQ(desktop.folderDialog.shown.at(0).prompt, "Use this folder");
    EXPECT_FALSE(replyAt(0).ok);
    EXPECT_EQ(replyAt(0).message, "No folder chosen.");
    EXPECT_TRUE(replyAt(1).ok);
    EXPECT_EQ(replyAt(1).message, "Chosen");
    EXPECT_EQ(replyAt(1).details, (QJsonObject{{"path", "/home/ana/notes"}}));
}

TEST_F(MemoriesBridgeTest, helperOperationsRelayTheReplyAndAnswerOutOfOrder) {
    request(10, "graph.ask", R"({"q": "who?"})");
    request(11, "memories.list", R"({"limit": 5})");
    // The \n is a JSON escape, so the id holds a real line feed and is refused. That is why four
    // requests make three runs.
    request(12, "memory.detail", R"({"id": "a\nb"})");
    request(13, "learning.status");
    ASSERT_EQ(helper.callCount(), 3);
    EXPECT_EQ(helper.request(0).timeoutSeconds, 170);
    EXPECT_FALSE(helper.request(0).standardInput);
    EXPECT_EQ(helper.request(1).arguments, (QStringList{"context-memories", "--limit", "5"}));
    // The refused one answers at once, before the runs.
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(replyAt(0).id, 12);
    EXPECT_EQ(replyAt(0).message, "This page sent an invalid id.");

    // The runs finish as 1, 2, 0: memories.list, learning.status, graph.ask. Replies follow the
    // order of completion, each with its own request's id.
    helper.complete(1, ScriptedHelperRunner::success(JSONObject{{"shown", JSONValue(1)}}, "Listed"));
    helper.complete(2, refusal(QStringLiteral("Server stopped")));
    // A client error is turned into a message for the page, just as a refusal is, and does not
    // leave the request unanswered.
    helper.complete(0, HelperClientError::timedOut());
    ASSERT_EQ(scripts.size(), 4);
    EXPECT_EQ(replyAt(1).id, 11);
    EXPECT_TRUE(replyAt(1).ok);
    EXPECT_EQ(replyAt(1).details, (QJsonObject{{"shown", 1}}));
    EXPECT_EQ(replyAt(2).id, 13);
    EXPECT_FALSE(replyAt(2).ok);
    EXPECT_EQ(replyAt(2).message, "Server stopped");
    EXPECT_TRUE(replyAt(2).details.isEmpty());
    EXPECT_EQ(replyAt(3).id, 10);
    EXPECT_EQ(replyAt(3).message, "The Kiv operation took too long.");
}

// Losing the page silences replies without stopping operations, so the copy below still reaches
// the clipboard.
TEST_F(MemoriesBridgeTest, aViewThatIsGoneGetsNoReplyButTheWorkStillHappens) {
    request(1, "memories.list");
    bridge->detachPage();
    helper.complete(0, ScriptedHelperRunner::success());
    request(2, "copy", R"({"text": "kept"})");
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_EQ(desktop.clipboard.copies, QStringList{"kept"});

    // Attaching again must not deliver the replies that were held back while no page was there;
    // the list is still empty at the end.
    bridge->attachPage([this](const QString& script) { scripts << script; });
    request(3, "graph.status");
    // Destroys the bridge with its run outstanding. Completing that run afterwards must not touch
    // the destroyed bridge. It is run 1, since copy needs no helper.
    bridge.reset();
    helper.complete(1, ScriptedHelperRunner::success());
    EXPECT_TRUE(scripts.isEmpty());
}

TEST_F(MemoriesBridgeTest, replyScriptsCarryTheIdAndCompactJson) {
    // U+2028 counts as a line end in older JavaScript string literals, so it has to leave as an
    // escape to keep the script valid.
    const HelperResponse reply{true, QStringLiteral("a\u2028b"), JSONObject{{"n", JSONValue(1)}}};
    EXPECT_EQ(MemoriesBridge::replyScript(42, reply),
              "window.kivBridge && window.kivBridge.resolve(42, {\"details\":{\"n\":1},\"message\":\"a\\u2028b\","
              "\"ok\":true})");
}

}  // namespace
