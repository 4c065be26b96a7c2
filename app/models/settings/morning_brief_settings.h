#pragma once
// The server's morning brief as the app models it: the user's configuration (editable, and turned
// back into the brief patch that "set-morning-brief" receives), the catalog of sources the server
// offers with their options, the scheduler's status, the recent runs and a coverage note per
// source. Read from the details of the "morning-brief" and "set-morning-brief" replies.

#include <QLocale>
#include <QMap>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "models/json/json_value.h"

struct MorningBriefSettings {
    struct OptionSpec {
        QString key;
        QString type;
        QString label;
        std::optional<QString> unit;
        std::optional<QString> placeholder;
        std::optional<qint64> min;
        std::optional<qint64> max;
        JSONValue defaultValue;
    };
    struct SourceSpec {
        QString id;
        QString label;
        QString description;
        QList<OptionSpec> options;  // sorted by key
    };
    struct Source {
        QString id;
        bool enabled = false;
        JSONObject options;
    };
    struct Coverage {
        QString state;
        QString summary;
    };
    struct SectionOutcome {
        QString id;
        QString label;
        QString state;
    };
    struct Run {
        QString id;
        QString trigger;
        QString firedAt;
        QString status;
        std::optional<qint64> globalMsgNum;
        std::optional<QString> preview;
        std::optional<QString> errorMessage;
        QList<SectionOutcome> sections;

        // "2 of 3 sections · weather not delivered" for a completed run with sections; else none.
        std::optional<QString> sectionsLabel() const;
    };

    // The editable configuration.
    bool enabled = true;
    QString time;
    QString timezone;
    QList<qint64> days;
    std::optional<QString> model;
    QList<Source> sources;
    QString closingInstruction;
    QString updatedAt;
    // What the server reported alongside.
    QList<SourceSpec> catalog;
    std::optional<QString> nextRunAt;
    QString gate = QStringLiteral("ready");
    QString serverTimezone;
    QList<Run> runs;
    QMap<QString, Coverage> coverage;

    // None unless the details hold a configuration object with a string time and time zone;
    // every other malformed member falls back to its default or is dropped.
    static std::optional<MorningBriefSettings> decode(const JSONObject& details);

    // The catalog entry of this source id, compared exactly.
    std::optional<SourceSpec> spec(const QString& sourceID) const;
    // The whole editable configuration, ready to be written as JSON; never the time stamp or what
    // the server reported.
    QVariantMap patch() const;
    // "Mon 7:00 AM": the next run in the configuration's time zone (the system's when it is not a
    // known zone). Absent unless nextRunAt is an internet date-time with fractional seconds.
    std::optional<QString> nextRunLabel(const QLocale& locale = QLocale()) const;
};
