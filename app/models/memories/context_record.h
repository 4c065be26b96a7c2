#pragma once
// One memory item or thread of the server's context store, as the Memories and Threads sections
// show it: the server's snake_case keys read into a title, a subtitle line and a body text.
// Built from the rows of "context-memories" and "context-threads" and from the single record they
// return for "--id" (which alone carries "filePath", the markdown file behind the record).

#include <QString>
#include <QStringList>
#include <optional>

#include "models/json/json_value.h"
#include "models/time/stamp_day_writer.h"

struct ContextRecord {
    QString id;
    QString title;
    QString subtitle;
    QString body;
    // The server's stamp exactly as sent, not parsed.
    QString createdAt;
    std::optional<QString> filePath;
    qint64 meetingCount = 0;
    bool isResolved = false;

    friend bool operator==(const ContextRecord&, const ContextRecord&) = default;

    // Never fail: every missing or mistyped key takes its fallback. A memory's subtitle is its
    // type as a label ("Preference", "Work style") and the day it was made, as the writer writes it
    // (one writer serves a whole reply).
    static ContextRecord memory(const JSONObject& item, const StampDayWriter& days);
    static ContextRecord thread(const JSONObject& thread);
    // The thread's detail text: manual updates, facts, stakeholders, meetings, milestones and
    // sources, as blocks separated by a blank line.
    static QString threadBody(const JSONObject& thread, const QStringList& topics, qint64 meetingCount);
};
