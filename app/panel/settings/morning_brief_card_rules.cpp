// The brief card's rules.
#include "panel/settings/morning_brief_card_rules.h"

#include <QSet>
#include <algorithm>

#include "models/text/status_texts.h"

namespace morning_brief_card {

namespace {

// Range of an integer option whose spec names no limits.
constexpr qint64 defaultMinimum = 0;
constexpr qint64 defaultMaximum = 365;
// Counted in QChar units, after the message has been put on one line.
constexpr qsizetype failureMessageLimit = 160;

// Brings its own leading blank, so callers can append it directly: " #12" with a number, nothing
// without.
QString numberPart(const MorningBriefSettings::Run& run) {
    return run.globalMsgNum ? QStringLiteral(" #%1").arg(*run.globalMsgNum) : QString();
}

// The message on one line: breaks become blanks, control characters go, the ends are trimmed.
QString oneLine(const QString& message) {
    QString joined = message;
    // The pair goes first so that it leaves one blank; replaced singly, its two characters would
    // leave two.
    joined.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar lineBreak : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029), QChar(0x85), QChar(0x0B),
                                  QChar(0x0C)})
        joined.replace(lineBreak, QLatin1Char(' '));
    // Line breaks are blanks by now. Dropping control characters any earlier would join the words
    // around a break, making "ab" of "a\nb".
    QString kept;
    for (const QChar character : std::as_const(joined))
        if (character.category() != QChar::Other_Control) kept += character;
    return kept.trimmed();
}

}  // namespace

// The order is that of the buttons, Monday first, while the numbers start with Sunday as 0. The
// list is static, so the returned reference stays valid.
const QList<Weekday>& weekdayOrder() {
    static const QList<Weekday> order{{1, QStringLiteral("M")}, {2, QStringLiteral("T")}, {3, QStringLiteral("W")},
                                      {4, QStringLiteral("T")}, {5, QStringLiteral("F")}, {6, QStringLiteral("S")},
                                      {0, QStringLiteral("S")}};
    return order;
}

// The first match wins. The server's gates outrank the draft, since no edit here can lift them. An
// unsaved draft outranks the loaded settings. With no next run to name, a status time of 07:00
// gives "Daily at 07:00"; without that the line is empty.
QString statusLine(const ServerStatus& status, const std::optional<MorningBriefSettings>& draft,
                   const std::optional<MorningBriefSettings>& loaded) {
    if (status.morningBriefGate == QLatin1String("durable_jobs_off")) return QStringLiteral("Off while Background jobs are off");
    if (status.morningBriefGate == QLatin1String("admissions_closed")) return QStringLiteral("Paused for maintenance");
    if (draft && !draft->enabled) return QStringLiteral("Off");
    const std::optional<MorningBriefSettings>& shown = draft ? draft : loaded;
    if (shown)
        if (const std::optional<QString> next = shown->nextRunLabel()) return QStringLiteral("Next ") + *next;
    if (status.morningBriefTime) return QStringLiteral("Daily at ") + *status.morningBriefTime;
    return QString();
}

// The load state carries the error text behind a six-character prefix: "error:timeout" shows
// "timeout" with Retry. Every other state counts as still loading.
Placeholder placeholder(const QString& loadState) {
    if (loadState.startsWith(QLatin1String("error:"))) return {loadState.mid(6), true};
    return {QStringLiteral("Loading the schedule") + status_texts::ellipsis, false};
}

// The set drops duplicates and makes repeated switching harmless, but has no fixed order, hence
// the sort. Adding 0 to 1 and 3 gives 0, 1, 3.
QList<qint64> toggledDays(const QList<qint64>& days, qint64 day, bool on) {
    QSet<qint64> set(days.cbegin(), days.cend());
    if (on)
        set.insert(day);
    else
        set.remove(day);
    QList<qint64> sorted(set.cbegin(), set.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QString sourcesLabel(const MorningBriefSettings& draft) {
    const auto enabled = std::count_if(draft.sources.cbegin(), draft.sources.cend(),
                                       [](const MorningBriefSettings::Source& source) { return source.enabled; });
    return QStringLiteral("Sources") + status_texts::separator + QString::number(enabled) + QStringLiteral(" on");
}

QString OptionEditor::stepperCaption(const std::optional<QString>& unit) const {
    return label + QStringLiteral(": ") + QString::number(number) + QLatin1Char(' ') + unit.value_or(QString());
}

// Picks the editor from the spec's type; a type other than boolean or integer is edited as text. A
// stored value that does not convert to the type counts as absent. Toggle and stepper then use the
// spec's default, while a text field stays empty and shows its placeholder.
OptionEditor optionEditor(const MorningBriefSettings::OptionSpec& option, const std::optional<JSONValue>& stored) {
    OptionEditor editor;
    editor.label = option.label;
    if (option.type == QLatin1String("boolean")) {
        editor.kind = OptionEditor::Kind::toggle;
        editor.checked = (stored ? stored->boolValue() : std::nullopt)
                             .value_or(option.defaultValue.boolValue().value_or(false));
    } else if (option.type == QLatin1String("integer")) {
        editor.kind = OptionEditor::Kind::stepper;
        editor.minimum = option.min.value_or(defaultMinimum);
        // Never below the minimum, as the card's std::clamp needs an ordered range: a minimum of
        // 400 without a maximum gives 400 to 400, not 400 to 365.
        editor.maximum = std::max(editor.minimum, option.max.value_or(defaultMaximum));
        // Not clamped here, so that the caption can show the stored number even outside the range.
        editor.number =
            (stored ? stored->intValue() : std::nullopt).value_or(option.defaultValue.intValue().value_or(0));
    } else {
        editor.kind = OptionEditor::Kind::text;
        editor.text = (stored ? stored->stringValue() : std::nullopt).value_or(QString());
        editor.placeholder = option.placeholder.value_or(option.label);
    }
    return editor;
}

JSONValue storedToggle(bool on) { return JSONValue(on); }
// Stored as a double, which holds every int of the spin box exactly.
JSONValue storedNumber(qint64 number) { return JSONValue(static_cast<double>(number)); }
JSONValue storedText(const QString& text) { return JSONValue(text); }

// Works on its own copy, so the caller's settings stay untouched. Only the first source with the
// ID is changed; an unknown ID returns the draft as it came.
MorningBriefSettings withSource(MorningBriefSettings draft, const QString& sourceID,
                                const std::function<void(MorningBriefSettings::Source&)>& change) {
    for (MorningBriefSettings::Source& source : draft.sources) {
        if (source.id == sourceID) {
            change(source);
            break;
        }
    }
    return draft;
}

bool applyEnabled(bool busy, bool hasDraft) { return !busy && hasDraft; }

bool runNowEnabled(bool busy, const ServerStatus& status) {
    // Of the gates statusLine() names, only this one disables the button; the runtime must also
    // report itself healthy.
    return !busy && status.morningBriefGate != QLatin1String("durable_jobs_off") &&
           status.runtimeState == QLatin1String("managedHealthy");
}

// A status not listed here, such as one still in progress, reads as running.
QString runLabel(const MorningBriefSettings::Run& run) {
    if (run.status == QLatin1String("completed")) {
        if (const std::optional<QString> sections = run.sectionsLabel())
            return QStringLiteral("Delivered") + numberPart(run) + status_texts::separator + *sections;
        return QStringLiteral("Last brief delivered") + numberPart(run);
    }
    if (run.status == QLatin1String("failed") || run.status == QLatin1String("submit_failed")) {
        const QString message = oneLine(run.errorMessage.value_or(QString()));
        // Checked after trimming, so a message of blanks alone leaves no dangling separator.
        if (message.isEmpty()) return QStringLiteral("Last brief failed");
        return QStringLiteral("Last brief failed") + status_texts::separator + message.left(failureMessageLimit);
    }
    if (run.status == QLatin1String("canceled") || run.status == QLatin1String("interrupted"))
        return QStringLiteral("Last brief ") + run.status;
    return QStringLiteral("Brief running") + numberPart(run);
}

bool copiesOnAppearance(bool hasDraft) { return !hasDraft; }

// Without a stamp the answer is yes, but syncMorningBriefDraft() then finds no settings to copy
// and the draft remains.
bool copiesOnStampChange(const std::optional<QString>& newStamp, const QString& draftStamp) {
    return !newStamp || *newStamp != draftStamp;
}

}  // namespace morning_brief_card
