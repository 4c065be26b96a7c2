// What each Activity opening and each status cycle loads again: a reload that brings what the model
// holds leaves it where it is (so that rows made anew at every opening or refresh do not settle
// among freed memory), and a reload that brings something else replaces it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/controller/controller_fixture.h"

namespace {

// One entry of the table: it starts a load, names the subcommand whose call is then answered,
// builds that answer, and looks at what the model ends up holding. The functions take the model as
// an argument because the table is built at namespace scope, before a fixture exists.
struct ReloadedValue {
    const char* name;
    QString subcommand;
    // Only starts the load; the values change once the test answers the call made under
    // `subcommand`.
    std::function<void(ControllerModel&)> load;
    // The reply's details, every row carrying `text`; a call builds every string anew.
    std::function<JSONObject(const QString& text)> details;
    // Where the held values keep their rows or texts, and the text of their first row.
    std::function<std::vector<const void*>(ControllerModel&)> storage;
    // Has to read a field that `details` fills with the bare `text`, since the test compares it
    // with exactly the text it passed in.
    std::function<QString(ControllerModel&)> firstText;
};

// The index goes from 1 to 3, so the rows can have distinct ids while they share the same text.
JSONArray rowsWith(const std::function<JSONObject(int)>& row) {
    JSONArray rows;
    for (int index = 1; index <= 3; ++index) rows.append(row(index));
    return rows;
}

// The entries run one after another on one model. Memories and threads use the same state object
// but different subcommands and lists, so each is its own entry.
const ReloadedValue kReloaded[] = {
    {"tasks", QStringLiteral("tasks"), [](ControllerModel& model) { model.tasks().loadTasks(true); },
     [](const QString& text) {
         // The title gets the index appended ("Quarterly planning1") while `text` stays bare and
         // equal on the three rows, so the first row's text is known whatever order the model
         // keeps them in.
         return JSONObject{{"tasks", rowsWith([&](int index) {
                                return JSONObject{{"id", QStringLiteral("task-%1").arg(index)},
                                                  {"domain", QStringLiteral("work")},
                                                  {"title", text + QString::number(index)},
                                                  {"text", text}};
                            })}};
     },
     [](ControllerModel& model) { return std::vector<const void*>{model.tasks().tasks->constData()}; },
     [](ControllerModel& model) { return model.tasks().tasks->first().text; }},
    {"meeting library", QStringLiteral("meetings-library"),
     [](ControllerModel& model) { model.meetingLibrary().loadLibraryMeetings(); },
     [](const QString& text) {
         // Only the title depends on `text`. The days are the same in each reply, so after the
         // equal reload both lists have to be where they were.
         return JSONObject{{"meetings", rowsWith([&](int index) {
                                return JSONObject{{"filename", QStringLiteral("meeting-%1.md").arg(index)},
                                                  {"month", QStringLiteral("2026-12")},
                                                  {"date", QStringLiteral("2026-12-18")},
                                                  {"title", text}};
                            })},
                           {"days", JSONArray{JSONObject{{"date", QStringLiteral("2026-12-18")}, {"count", JSONValue(3.0)}}}}};
     },
     [](ControllerModel& model) {
         // Two addresses, compared as one vector: rebuilding either the meetings or the days is
         // enough to fail. `constData()` matters here, because the non-const `data()` of a shared
         // Qt container detaches it and would itself move the storage.
         return std::vector<const void*>{model.meetingLibrary().libraryMeetings->constData(),
                                         model.meetingLibrary().libraryDays->constData()};
     },
     [](ControllerModel& model) { return model.meetingLibrary().libraryMeetings->first().title; }},
    {"meetings to review", QStringLiteral("meetings"),
     [](ControllerModel& model) { model.reviewInbox().loadReviewableMeetings(); },
     [](const QString& text) {
         // Ids and dates stay fixed between replies, so a changed title is the sole difference the
         // model can notice.
         return JSONObject{{"meetings", rowsWith([&](int index) {
                                return JSONObject{{"sessionId", QStringLiteral("rec-%1").arg(index)},
                                                  {"date", QStringLiteral("2026-12-18")},
                                                  {"title", text}};
                            })}};
     },
     [](ControllerModel& model) {
         return std::vector<const void*>{model.reviewInbox().reviewableMeetings->constData()};
     },
     [](ControllerModel& model) { return model.reviewInbox().reviewableMeetings->first().title; }},
    {"recent messages", QStringLiteral("recent-messages"),
     [](ControllerModel& model) { model.recentTurns().refreshRecentMessages(); },
     [](const QString& text) {
         // `query` is the bare text and the one read back, while `text` carries the index. The
         // timestamps are a minute apart: 1766000060, 1766000120 and 1766000180.
         return JSONObject{{"messages", rowsWith([&](int index) {
                                return JSONObject{{"no", JSONValue(double(index))},
                                                  {"timestamp", JSONValue(1766000000.0 + index * 60)},
                                                  {"query", text},
                                                  {"text", text + QString::number(index)}};
                            })},
                           {"date", QStringLiteral("2026-12-18")}};
     },
     [](ControllerModel& model) { return std::vector<const void*>{model.recentTurns().recentMessages->constData()}; },
     [](ControllerModel& model) { return model.recentTurns().recentMessages->first().query; }},
    {"memories", QStringLiteral("context-memories"),
     [](ControllerModel& model) { model.contextRecords().loadContextRecords(ContextRecordsState::memoryKind); },
     [](const QString& text) {
         // The reply has no `title` key; the held record's title has to come from `name` or
         // `content`, and both carry the text.
         return JSONObject{{"memories", rowsWith([&](int index) {
                                return JSONObject{{"id", QStringLiteral("m-%1").arg(index)},
                                                  {"name", text},
                                                  {"type", QStringLiteral("fact")},
                                                  {"content", text}};
                            })}};
     },
     [](ControllerModel& model) {
         return std::vector<const void*>{model.contextRecords().memoryRecords->constData()};
     },
     [](ControllerModel& model) { return model.contextRecords().memoryRecords->first().title; }},
    {"threads", QStringLiteral("context-threads"),
     [](ControllerModel& model) { model.contextRecords().loadContextRecords(ContextRecordsState::threadKind); },
     [](const QString& text) {
         return JSONObject{{"threads", rowsWith([&](int index) {
                                return JSONObject{{"id", QStringLiteral("t-%1").arg(index)},
                                                  {"name", text},
                                                  {"summary", text}};
                            })}};
     },
     [](ControllerModel& model) {
         return std::vector<const void*>{model.contextRecords().threadRecords->constData()};
     },
     [](ControllerModel& model) { return model.contextRecords().threadRecords->first().title; }},
    {"status", QStringLiteral("status"), [](ControllerModel& model) { model.statusRefresh().refresh(true); },
     [](const QString& text) { return JSONObject{{"running", JSONValue(true)}, {"version", text}}; },
     [](ControllerModel& model) {
         // A status has no rows, so the character buffer of its version is watched instead.
         // `value_or` returns a copy, but a copied QString shares its buffer, so the address is
         // that of the held string. An absent version would give an empty string, which the first
         // text check rules out.
         return std::vector<const void*>{model.core().status->version.value_or(QString()).constData()};
     },
     [](ControllerModel& model) { return model.core().status->version.value_or(QString()); }},
    {"activity signals", QStringLiteral("activity-signals"),
     [](ControllerModel& model) { model.activitySignals().loadActivitySignals(true); },
     [](const QString& text) {
         // `newest` changes along with the legend, but only the legend is looked at, for its
         // buffer and for its text.
         return JSONObject{{"messages", JSONObject{{"source", QStringLiteral("glasses")}, {"newest", text}}},
                           {"legend", text}};
     },
     [](ControllerModel& model) {
         // As with the status, the address of a text stands for the whole value.
         return std::vector<const void*>{model.activitySignals().activitySignals->value().legend().constData()};
     },
     [](ControllerModel& model) { return model.activitySignals().activitySignals->value().legend(); }},
};

class ReloadedValuesTest : public ControllerFixture {};

// Loads each entry three times: once to fill it, once with equal content, which must leave the
// addresses alone, and once with other content, which must show up.
TEST_F(ReloadedValuesTest, AnEqualReloadKeepsWhatIsHeldAndADifferentOneReplacesIt) {
    for (const ReloadedValue& reloaded : kReloaded) {
        // The same few expectations run for each entry, so without the trace a failure would not
        // tell which one it belongs to.
        SCOPED_TRACE(reloaded.name);
        // Each reply's texts are made anew, as each reply a helper prints is read anew.
        const auto loadWith = [&](const char* text) {
            // The load comes first because `answer` completes a call that has already been made.
            reloaded.load(model());
            answer(reloaded.subcommand,
                   ScriptedHelperRunner::success(reloaded.details(QString::fromUtf8(text)), QStringLiteral("Ready")));
        };
        loadWith("Quarterly planning");
        // These are bare addresses that keep nothing alive. They may dangle after a replacement,
        // so they are compared and not dereferenced.
        const std::vector<const void*> held = reloaded.storage(model());
        // Proves that the first reply arrived. Without it, two loads that both left the value
        // empty could pass as "kept". Being an ASSERT, it also ends the test for the entries that
        // follow.
        ASSERT_EQ(reloaded.firstText(model()), QStringLiteral("Quarterly planning"));

        loadWith("Quarterly planning");
        // Equal addresses mean the old storage was kept: as long as the held rows live while new
        // ones are built, the two cannot share an address.
        EXPECT_EQ(reloaded.storage(model()), held) << "equal rows were made anew";

        loadWith("Budget review");
        // Only the text is compared here, since an allocator may hand a freed address out again
        // and a comparison of addresses would prove nothing.
        EXPECT_EQ(reloaded.firstText(model()), QStringLiteral("Budget review"));
    }
}

}  // namespace
