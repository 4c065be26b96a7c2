// Both builders go through the session row reader, so a rebuilt row follows the same rules (its id,
// its defaults) as a row of the helper's list.
#include "models/pet/pet_session_rows.h"

#include "models/json/json_value.h"

namespace {

// UTC with whole seconds and "Z", the form the session list sends.
QString petRowStamp(const QDateTime& date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
}

}  // namespace

namespace pet_session_rows {

std::optional<ClaudeSession> fromCompletion(const PetCompletion& completion) {
    JSONObject object{
        {QStringLiteral("id"), completion.sessionId},
        {QStringLiteral("provider"), completion.provider},
        {QStringLiteral("name"), completion.name},
        {QStringLiteral("workspace"), completion.workspace},
        {QStringLiteral("state"), QStringLiteral("recent")},
        {QStringLiteral("waitingFor"), QString()},
    };
    if (completion.isScheduledJob()) {
        object.insert(QStringLiteral("alive"), JSONValue(false));
        object.insert(QStringLiteral("updatedAt"), petRowStamp(completion.finishedAt));
        object.insert(QStringLiteral("origin"), QStringLiteral("job"));
        object.insert(QStringLiteral("jobLabel"), completion.jobLabel);
        object.insert(QStringLiteral("jobScript"), completion.jobScript);
    } else {
        object.insert(QStringLiteral("alive"), JSONValue(true));
    }
    return ClaudeSession::decode(JSONValue(std::move(object)));
}

std::optional<ClaudeSession> fromJobRun(const ScheduledJobRun& run) {
    const JSONObject object{
        {QStringLiteral("id"), run.id},
        {QStringLiteral("provider"), QStringLiteral("claude")},
        {QStringLiteral("name"), run.label},
        {QStringLiteral("workspace"), QStringLiteral("Scheduled job")},
        {QStringLiteral("state"), QStringLiteral("recent")},
        {QStringLiteral("alive"), JSONValue(false)},
        {QStringLiteral("createdAt"), run.startedAt ? petRowStamp(*run.startedAt) : QString()},
        {QStringLiteral("updatedAt"), petRowStamp(run.finishedAt)},
        {QStringLiteral("origin"), QStringLiteral("job")},
        {QStringLiteral("jobLabel"), run.label},
        {QStringLiteral("jobScript"), run.script},
    };
    return ClaudeSession::decode(JSONValue(object));
}

}  // namespace pet_session_rows
