#pragma once
// A meeting's write-up as the server makes it and the helper passes it through: the summary,
// topics, decisions and action items with any further sections, the two ready-made clipboard texts
// and the names the user removed since. Also every text derived from it: the sections, the warning
// about removed names, and the plain panel rendering of a section with its cut at 900 characters.
// Counts and cuts work on user-perceived characters.

#include <QList>
#include <QString>
#include <optional>

#include "models/json/json_value.h"

struct MeetingContent {
    struct RemovedName {
        QString label;
        // The write-up's prose still uses the name.
        bool proseStale = false;
    };
    struct Section {
        QString title;
        QString text;
        friend bool operator==(const Section&, const Section&) = default;
    };

    // A section longer than this is cut in the panel; the copy actions give the whole text.
    static constexpr qsizetype panelSectionMaxChars = 900;

    QString sessionId;
    QString title = QStringLiteral("Untitled meeting");
    QString date;
    qint64 durationMin = 0;
    bool scribeAvailable = false;
    QString summary;
    QString topics;
    QString decisions;
    QString actions;
    qint64 transcriptChars = 0;
    qint64 summaryChars = 0;
    qint64 fullChars = 0;
    qint64 capturedChars = 0;
    QString domain;
    QList<RemovedName> removedNames;
    std::optional<double> coverage;
    bool sharesReported = false;
    QList<Section> extras;
    QString clipboardSummary;
    QString clipboardFull;

    // Nothing for a value that is no object or has no string "sessionId".
    static std::optional<MeetingContent> decode(const JSONValue& value);

    // The four fixed sections, then the extras, leaving out every section whose text is blank.
    QList<Section> sections() const;

    static std::optional<QString> removalWarning(const QList<RemovedName>& removedNames);
    // The sentence for the reason the write-up is missing; nothing when no reason is kept.
    static std::optional<QString> unavailableMessage(const std::optional<QString>& reason);
    // Markdown made plain line by line: headings upper case, task boxes as marks, paired bold
    // markers removed; everything else as written.
    static QString panelText(const QString& markdown);
    // The panel text, cut near panelSectionMaxChars with a note of how much was left out.
    static QString panelPreview(const QString& markdown);
};
