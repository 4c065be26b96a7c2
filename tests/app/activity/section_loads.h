#pragma once
// Every section's list load as the tests of what all sections do drive it: the pane it is shown
// in, the call that loads it, an answer that lists rows, a text of those rows, what the pane says
// of a failed load and an answer that lists nothing. The tests iterate the rail's own list of
// sections and find each here, so a section added to the rail without a row fails them.
#include <QString>
#include <algorithm>
#include <functional>
#include <iterator>
#include <ostream>

#include "activity/activity_window_state.h"
#include "models/status/activity_section.h"
#include "models/json/json_value.h"
#include "app/activity/every_section_window.h"
#include "app/controller/controller_fixture.h"
#include "support-app/event_loop.h"

struct SectionLoad {
    const char* name;
    ActivitySection section;
    // Chooses the section's pane before the section is shown.
    std::function<void(ActivityWindowState&)> pane;
    // The call that loads the shown list, and an answer that lists rows.
    QString subcommand;
    JSONObject answered;
    // A text of the rows `answered` lists; empty where the pane has no rows to name.
    QString row;
    // What the pane says of the failed load.
    QString failureSaid;
    // An answer that lists nothing: a load that went fine too.
    JSONObject answeredEmpty;
};

inline void PrintTo(const SectionLoad& load, std::ostream* out) { *out << load.name; }

inline const QString serverError = QStringLiteral("The server could not load this (HTTP 500).");
// A pane that names the failure says the server's sentence.
inline const QString inTheServersWords = QStringLiteral("HTTP 500");

inline void listed(ActivityWindowState&) {}

inline void settle() {
    for (int turn = 0; turn < 6; ++turn) processPendingEvents();
}

// A pass of the status loop with the server running; every pass publishes, equal or not.
inline void publishRunning(ControllerModel& model) {
    ServerStatus status;
    status.running = true;
    status.runtimeState = QStringLiteral("managedHealthy");
    status.memoryAvailable = true;
    status.threadsAvailable = true;
    model.core().status.set(status);
}

inline JSONArray turns() {
    return {JSONObject{{"no", JSONValue(12)},
                       {"sessionId", "g2"},
                       {"timestamp", JSONValue(1742292012)},
                       {"query", "Which road to the harbour?"},
                       {"text", "The coast road."}}};
}

inline const SectionLoad sectionLoads[] = {
    {"messages", ActivitySection::messages, listed, QStringLiteral("recent-messages"), {{"messages", turns()}},
     QStringLiteral("Which road to the harbour?"), QStringLiteral("Could not load messages"), {{"messages", JSONArray{}}}},
    {"threads", ActivitySection::threads, listed, QStringLiteral("context-threads"),
     {{"threads", JSONArray{JSONObject{{"id", "t1"}, {"name", "Launch plan"}}}}, {"activeCount", JSONValue(1)}},
     QStringLiteral("Launch plan"), inTheServersWords, {{"threads", JSONArray{}}}},
    {"memories", ActivitySection::memories, [](ActivityWindowState& s) { s.memoriesSubview = MemoriesSubview::allMemories; },
     QStringLiteral("context-memories"),
     {{"memories", JSONArray{JSONObject{{"id", "m1"}, {"summary", "Prefers the coast road"}}}}, {"total", JSONValue(1)}},
     QStringLiteral("Prefers the coast road"), inTheServersWords, {{"memories", JSONArray{}}}},
    {"knowledge", ActivitySection::memories, [](ActivityWindowState& s) { s.memoriesSubview = MemoriesSubview::knowledge; },
     QStringLiteral("context-graph-status"), {}, {}, inTheServersWords, {}},
    {"tasks", ActivitySection::tasks, listed, QStringLiteral("tasks"),
     {{"tasks", JSONArray{JSONObject{{"id", "task_3"}, {"domain", "personal"}, {"title", "File the tax return"},
                                     {"text", "File the tax return"}, {"column", "other"}}}},
      {"domains", JSONArray{JSONObject{{"name", "personal"}}}}},
     QStringLiteral("File the tax return"), inTheServersWords, {{"tasks", JSONArray{}}}},
    {"meetings", ActivitySection::meetings, listed, QStringLiteral("meetings-library"),
     {{"meetings", JSONArray{JSONObject{{"filename", "standup.md"}, {"month", "2026-12"}, {"date", "2026-12-14"},
                                        {"domain", "work"}, {"title", "Standup"}}}}},
     QStringLiteral("Standup"), inTheServersWords, {{"meetings", JSONArray{}}}},
    {"sessions", ActivitySection::sessions, listed, QStringLiteral("claude-sessions"),
     {{"enabled", JSONValue(true)},
      {"sessions", JSONArray{JSONObject{{"id", "s1"}, {"name", "Fix the login"}, {"updatedAt", "2026-12-30T10:00:00Z"}}}}},
     QStringLiteral("Fix the login"), inTheServersWords, {{"enabled", JSONValue(true)}, {"sessions", JSONArray{}}}},
    {"speakers' voices", ActivitySection::speakers, [](ActivityWindowState& s) { s.speakerSubview = SpeakerSubview::voices; },
     QStringLiteral("voice-directory"),
     {{"profiles", JSONArray{JSONObject{{"name", "Ada"}, {"embeddings", JSONValue(5)}, {"meetingCount", JSONValue(2)}}}}},
     QStringLiteral("1 enrolled"), inTheServersWords, {{"profiles", JSONArray{}}}},
};

// The section's first row: the pane a user meets choosing it.
inline const SectionLoad* sectionLoadOf(ActivitySection section) {
    const auto found = std::ranges::find(sectionLoads, section, &SectionLoad::section);
    return found == std::end(sectionLoads) ? nullptr : &*found;
}

// A window with every section and the scripted helper, driving one section's load.
class SectionLoadFixture : public ControllerFixture {
protected:
    SectionLoadFixture() {
        // What the sections load beside their own list answers at once.
        helper.replyAutomatically(QStringLiteral("domains"),
                                  ScriptedHelperRunner::success({{"domains", JSONArray{JSONObject{{"name", "personal"}}}}}));
        // A list to review needs no explanation of why it is empty.
        helper.replyAutomatically(QStringLiteral("meetings"),
                                  ScriptedHelperRunner::success({{"meetings", JSONArray{JSONObject{{"sessionId", "r1"}, {"title", "Retro"}}}}}));
    }
    void use(const SectionLoad& load) { load_ = &load; }
    const SectionLoad& load() const { return *load_; }
    void tick() {
        publishRunning(model());
        settle();
    }
    void show() {
        window_ = everySectionWindow(model());
        load().pane(window_->windowState());
        window_->show();
        window_->select(load().section);
        settle();
    }
    qsizetype loads() const { return callsOf(load().subcommand); }
    // The calls of the list's subcommand still open, oldest first.
    QList<qsizetype> openLoads() const {
        QList<qsizetype> open;
        for (qsizetype index = 0; index < helper.callCount(); ++index)
            if (!helper.isFinished(index) && helper.request(index).arguments.value(0) == load().subcommand) open.append(index);
        return open;
    }
    // Answers every call of the list's subcommand still open, and those its answers start (a
    // session list's quick read is followed by a full walk), until none is left open.
    // An answer delivered at once may start another call before the event loop turns: it is
    // answered in the same pass, before the loop settles.
    void answerLoad(const HelperResult& result) {
        for (bool answered = true; answered; settle()) {
            answered = false;
            for (QList<qsizetype> open = openLoads(); !open.isEmpty(); open = openLoads()) {
                for (const qsizetype index : open) helper.complete(index, result);
                answered = true;
            }
        }
    }
    QStringList visibleTexts() const { return visibleWindowTexts(*window_); }
    std::string seen() const { return " (shown: " + visibleTexts().join(" | ").toStdString() + ")"; }
    bool shows(const QString& text) const {
        const QStringList texts = visibleTexts();
        return std::ranges::any_of(texts, [&text](const QString& seen) { return seen.contains(text); });
    }

    const SectionLoad* load_ = nullptr;
    std::unique_ptr<ActivityWindow> window_;
};

