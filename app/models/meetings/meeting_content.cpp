// Decoding a meeting's write-up and the panel texts made from it.
#include "models/meetings/meeting_content.h"

#include <QRegularExpression>

#include "models/text/markdown_plain_text.h"
#include "models/text/user_perceived_text.h"

namespace {

// Text made only of spaces or line breaks counts as blank. Both the decoding of extras and
// sections() use this test.
bool contentIsBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

// A key without a string reads as empty text, so one bad field does not make decode() give up the
// whole write-up.
QString contentText(const JSONObject& object, const char* key) {
    return object.value(QString::fromLatin1(key)).stringValue().value_or(QString());
}

// The fallback applies only when there is no integer to read; a 0 that was sent is kept.
qint64 contentInteger(const JSONObject& object, const char* key, qint64 fallback = 0) {
    return object.value(QString::fromLatin1(key)).intValue().value_or(fallback);
}

// An entry without a label is dropped, since the warning would have nothing to quote. Without a
// "proseStale" boolean the name is kept but counts as not stale, so it raises no warning.
std::optional<MeetingContent::RemovedName> contentRemovedName(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const QString label = contentText(*object, "label");
    if (label.isEmpty()) return std::nullopt;
    return MeetingContent::RemovedName{label, object->value(QStringLiteral("proseStale")).boolValue().value_or(false)};
}

// Both strings must be present, but only the body must have visible text: an empty heading is
// accepted.
std::optional<MeetingContent::Section> contentExtra(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> heading = object->value(QStringLiteral("heading")).stringValue();
    const std::optional<QString> body = object->value(QStringLiteral("body")).stringValue();
    if (!heading || !body || contentIsBlank(*body)) return std::nullopt;
    return MeetingContent::Section{*heading, *body};
}

// Takes one line without its line feed, as the heading pattern is anchored at the start. "## Next
// steps" becomes "NEXT STEPS", while "#tag" stays as it is because no blank follows the hash. "-
// [x] Send **notes**" becomes "✓ Send notes".
QString contentPanelLine(QString line) {
    static const QRegularExpression heading(QStringLiteral("^#{1,6}\\s+"));
    if (const QRegularExpressionMatch match = heading.match(line); match.hasMatch())
        line = line.mid(match.capturedLength()).toUpper();
    line.replace(QStringLiteral("- [ ] "), QStringLiteral("• "));
    line.replace(QStringLiteral("- [x] "), QStringLiteral("✓ "));
    return markdown_plain_text::withoutPairedMarker(std::move(line), u"**");
}

}  // namespace

std::optional<MeetingContent> MeetingContent::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> sessionId = object->value(QStringLiteral("sessionId")).stringValue();
    if (!sessionId) return std::nullopt;
    MeetingContent content;
    content.sessionId = *sessionId;
    // The fallback is the default the struct has just given the title, so that wording is kept in
    // one place.
    content.title = object->value(QStringLiteral("title")).stringValue().value_or(content.title);
    content.date = contentText(*object, "date");
    content.durationMin = contentInteger(*object, "durationMin");
    content.scribeAvailable = object->value(QStringLiteral("scribeAvailable")).boolValue().value_or(false);
    content.summary = contentText(*object, "summary");
    content.topics = contentText(*object, "topics");
    content.decisions = contentText(*object, "decisions");
    content.actions = contentText(*object, "actions");
    content.transcriptChars = contentInteger(*object, "transcriptChars");
    content.capturedChars = contentInteger(*object, "capturedChars");
    content.domain = contentText(*object, "domain");
    // Anything but an array leaves the list empty, and an unusable element is skipped without
    // affecting its neighbours. The extras below are read the same way.
    if (const JSONArray* names = object->value(QStringLiteral("removedNames")).arrayValue())
        for (const JSONValue& name : *names)
            if (std::optional<RemovedName> removed = contentRemovedName(name)) content.removedNames.append(*removed);
    // Kept optional so that a coverage that was not reported differs from a coverage of zero.
    content.coverage = object->value(QStringLiteral("coverage")).doubleValue();
    content.sharesReported = object->value(QStringLiteral("sharesReported")).boolValue().value_or(false);
    if (const JSONArray* extras = object->value(QStringLiteral("extras")).arrayValue())
        for (const JSONValue& extra : *extras)
            if (std::optional<Section> section = contentExtra(extra)) content.extras.append(*section);
    content.clipboardSummary = contentText(*object, "clipboardSummary");
    content.clipboardFull = contentText(*object, "clipboardFull");
    // Read after the texts they describe, which stand in for them when missing.
    content.summaryChars = contentInteger(*object, "summaryChars",
                                          user_perceived_text::boundaries(content.clipboardSummary).size() - 1);
    // boundaries() lists the end of the text as well as the start of each character, so three
    // characters give four entries and the count is the size less one.
    content.fullChars =
        contentInteger(*object, "fullChars", user_perceived_text::boundaries(content.clipboardFull).size() - 1);
    return content;
}

QList<MeetingContent::Section> MeetingContent::sections() const {
    // This order is the order of display. The blank filter runs after the extras are appended, so
    // it covers them as well.
    QList<Section> all{{QStringLiteral("Summary"), summary},
                       {QStringLiteral("Topics"), topics},
                       {QStringLiteral("Decisions"), decisions},
                       {QStringLiteral("Action items"), actions}};
    all.append(extras);
    all.removeIf([](const Section& section) { return contentIsBlank(section.text); });
    return all;
}

// Only names the prose still uses are quoted. With "A" stale and "B" not, the text begins: You
// removed "A" from this meeting. When none is stale there is no warning, even if names were
// removed.
std::optional<QString> MeetingContent::removalWarning(const QList<RemovedName>& removedNames) {
    QStringList quoted;
    for (const RemovedName& name : removedNames)
        if (name.proseStale) quoted.append(QLatin1Char('"') + name.label + QLatin1Char('"'));
    if (quoted.isEmpty()) return std::nullopt;
    return QStringLiteral("You removed ") + quoted.join(QStringLiteral(", ")) +
           QStringLiteral(" from this meeting. The write-up below was written before that and still uses the name.");
}

// Only "route_absent" has its own advice; any other reason, an empty one included, gets the
// general sentence.
std::optional<QString> MeetingContent::unavailableMessage(const std::optional<QString>& reason) {
    if (!reason) return std::nullopt;
    if (*reason == QStringLiteral("route_absent"))
        return QStringLiteral(
            "The meeting write-up needs ziradez-ezoduv 6.21.28 or newer. Use Update Server in Settings.");
    return QStringLiteral("The meeting write-up could not be loaded.");
}

QString MeetingContent::panelText(const QString& markdown) {
    // A carriage return before a line feed is one character with it, so such a pair does not
    // end a line: only a line feed standing alone does.
    const QList<qsizetype> starts = user_perceived_text::boundaries(markdown);
    QStringList lines;
    qsizetype lineStart = 0;
    // The last entry marks the end of the text and not a character, so the loop stops one short of
    // it and starts.at(i + 1) stays in range.
    for (qsizetype i = 0; i + 1 < starts.size(); ++i) {
        const qsizetype at = starts.at(i);
        if (starts.at(i + 1) - at == 1 && markdown.at(at) == QLatin1Char('\n')) {
            lines.append(contentPanelLine(markdown.mid(lineStart, at - lineStart)));
            lineStart = at + 1;
        }
    }
    // What follows the last line feed is added even when empty: "a\n" gives the lines "a" and "",
    // and joining them restores the final feed.
    lines.append(contentPanelLine(markdown.mid(lineStart)));
    return lines.join(QLatin1Char('\n'));
}

QString MeetingContent::panelPreview(const QString& markdown) {
    // The limit is applied to the rendered text, so removed markers do not use up any of the 900
    // characters.
    const QString text = panelText(markdown);
    const QList<qsizetype> starts = user_perceived_text::boundaries(text);
    const qsizetype length = starts.size() - 1;
    if (length <= panelSectionMaxChars) return text;
    // Used as it stands when the search below finds no blank: the text is then cut after exactly
    // 900 characters. The index is valid because the length is above the limit here.
    qsizetype cut = starts.at(panelSectionMaxChars);
    // Walks back to the nearest space or line feed so that no word is split. With 1000 characters
    // and the last such blank at index 895, 895 are shown and 105 reported as left; with no blank
    // at all it is 900 and 100.
    for (qsizetype i = panelSectionMaxChars - 1; i >= 0; --i) {
        const qsizetype at = starts.at(i);
        const bool single = starts.at(i + 1) - at == 1;
        if (single && (text.at(at) == QLatin1Char(' ') || text.at(at) == QLatin1Char('\n'))) {
            cut = at;
            break;
        }
    }
    const QString shown = text.first(cut).trimmed();
    // The shown text is counted again after trimming, so blanks trimmed from its ends are included
    // in the number left out.
    const qsizetype left = length - (user_perceived_text::boundaries(shown).size() - 1);
    return shown + QStringLiteral("\n\n… ") + QString::number(left) +
           QStringLiteral(" more characters — use the copy buttons above.");
}
