// Reading suggestion rows and the texts of a suggestion and its sides.
#include "models/meetings/meeting_suggestion.h"
#include "models/time/meeting_month.h"

#include <QStringList>

#include "models/json/lenient_fields.h"
#include "models/text/user_perceived_text.h"

// Reads suggestion rows and their sides from JSON and words them for the suggestions pane. A
// suggestion decodes its own fields and hands the "sides" array to the side decoder element by
// element, so a bad side does not cost the whole row. The texts are worked out on demand from the
// stored fields: a side's title falls back to its kind and shortened id, and a suggestion's two
// lines depend on its kind.
std::optional<MeetingSuggestionSide> MeetingSuggestionSide::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    MeetingSuggestionSide side;
    side.kind = lenient_fields::text(*object, QStringLiteral("kind"));
    side.sourceId = lenient_fields::text(*object, QStringLiteral("id"));
    // Both parts are required because id() joins them.
    if (side.kind.isEmpty() || side.sourceId.isEmpty()) return std::nullopt;
    side.resolved = lenient_fields::boolean(*object, QStringLiteral("resolved"), false);
    side.title = lenient_fields::text(*object, QStringLiteral("title"));
    side.date = lenient_fields::text(*object, QStringLiteral("date"));
    side.time = lenient_fields::text(*object, QStringLiteral("time"));
    side.duration = lenient_fields::text(*object, QStringLiteral("duration"));
    side.source = lenient_fields::text(*object, QStringLiteral("source"));
    side.recordId = lenient_fields::text(*object, QStringLiteral("recordId"));
    return side;
}

// The kind prefix keeps a G2 recording and a Fireflies meeting apart when their source ids are
// equal.
QString MeetingSuggestionSide::id() const { return kind + QLatin1Char(':') + sourceId; }

QString MeetingSuggestionSide::kindLabel() const {
    return kind == QLatin1String("g2") ? QStringLiteral("G2 recording") : QStringLiteral("Fireflies meeting");
}

QString MeetingSuggestionSide::sourceLabel() const {
    if (source == QLatin1String("imported")) return QStringLiteral("Brought in from Fireflies");
    if (source == QLatin1String("kiv_operations")) return QStringLiteral("In your meetings tree");
    if (source == QLatin1String("standalone_recordings")) return QStringLiteral("Recorded on this computer");
    // An unlisted source is shown as it came. An empty one stays empty, and line() relies on that
    // to leave the part out.
    return source;
}

QString MeetingSuggestionSide::shortId() const {
    // Counted in user-perceived characters, so a hostile identifier is never cut inside one.
    const QList<qsizetype> starts = user_perceived_text::boundaries(sourceId);
    // The boundaries include the end of the text, so there is one more of them than there are
    // characters.
    const qsizetype count = starts.size() - 1;
    if (count <= 12) return sourceId;
    // The boundary at count - 8 starts the eighth character from the end. For 13 plain letters
    // that is index 5, which leaves the last 8.
    return sourceId.mid(starts.at(count - 8));
}

QString MeetingSuggestionSide::displayTitle() const {
    // A title on an unresolved side is not used; such a side reads, for example, "G2 recording
    // 1a2b3c4d".
    if (resolved && !title.isEmpty()) return title;
    return kindLabel() + QLatin1Char(' ') + shortId();
}

std::optional<QString> MeetingSuggestionSide::unresolvedNote() const {
    if (resolved) return std::nullopt;
    return QStringLiteral("Not in the library");
}

QString MeetingSuggestionSide::line(ClockStyle clock, const QLocale& locale) const {
    QStringList parts;
    if (!date.isEmpty()) parts << meeting_month::dayTitle(date, locale);
    if (!time.isEmpty()) parts << clock_style::format(clock, time);
    if (!duration.isEmpty()) parts << duration;
    if (const QString label = sourceLabel(); !label.isEmpty()) parts << label;
    return parts.join(QStringLiteral(" \u00B7 "));
}

std::optional<MeetingSuggestion> MeetingSuggestion::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    MeetingSuggestion suggestion;
    suggestion.id = lenient_fields::text(*object, QStringLiteral("id"));
    if (suggestion.id.isEmpty()) return std::nullopt;
    // The current member value serves as the default, so a row without a kind is a "merge".
    suggestion.kind = lenient_fields::text(*object, QStringLiteral("kind"), suggestion.kind);
    suggestion.suggestionState =
        lenient_fields::text(*object, QStringLiteral("suggestionState"), suggestion.suggestionState);
    suggestion.k1 = lenient_fields::number(*object, QStringLiteral("k1"));
    suggestion.k2 = lenient_fields::number(*object, QStringLiteral("k2"));
    suggestion.spans = lenient_fields::number(*object, QStringLiteral("spans"));
    suggestion.at = lenient_fields::text(*object, QStringLiteral("at"));
    // The number of sides is not checked, so a suggestion can be kept with an empty list.
    suggestion.sides = lenient_fields::decodeEach<MeetingSuggestionSide>(object->value(QStringLiteral("sides")));
    return suggestion;
}

QString MeetingSuggestion::headline() const {
    if (isSplit()) return QStringLiteral("Split from a longer recording");
    if (isWouldMerge()) return QStringLiteral("Would merge automatically");
    // "merge" and any unknown kind end here.
    return QStringLiteral("Same meeting?");
}

QString MeetingSuggestion::evidenceLine() const {
    if (isSplit()) {
        // A missing span count is 0 and gets this sentence, not "0 spans".
        if (spans <= 0) return QStringLiteral("One long recording");
        return QString::number(spans) + QStringLiteral(" span") + (spans == 1 ? QString() : QStringLiteral("s")) +
               QStringLiteral(" of one long recording");
    }
    // Only k1 is shown: 1 gives "Shares 1 phrase", 0 or 4 take the plural.
    return QStringLiteral("Shares ") + QString::number(k1) + QStringLiteral(" phrase") +
           (k1 == 1 ? QString() : QStringLiteral("s"));
}
