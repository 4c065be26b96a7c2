#pragma once
// The decisions of the panel's morning brief card, as plain code: its one-line status, the
// placeholder while there is no draft, the weekday buttons, the sources label, what each option
// editor shows and stores, the actions' enabled rules, the latest run's label, and when the draft
// follows the loaded settings.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "models/settings/morning_brief_settings.h"
#include "models/status/server_status.h"

namespace morning_brief_card {

// Monday first; Sunday (0) last, as the week reads.
struct Weekday {
    qint64 day;
    QString label;
};
const QList<Weekday>& weekdayOrder();

QString statusLine(const ServerStatus& status, const std::optional<MorningBriefSettings>& draft,
                   const std::optional<MorningBriefSettings>& loaded);

// What stands in place of the editor while there is no draft: the load error with Retry, or the
// waiting line.
struct Placeholder {
    QString text;
    bool isError = false;
};
Placeholder placeholder(const QString& loadState);

// The draft's days after a weekday button was turned on or off: a sorted set.
QList<qint64> toggledDays(const QList<qint64>& days, qint64 day, bool on);
// "Sources · 3 on".
QString sourcesLabel(const MorningBriefSettings& draft);

// One option's editor: a switch, a stepper or a text field, what it shows, and its range.
struct OptionEditor {
    enum class Kind { toggle, stepper, text };
    Kind kind = Kind::text;
    QString label;
    bool checked = false;
    qint64 number = 0;
    qint64 minimum = 0;
    qint64 maximum = 0;
    QString text;
    QString placeholder;

    // "Days: 3 days"; the blank before the unit stays when there is none.
    QString stepperCaption(const std::optional<QString>& unit) const;
};
// The stored value wins, then (for a switch or a stepper) the spec's default, then false or 0;
// a text field shows only the stored text. A range with min above max runs from min to min.
OptionEditor optionEditor(const MorningBriefSettings::OptionSpec& option, const std::optional<JSONValue>& stored);
// What an edit stores: a bool, a number, or a string.
JSONValue storedToggle(bool on);
JSONValue storedNumber(qint64 number);
JSONValue storedText(const QString& text);

// The draft with the first source of this id changed; unchanged when there is none.
MorningBriefSettings withSource(MorningBriefSettings draft, const QString& sourceID,
                                const std::function<void(MorningBriefSettings::Source&)>& change);

bool applyEnabled(bool busy, bool hasDraft);
bool runNowEnabled(bool busy, const ServerStatus& status);
QString runLabel(const MorningBriefSettings::Run& run);

// The draft's synchronisation: on the card's appearance (copy when there is none) and when the
// loaded stamp changes (copy when it differs from the draft's; no stamp counts as different).
bool copiesOnAppearance(bool hasDraft);
bool copiesOnStampChange(const std::optional<QString>& newStamp, const QString& draftStamp);

}  // namespace morning_brief_card
