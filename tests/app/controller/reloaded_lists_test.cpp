// The lists each Activity opening loads again: a reload that brings the rows the model holds leaves
// them where they are (so that rows made anew at every opening do not settle among the window's
// freed memory), and a reload that brings other rows replaces them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/controller/controller_fixture.h"

namespace {

// One reloadable list of the model: how to request it, what the helper answers, and how to look at
// the rows it then holds. The test runs the same steps on each entry, so a new list needs only a
// new entry in kLists.
struct ReloadedList {
    const char* name;
    QString subcommand;
    std::function<void(ControllerModel&)> load;
    // The reply's details, every row carrying `text`; a call builds every string anew.
    std::function<JSONObject(const QString& text)> details;
    // Where the held lists keep their rows, and the text of their first row.
    std::function<std::vector<const void*>(ControllerModel&)> storage;
    // Has to read a field that details() fills with exactly the given text, because the test
    // compares the two for equality.
    std::function<QString(ControllerModel&)> firstText;
};

// Makes three rows, numbered from 1 so that their ids differ. The row function is used only during
// this call, so the callers' lambdas may capture their text by reference.
JSONArray rowsWith(const std::function<JSONObject(int)>& row) {
    JSONArray rows;
    for (int index = 1; index <= 3; ++index) rows.append(row(index));
    return rows;
}

// In each entry the subcommand must be the one its load function sends, since the reply is matched
// to the call by that name.
const ReloadedList kLists[] = {
    {"tasks", QStringLiteral("tasks"), [](ControllerModel& model) { model.tasks().loadTasks(true); },
     [](const QString& text) {
         // The title gets the row number added, as in "Quarterly planning1", while "text" stays
         // exact; that is why firstText reads the text here and not the title.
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
         // The reply feeds two lists, the meetings and the count for each day. The days do not
         // depend on the text, so only the meetings differ between an equal reload and a changed
         // one.
         return JSONObject{{"meetings", rowsWith([&](int index) {
                                return JSONObject{{"filename", QStringLiteral("meeting-%1.md").arg(index)},
                                                  {"month", QStringLiteral("2026-12")},
                                                  {"date", QStringLiteral("2026-12-18")},
                                                  {"title", text}};
                            })},
                           {"days", JSONArray{JSONObject{{"date", QStringLiteral("2026-12-18")}, {"count", JSONValue(3.0)}}}}};
     },
     [](ControllerModel& model) {
         // Both addresses are compared, so making either list anew on an equal reload fails the
         // test. constData() does not detach a shared Qt list, so looking at the address does not
         // itself move the rows.
         return std::vector<const void*>{model.meetingLibrary().libraryMeetings->constData(),
                                         model.meetingLibrary().libraryDays->constData()};
     },
     [](ControllerModel& model) { return model.meetingLibrary().libraryMeetings->first().title; }},
    {"meetings to review", QStringLiteral("meetings"),
     [](ControllerModel& model) { model.reviewInbox().loadReviewableMeetings(); },
     [](const QString& text) {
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
         // Here the exact text is in "query" and "text" has the number added. The timestamps are
         // computed from the index, one minute apart, and not from the current time, so two
         // replies with the same text are equal.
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
         // The reply calls the field "name", but the record offers it as title, which is what
         // firstText reads.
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
         // Threads go through the same loader as memories with another kind, and are held in a
         // list of their own.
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
};

class ReloadedListsTest : public ControllerFixture {};

TEST_F(ReloadedListsTest, AnEqualReloadKeepsTheHeldRowsAndADifferentOneReplacesThem) {
    for (const ReloadedList& list : kLists) {
        SCOPED_TRACE(list.name);
        // Sends the request and then answers it, so the model has taken in the rows when this
        // returns. Each call builds the reply again, so equal rows are equal by content and not
        // because they are the same objects.
        const auto loadWith = [&](const QString& text) {
            list.load(model());
            answer(list.subcommand, ScriptedHelperRunner::success(list.details(text), QStringLiteral("Ready")));
        };
        loadWith(QStringLiteral("Quarterly planning"));
        // These addresses are only compared and never read through, so it does not matter that the
        // last reload may free the rows.
        const std::vector<const void*> held = list.storage(model());
        // Proves that the first load really delivered rows. Without it, a list that stayed empty
        // could pass the address comparison below.
        ASSERT_EQ(list.firstText(model()), QStringLiteral("Quarterly planning"));

        loadWith(QStringLiteral("Quarterly planning"));
        EXPECT_EQ(list.storage(model()), held) << "equal rows were made anew";

        // Guards against the opposite mistake: a model that kept its rows on every reload would
        // pass the check above but still show the old text here.
        loadWith(QStringLiteral("Budget review"));
        EXPECT_EQ(list.firstText(model()), QStringLiteral("Budget review"));
    }
}

}  // namespace
