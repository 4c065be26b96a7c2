// Reading the import replies and the sentences the import pane shows for them.
#include "models/meetings/meeting_import.h"

#include <QLocale>
#include <algorithm>
#include <limits>

#include "models/json/lenient_fields.h"

// Turns the server's replies into value objects for a recorder, the Fireflies key and the import
// status, and derives the import pane's sentences from their fields. Each reply is read once,
// field by field; after that the const text methods work only from what was stored. In the import
// status the scalar fields come first, because the window and plan lists are completed from them.
// The text methods test their conditions from top to bottom and the first match wins, so an absent
// route outranks what the other fields say.
std::optional<MeetingRecorder> MeetingRecorder::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    MeetingRecorder recorder;
    recorder.id = lenient_fields::text(*object, QStringLiteral("id"));
    // The id has to be settled before the name, because a missing name is built from it.
    if (recorder.id.isEmpty()) return std::nullopt;
    recorder.name = lenient_fields::text(*object, QStringLiteral("name"),
                                         lenient_fields::capitalizedWords(recorder.id, QLocale()));
    recorder.bundleId = lenient_fields::text(*object, QStringLiteral("bundleId"));
    recorder.installed = lenient_fields::boolean(*object, QStringLiteral("installed"), false);
    return recorder;
}

FirefliesKeyState::FirefliesKeyState(const JSONObject& details) {
    configured = lenient_fields::boolean(details, QStringLiteral("configured"), false);
    // Passing the member's own initial value as the default keeps "none" when the reply names no
    // source.
    source = lenient_fields::text(details, QStringLiteral("source"), source);
    savedAt = lenient_fields::text(details, QStringLiteral("savedAt"));
    validatedAt = lenient_fields::text(details, QStringLiteral("validatedAt"));
    // The result of the last check is a nested object. Without it both texts stay empty, which
    // summary() words as "Key stored, not checked yet" for a configured key.
    const JSONObject check = lenient_fields::member(details, QStringLiteral("lastCheck"));
    lastCheck = lenient_fields::text(check, QStringLiteral("state"));
    lastCheckAt = lenient_fields::text(check, QStringLiteral("checkedAt"));
    routeAbsent = merge_route_state::ofDetails(details) == MergeRouteState::routeAbsent;
}

// The missing key is tested before the check result, so a result that outlives its key is not
// shown. A check state that matches no branch ends at the last sentence, the same as no check at
// all.
QString FirefliesKeyState::summary() const {
    if (routeAbsent) return QStringLiteral("Needs Kiv server 6.47.0");
    if (!configured) return QStringLiteral("No key yet");
    // The source changes the wording only for an accepted key; the failures read the same wherever
    // the key comes from.
    if (lastCheck == QLatin1String("ok"))
        return source == QLatin1String("env") ? QStringLiteral("Key from the environment, accepted")
                                              : QStringLiteral("Key accepted");
    if (lastCheck == QLatin1String("invalid_key")) return QStringLiteral("Fireflies refused this key");
    if (lastCheck == QLatin1String("rate_limited")) return QStringLiteral("Fireflies is rate limiting this key");
    if (lastCheck == QLatin1String("vendor_down")) return QStringLiteral("Fireflies is down");
    if (lastCheck == QLatin1String("unreachable")) return QStringLiteral("Fireflies could not be reached");
    return QStringLiteral("Key stored, not checked yet");
}

// Both conditions are needed: with no key configured, a remaining "invalid_key" gives false here,
// in step with "No key yet" from summary().
bool FirefliesKeyState::needsNewKey() const { return configured && lastCheck == QLatin1String("invalid_key"); }

namespace {

// The server's positive windows in its order; the fallback when none; the current window added
// (and the whole list sorted) when the server left it out.
QList<qint64> importWindowOptions(const JSONObject& details, qint64 windowDays) {
    QList<qint64> options;
    const JSONValue value = details.value(QStringLiteral("windowOptions"));
    // The value stays in a named local while the loop reads through the pointer taken from it.
    // Anything but an array skips the loop, and the fallback below then applies.
    if (const JSONArray* elements = value.arrayValue())
        for (const JSONValue& element : *elements)
            if (const std::optional<qint64> days = element.intValue(); days && *days > 0) options.append(*days);
    if (options.isEmpty()) options = MeetingImportState::fallbackWindowOptions;
    // The server's order survives only when it already lists the current window. With 90, 30, 7
    // and a current window of 30 the list stays as it is; with 14 it becomes 7, 14, 30, 90.
    if (!options.contains(windowDays)) {
        options.append(windowDays);
        std::sort(options.begin(), options.end());
    }
    return options;
}

// The server's plans with an id; the fallback when none; the current plan added when it is missing.
QList<FirefliesPlanCap> importPlanCaps(const JSONObject& details, const QString& planCap,
                                       std::optional<qint64> budgetCap) {
    QList<FirefliesPlanCap> plans;
    const JSONValue value = details.value(QStringLiteral("planCaps"));
    if (const JSONArray* elements = value.arrayValue())
        for (const JSONValue& element : *elements) {
            const JSONObject* object = element.objectValue();
            // A bad element is skipped by itself, so the usable plans around it still count and
            // the fallback is needed only when none is left.
            if (!object) continue;
            const QString id = lenient_fields::text(*object, QStringLiteral("id"));
            if (id.isEmpty()) continue;
            // A plan without a readable "calls" keeps an empty optional, which planCapLine() words
            // as "has no limit".
            plans.append({id,
                          lenient_fields::text(*object, QStringLiteral("label"),
                                               lenient_fields::capitalizedWords(id, QLocale())),
                          lenient_fields::optionalNumber(*object, QStringLiteral("calls"))});
        }
    if (plans.isEmpty()) plans = MeetingImportState::fallbackPlanCaps;
    // Plans are matched by exact id, never by label.
    const bool listed =
        std::any_of(plans.cbegin(), plans.cend(), [&](const FirefliesPlanCap& plan) { return plan.id == planCap; });
    // The added plan goes last, with no sorting, and takes its daily limit from the budget. A
    // current plan "team" with a cap of 200 follows the others as "Team" with 200 calls.
    if (!listed) plans.append({planCap, lenient_fields::capitalizedWords(planCap, QLocale()), budgetCap});
    return plans;
}

// QString::number ignores the locale, so 1200 is written "1200" with no grouping sign.
QString importDecimal(qint64 number) { return QString::number(number); }

}  // namespace

MeetingImportState::MeetingImportState(const JSONObject& details) {
    routeAbsent = merge_route_state::ofDetails(details) == MergeRouteState::routeAbsent;
    // routeAbsent must be set before this line, because an absent route overrides whatever "state"
    // the details hold.
    state = routeAbsent ? QStringLiteral("idle") : lenient_fields::text(details, QStringLiteral("state"), state);
    // An unknown or missing mode counts as imports, so importsHere() is then true.
    mode = meeting_engine_mode::fromRawValue(lenient_fields::text(details, QStringLiteral("mode")))
               .value_or(MeetingEngineMode::imports);
    running = lenient_fields::boolean(details, QStringLiteral("running"), false);
    keyConfigured = lenient_fields::boolean(details, QStringLiteral("keyConfigured"), false);
    keepImporting = lenient_fields::boolean(details, QStringLiteral("keepImporting"), false);
    planCap = lenient_fields::text(details, QStringLiteral("planCap"), planCap);
    windowDays = lenient_fields::number(details, QStringLiteral("windowDays"), windowDays);
    const JSONObject counts = lenient_fields::member(details, QStringLiteral("counts"));
    imported = lenient_fields::number(counts, QStringLiteral("imported"));
    vendorSeen = lenient_fields::number(counts, QStringLiteral("vendorSeen"));
    retryable = lenient_fields::number(counts, QStringLiteral("retryable"));
    const JSONObject budget = lenient_fields::member(details, QStringLiteral("budget"));
    budgetCalls = lenient_fields::number(budget, QStringLiteral("calls"));
    // The cap and the remainder stay optional, unlike the call count, because budgetLine() must
    // tell a cap of 0 from no cap, and a reported remainder from one it has to work out.
    budgetCap = lenient_fields::optionalNumber(budget, QStringLiteral("cap"));
    budgetRemaining = lenient_fields::optionalNumber(budget, QStringLiteral("remaining"));
    const JSONObject lastRun = lenient_fields::member(details, QStringLiteral("lastRun"));
    lastRunWritten = lenient_fields::number(lastRun, QStringLiteral("written"));
    lastRunFinishedAt = lenient_fields::text(lastRun, QStringLiteral("finishedAt"));
    nextAttemptAt = lenient_fields::text(details, QStringLiteral("nextAttemptAt"));
    // These two lists come last because they are completed from windowDays, planCap and budgetCap.
    // Built earlier, they would be matched against the defaults, and the server's current window
    // or plan could be missing from its list.
    windowOptions = importWindowOptions(details, windowDays);
    planCaps = importPlanCaps(details, planCap, budgetCap);
}

// The state text picks the sentence; the running flag is not consulted.
QString MeetingImportState::headline() const {
    if (routeAbsent) return QStringLiteral("Update the Kiv server to 6.47.0");
    if (state == QLatin1String("refused_pipeline"))
        return QStringLiteral("Your Kiv pipeline already brings in Fireflies meetings.");
    if (state == QLatin1String("running")) return QStringLiteral("Bringing in your Fireflies meetings");
    if (state == QLatin1String("invalid_key")) return QStringLiteral("Fireflies refused this key");
    if (state == QLatin1String("rate_limited")) return QStringLiteral("Fireflies is rate limiting this key");
    if (state == QLatin1String("vendor_down")) return QStringLiteral("Fireflies is down");
    if (state == QLatin1String("unreachable")) return QStringLiteral("Fireflies could not be reached");
    if (state == QLatin1String("write_unlisted"))
        return QStringLiteral("A meeting was written that Fireflies then did not list");
    if (state == QLatin1String("partial")) return QStringLiteral("Some meetings are still to come");
    // An imported count of 0 has its own sentence, 1 gives "1 meeting brought in" and 5 gives "5
    // meetings brought in".
    if (state == QLatin1String("ok")) {
        if (imported == 0) return QStringLiteral("Nothing to bring in yet");
        return importDecimal(imported) + QStringLiteral(" meeting") +
               (imported == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" brought in");
    }
    // Reached by "idle" and by any state not named above, so a new server state still gets a
    // usable headline.
    return keyConfigured ? QStringLiteral("Ready to bring in your meetings")
                         : QStringLiteral("Connect Fireflies to bring in meetings it recorded");
}

// States with no advice of their own, among them "running", "ok" and "idle", fall through to the
// call budget.
QString MeetingImportState::guidance() const {
    if (routeAbsent) return QStringLiteral("This computer's Kiv server does not have the import routes yet.");
    if (state == QLatin1String("refused_pipeline"))
        return QStringLiteral("Kiv files them into your meetings tree, so the server does not import them a second time.");
    if (state == QLatin1String("invalid_key")) return QStringLiteral("Paste a new key and check it.");
    if (state == QLatin1String("rate_limited"))
        return nextAttemptAt.isEmpty() ? QStringLiteral("Kiv waits and tries again.")
                                       : QStringLiteral("Kiv tries again at ") + nextAttemptAt + QLatin1Char('.');
    if (state == QLatin1String("vendor_down") || state == QLatin1String("unreachable"))
        return QStringLiteral("Kiv tries again on its own. Import now retries straight away.");
    if (state == QLatin1String("write_unlisted"))
        return QStringLiteral("Kiv stopped rather than write more. Import now tries again.");
    // The retryable count tells the two causes of a partial import apart: 0 means the daily limit
    // was reached, while 3 gives "3 still processing at Fireflies. Kiv retries them."
    if (state == QLatin1String("partial"))
        return retryable <= 0 ? QStringLiteral("Kiv reached its daily call limit and resumes tomorrow.")
                              : importDecimal(retryable) + QStringLiteral(" still processing at Fireflies. Kiv retries them.");
    return budgetLine();
}

QString MeetingImportState::budgetLine() const {
    // This return also guards the later reads of *budgetCap, which need a value.
    if (!budgetCap) return QStringLiteral("This plan has no daily call limit.");
    // One of three branches replaces this. A cap at the top of the range with -1 calls overflows
    // upwards and gives the maximum; a cap at the bottom with 1 call overflows downwards and gives
    // 0.
    qint64 remaining = 0;
    if (budgetRemaining) {
        // The server's own remainder wins, even where it differs from cap minus calls.
        remaining = *budgetRemaining;
    } else if (qint64 difference = 0; __builtin_sub_overflow(*budgetCap, budgetCalls, &difference)) {
        // Hostile numbers at the ends of the range: the sign of the true difference decides.
        remaining = budgetCalls < 0 ? std::numeric_limits<qint64>::max() : 0;
    } else {
        // Calls beyond the cap never show as a negative remainder: a cap of 50 with 12 calls
        // leaves 38, with 53 calls it leaves 0.
        remaining = std::max<qint64>(0, difference);
    }
    return importDecimal(budgetCalls) + QStringLiteral(" of ") + importDecimal(*budgetCap) +
           QStringLiteral(" Fireflies calls used today. ") + importDecimal(remaining) + QStringLiteral(" left.");
}

QString MeetingImportState::planCapLine() const {
    const QString opening = QStringLiteral("Your plan sets how many calls a day Kiv may make.");
    // The constructor never leaves the list empty, but the field is public; without this check an
    // empty list would end in a stray space and full stop.
    if (planCaps.isEmpty()) return opening;
    QStringList items;
    // The fallback plans give "Free is 50, Pro is 500, Business has no limit" after the opening
    // sentence.
    for (const FirefliesPlanCap& plan : planCaps)
        items << (plan.calls ? plan.label + QStringLiteral(" is ") + importDecimal(*plan.calls)
                             : plan.label + QStringLiteral(" has no limit"));
    return opening + QLatin1Char(' ') + items.join(QStringLiteral(", ")) + QLatin1Char('.');
}
