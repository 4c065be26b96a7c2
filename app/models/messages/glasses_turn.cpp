// Reading the glasses feed's rows and deriving its labels.
#include "models/messages/glasses_turn.h"

#include <QCryptographicHash>
#include <QHash>
#include <cmath>

#include "models/time/internet_date_time.h"
#include "models/time/locale_date_patterns.h"
#include "models/text/user_perceived_text.h"

namespace {

const QString glassesSeparator = QStringLiteral(" \u00B7 ");

// The subtraction relies on the boundary list holding one entry more than there are characters,
// both ends of the text included. Every length limit on displayed text here counts this way, so a
// letter with a combining accent takes one place, not two.
qsizetype glassesCharacterCount(QStringView text) {
    return user_perceived_text::boundaries(text).size() - 1;
}

// Nothing comes back when the value is not a string. Callers either keep that absence or turn it
// into an empty string with value_or, which then fails the checks for required fields.
std::optional<QString> glassesString(const JSONObject& object, const char* key) {
    return object.value(QLatin1String(key)).stringValue();
}

// A JSON number that is finite, whole and within the pixel range.
std::optional<qint64> glassesPixelCount(const JSONValue& value) {
    // Reading as a double first lets 640 and 640.0 pass alike while 640.5 is refused. NaN fails
    // too, since it never equals its own rounding.
    const std::optional<double> number = value.doubleValue();
    if (!number || !std::isfinite(*number) || *number != std::round(*number)) return std::nullopt;
    // Both ends are accepted, and zero is not a size. Because the range is tested before the cast,
    // the conversion to an integer cannot overflow or lose anything.
    if (*number < 1 || *number > 65535) return std::nullopt;
    return static_cast<qint64>(*number);
}

// Plain ASCII ranges are compared instead of Unicode letter classes, so accented letters and
// digits of other scripts are refused.
bool isGlassesTokenScalar(char32_t scalar) {
    return (scalar >= U'a' && scalar <= U'z') || (scalar >= U'A' && scalar <= U'Z') || (scalar >= U'0' && scalar <= U'9') ||
           scalar == U'.' || scalar == U'_' || scalar == U':' || scalar == U'-';
}

// Looking at single UTF-16 units is enough here, because no half of a surrogate pair falls inside
// the accepted ranges. The hyphen is refused in first place only: "a-1" passes, "-a1" does not.
bool isGlassesOriginCharacter(QChar character, bool first) {
    const char16_t unit = character.unicode();
    if ((unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9')) return true;
    return !first && unit == u'-';
}

// What makes two rows without a timestamp the same turn for their ids: number, session and texts.
QString glassesTextDigest(const GlassesTurn& turn) {
    // Only the three texts go in; fromRow puts the number and session into the id beside the
    // digest. Changing the order of the parts, the separator or the kept length changes the id of
    // each row that has no timestamp.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& part : {turn.query, turn.text, turn.source}) {
        hash.addData(part.toUtf8());
        // A zero byte ends each part, so the query "ab" with text "c" and the query "a" with text
        // "bc" give different digests. The explicit length is needed because the byte itself is a
        // string terminator.
        hash.addData(QByteArrayView("\0", 1));
    }
    // Sixteen hexadecimal digits keep 64 bits of the hash, which is short enough for an id and
    // makes an accidental match very unlikely.
    return QString::fromLatin1(hash.result().toHex().left(16));
}

}  // namespace

// isUserPhoto names the user's own kinds separately. A kind added here alone is accepted by decode
// but labelled as part of the answer.
const QSet<QString>& GlassesAttachmentRef::acceptedKinds() {
    static const QSet<QString> kinds{QStringLiteral("user_photo"), QStringLiteral("traffic_frame"),
                                     QStringLiteral("generated_visual"), QStringLiteral("user_video"),
                                     QStringLiteral("user_document")};
    return kinds;
}

// The match is exact, so "IMAGE/PNG" or a type followed by parameters is refused. A type added
// here also needs an entry in fileExtension, or its files are named "jpg", and it counts as a
// document unless it starts with "image/" or "video/".
const QSet<QString>& GlassesAttachmentRef::acceptedMimes() {
    static const QSet<QString> mimes{QStringLiteral("image/jpeg"),       QStringLiteral("image/png"),
                                     QStringLiteral("video/mp4"),        QStringLiteral("video/quicktime"),
                                     QStringLiteral("application/pdf"),  QStringLiteral("application/json"),
                                     QStringLiteral("text/plain"),       QStringLiteral("text/markdown"),
                                     QStringLiteral("text/csv")};
    return mimes;
}

// This shares its set with decode, so declared and fetched types obey one list. It does not
// compare the fetched type with the one the attachment declared.
bool GlassesAttachmentRef::acceptsFetchedMime(const QString& mime) {
    return acceptedMimes().contains(mime);
}

bool GlassesAttachmentRef::isValidMediaID(const QString& id) {
    // The length is checked first: 2 characters of prefix and 24 digits make 26. The loop can then
    // start at 2 and look at digits only.
    if (id.size() != 26 || !id.startsWith(QLatin1String("m_"))) return false;
    for (qsizetype index = 2; index < id.size(); ++index) {
        const char16_t unit = id.at(index).unicode();
        if (!((unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f'))) return false;
    }
    return true;
}

// The required fields come first and the first failure ends the reading, so a caller never sees a
// half-checked reference. A missing string becomes empty, which none of the checks on identifier,
// kind and type accepts. The optional fields after them cannot cause a rejection.
std::optional<GlassesAttachmentRef> GlassesAttachmentRef::decode(const JSONObject& object) {
    GlassesAttachmentRef ref;
    ref.id = glassesString(object, "id").value_or(QString());
    if (!isValidMediaID(ref.id)) return std::nullopt;
    ref.kind = glassesString(object, "kind").value_or(QString());
    if (!acceptedKinds().contains(ref.kind)) return std::nullopt;
    ref.mime = glassesString(object, "mime").value_or(QString());
    if (!acceptedMimes().contains(ref.mime)) return std::nullopt;
    const std::optional<qint64> width = glassesPixelCount(object.value(QStringLiteral("width")));
    if (!width) return std::nullopt;
    const std::optional<qint64> height = glassesPixelCount(object.value(QStringLiteral("height")));
    if (!height) return std::nullopt;
    ref.width = *width;
    ref.height = *height;
    ref.createdAt = glassesString(object, "createdAt").value_or(QString());
    // Parsing serves only as a test; the result is dropped and the received string is kept.
    if (!internet_date_time::parseMilliseconds(ref.createdAt)) return std::nullopt;
    // A label that is too long is shortened to its first 120 characters instead of costing the
    // attachment its place.
    if (const std::optional<QString> label = glassesString(object, "label"))
        ref.label = user_perceived_text::prefix(*label, labelLimit);
    ref.declaredCategory = glassesString(object, "category");
    // Size and duration are stored without a range check, so zero or negative values can stand
    // here. sizeLabel and durationLabel give nothing for them.
    ref.bytes = object.value(QStringLiteral("bytes")).intValue();
    ref.durationMs = object.value(QStringLiteral("durationMs")).intValue();
    return ref;
}

QString GlassesAttachmentRef::category() const {
    static const QSet<QString> categories{QStringLiteral("image"), QStringLiteral("video"), QStringLiteral("document")};
    // The declared word is compared exactly, so "Video" is ignored and the type decides. PDF, JSON
    // and the text types all end as "document".
    if (declaredCategory && categories.contains(*declaredCategory)) return *declaredCategory;
    if (mime.startsWith(QLatin1String("video/"))) return QStringLiteral("video");
    if (mime.startsWith(QLatin1String("image/"))) return QStringLiteral("image");
    return QStringLiteral("document");
}

// This goes by kind alone, while category goes by the declared word and type. displayLabel
// combines the two, so a "traffic_frame" in the image category reads "Answer image".
bool GlassesAttachmentRef::isUserPhoto() const {
    return kind == QLatin1String("user_photo") || kind == QLatin1String("user_video") ||
           kind == QLatin1String("user_document");
}

QString GlassesAttachmentRef::displayLabel() const {
    const bool mine = isUserPhoto();
    if (isVideo()) return mine ? QStringLiteral("Your video") : QStringLiteral("Answer video");
    if (isDocument()) return mine ? QStringLiteral("Your file") : QStringLiteral("Answer file");
    return mine ? QStringLiteral("Your image") : QStringLiteral("Answer image");
}

std::optional<QString> GlassesAttachmentRef::durationLabel() const {
    if (!durationMs || *durationMs <= 0) return std::nullopt;
    // Rounding happens before the form is chosen, so 59,600 ms becomes 60 seconds and reads
    // "1:00", not "60s".
    const qint64 seconds = std::llround(static_cast<double>(*durationMs) / 1000.0);
    // Seconds are padded to two digits, so 65 gives "1:05". Minutes are not split into hours:
    // 3,600 seconds read "60:00".
    if (seconds >= 60) return QString::asprintf("%lld:%02lld", seconds / 60, seconds % 60);
    return QString::number(seconds) + u's';
}

std::optional<QString> GlassesAttachmentRef::sizeLabel() const {
    if (!bytes || *bytes <= 0) return std::nullopt;
    // Units are binary, with 1,048,576 bytes to the megabyte. One byte less divides down to 1023
    // and still reads "1023 KB".
    if (*bytes >= 1'048'576) return QString::asprintf("%.1f MB", static_cast<double>(*bytes) / 1'048'576.0);
    // The division drops the remainder, so 1,500 bytes read "1 KB". The lower bound of 1 keeps a
    // file of 500 bytes from reading "0 KB".
    return QString::number(std::max<qint64>(1, *bytes / 1024)) + QStringLiteral(" KB");
}

QString GlassesAttachmentRef::fileExtension() const {
    static const QHash<QString, QString> extensions{
        {QStringLiteral("video/quicktime"), QStringLiteral("mov")}, {QStringLiteral("video/mp4"), QStringLiteral("mp4")},
        {QStringLiteral("application/pdf"), QStringLiteral("pdf")}, {QStringLiteral("application/json"), QStringLiteral("json")},
        {QStringLiteral("text/markdown"), QStringLiteral("md")},     {QStringLiteral("text/csv"), QStringLiteral("csv")},
        {QStringLiteral("text/plain"), QStringLiteral("txt")},       {QStringLiteral("image/png"), QStringLiteral("png")}};
    // "image/jpeg" has no entry of its own and gets its extension from this fallback, as does any
    // type the table lacks.
    return extensions.value(mime, QStringLiteral("jpg"));
}

namespace recent_glasses_status {

namespace {
struct StatusName {
    RecentGlassesStatus status;
    const char* raw;
};
// Both conversions search this one table, which keeps them inverse to each other. A new status
// needs a row here; without it rawValue returns a null string and fromRawValue can never produce
// it.
constexpr StatusName statusNames[] = {
    {RecentGlassesStatus::idle, "idle"},       {RecentGlassesStatus::loading, "loading"},
    {RecentGlassesStatus::ready, "ready"},     {RecentGlassesStatus::empty, "empty"},
    {RecentGlassesStatus::serverStopped, "serverStopped"}, {RecentGlassesStatus::unauthorized, "unauthorized"},
    {RecentGlassesStatus::error, "error"}};
}  // namespace

QString rawValue(RecentGlassesStatus status) {
    for (const StatusName& name : statusNames)
        if (name.status == status) return QLatin1String(name.raw);
    return {};
}

std::optional<RecentGlassesStatus> fromRawValue(const QString& raw) {
    for (const StatusName& name : statusNames)
        if (raw == QLatin1String(name.raw)) return name.status;
    return std::nullopt;
}

}  // namespace recent_glasses_status

GlassesTurn GlassesTurn::make(QString id, std::optional<qint64> no, std::optional<double> timestamp, QString query,
                              QString text, QString sessionId, QString source, QList<GlassesAttachmentRef> attachments,
                              std::optional<QString> modelPreference, std::optional<QString> origin,
                              std::optional<QString> originId, std::optional<QString> messageEra) {
    // The size test matters because resize also grows a list: without it, two attachments would be
    // padded to five with default ones.
    if (attachments.size() > attachmentLimit) attachments.resize(attachmentLimit);
    // The values are matched to the fields by position, so this order must follow the declarations
    // in GlassesTurn. Several neighbours share a type, and swapping them would still compile.
    return GlassesTurn{std::move(id),        no,
                       timestamp,            std::move(query),
                       std::move(text),      std::move(sessionId),
                       std::move(source),    std::move(attachments),
                       std::move(modelPreference), std::move(origin),
                       std::move(originId),  std::move(messageEra)};
}

// originLabel and originTitle spell out the same two words, so a new kind needs a branch in both
// to be shown.
const QSet<QString>& GlassesTurn::originKinds() {
    static const QSet<QString> kinds{QStringLiteral("routine"), QStringLiteral("task")};
    return kinds;
}

std::optional<QString> GlassesTurn::boundedString(const std::optional<QString>& value, qsizetype max) {
    // Text beyond the limit is dropped whole, not cut: with a limit of 80, 80 characters pass and
    // 81 give nothing.
    if (!value || value->isEmpty() || glassesCharacterCount(*value) > max) return std::nullopt;
    return value;
}

std::optional<QString> GlassesTurn::boundedToken(const std::optional<QString>& value, qsizetype max) {
    std::optional<QString> bounded = boundedString(value, max);
    if (!bounded) return std::nullopt;
    // Converting to UTF-32 makes each step see a whole scalar, so a character outside the basic
    // plane is judged once and not as two surrogates.
    for (char32_t scalar : bounded->toUcs4())
        if (!isGlassesTokenScalar(scalar)) return std::nullopt;
    return bounded;
}

std::optional<QString> GlassesTurn::validOriginID(const std::optional<QString>& value) {
    // The size counts UTF-16 units, which equals characters for anything that passes, since only
    // ASCII is accepted below.
    if (!value || value->isEmpty() || value->size() > 64) return std::nullopt;
    for (qsizetype index = 0; index < value->size(); ++index)
        if (!isGlassesOriginCharacter(value->at(index), index == 0)) return std::nullopt;
    return value;
}

double GlassesTurn::secondsSince1970(qint64 raw) {
    // The comparison is strict, so exactly 10,000,000,000 still counts as seconds. A raw
    // 1,700,000,000,500 is taken as milliseconds and becomes 1,700,000,000.5.
    return raw > millisecondThreshold ? static_cast<double>(raw) / 1000.0 : static_cast<double>(raw);
}

GlassesTurn GlassesTurn::fromRow(const JSONObject& row, qsizetype rank) {
    const std::optional<qint64> no = row.value(QStringLiteral("no")).intValue();
    std::optional<QString> origin = glassesString(row, "origin");
    // An unknown origin is cleared before the origin id is read, so a turn built here never
    // carries an origin id without an accepted origin.
    if (origin && !originKinds().contains(*origin)) origin.reset();
    const std::optional<QString> originId = origin ? validOriginID(glassesString(row, "originId")) : std::nullopt;

    QList<GlassesAttachmentRef> attachments;
    QSet<QString> seen;
    if (const JSONArray* elements = row.value(QStringLiteral("attachments")).arrayValue()) {
        for (const JSONValue& element : *elements) {
            const JSONObject* object = element.objectValue();
            if (!object) continue;
            std::optional<GlassesAttachmentRef> ref = GlassesAttachmentRef::decode(*object);
            // The first valid attachment with a given id wins. A rejected one is not remembered,
            // so a later valid element with the same id is still taken. The limit of five is
            // applied afterwards in make, so rejects and duplicates use up no places.
            if (!ref || seen.contains(ref->id)) continue;
            seen.insert(ref->id);
            attachments.append(std::move(*ref));
        }
    }

    const std::optional<qint64> rawTime = row.value(QStringLiteral("timestamp")).intValue();
    // The turn is built with an empty id first, because the digest below reads the texts from the
    // finished turn.
    GlassesTurn turn = make(QString(), no, rawTime ? std::optional<double>(secondsSince1970(*rawTime)) : std::nullopt,
                            glassesString(row, "query").value_or(QString()),
                            glassesString(row, "text").value_or(QString()),
                            glassesString(row, "sessionId").value_or(QString()),
                            glassesString(row, "source").value_or(QString()), std::move(attachments),
                            boundedToken(glassesString(row, "modelPreference"), 64), origin, originId,
                            boundedString(glassesString(row, "messageEra"), 80));
    const QString number = no ? QString::number(*no) : QStringLiteral("x");
    // The raw timestamp is used, not the converted seconds, so the id does not depend on how a
    // double is printed. The "h" keeps a digest apart from a number. Number 12, session "s1" and
    // time 1700000000 give "12|s1|1700000000"; without a time the last part is "h", the digest,
    // "." and the rank.
    const QString moment = rawTime ? QString::number(*rawTime)
                                   : QStringLiteral("h") + glassesTextDigest(turn) + u'.' + QString::number(rank);
    turn.id = number + u'|' + turn.sessionId + u'|' + moment;
    return turn;
}

QList<GlassesTurn> GlassesTurn::list(const JSONValue& messages) {
    QList<GlassesTurn> turns;
    const JSONArray* elements = messages.arrayValue();
    if (!elements) return turns;
    // Counts rows by the id they get at rank 0, which is the same for rows that share number,
    // session and texts.
    QHash<QString, qsizetype> seenWithoutTime;
    for (const JSONValue& element : *elements) {
        const JSONObject* row = element.objectValue();
        if (!row) continue;
        GlassesTurn turn = fromRow(*row);
        if (!turn.timestamp) {
            // Equal rows differ only by their place among each other.
            const qsizetype rank = seenWithoutTime.value(turn.id, 0);
            // The count is stored under the rank 0 id, so this must run before the next line
            // replaces the turn and its id.
            seenWithoutTime.insert(turn.id, rank + 1);
            // Reading the row again with its rank changes only the id. Three equal rows end in
            // ".0", ".1" and ".2", so they stay distinct within one reply.
            if (rank > 0) turn = fromRow(*row, rank);
        }
        turns.append(std::move(turn));
    }
    return turns;
}

std::optional<QString> GlassesTurn::originLabel() const {
    // An absent origin compares unequal to both words and falls through to nothing.
    if (origin == QLatin1String("routine")) return QStringLiteral("ROUTINE");
    if (origin == QLatin1String("task")) return QStringLiteral("TASK");
    return std::nullopt;
}

std::optional<QString> GlassesTurn::originTitle() const {
    QString title;
    if (origin == QLatin1String("routine"))
        title = QStringLiteral("Produced by a scheduled routine on your computer");
    else if (origin == QLatin1String("task"))
        title = QStringLiteral("Produced by an agent working a task on your computer");
    else
        return std::nullopt;
    // The id follows the sentence in parentheses, as in "… on your computer (daily-1)".
    if (originId) title += QStringLiteral(" (") + *originId + u')';
    return title;
}

QString GlassesTurn::sourceLabel() const {
    return source.isEmpty() ? QStringLiteral("Kiv Glasses") : source;
}

QString GlassesTurn::timeLabel(const QDateTime& now, const QTimeZone& zone, const QLocale& locale) const {
    return dayAnchoredTime(timestamp, now, zone, locale);
}

QString GlassesTurn::detailMetaLine(const QDateTime& now, const QTimeZone& zone, const QLocale& locale) const {
    // Time and source always fill the first two places, since each has a fallback text. Only the
    // model and the origin can be left out.
    QStringList parts{timeLabel(now, zone, locale), sourceLabel()};
    if (const std::optional<QString> model = modelLabel()) parts.append(*model);
    if (const std::optional<QString> tag = originLabel()) parts.append(*tag);
    return parts.join(glassesSeparator);
}

QString GlassesTurn::previewQuery() const {
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("(empty query)");
    // The gap between 60 and 57 avoids cutting a query for the sake of a few characters: 60 are
    // shown whole, while 61 become 57 and the ellipsis.
    if (glassesCharacterCount(trimmed) > 60) return user_perceived_text::prefix(trimmed, 57) + QChar(0x2026);
    return trimmed;
}

namespace {

// Gathers the effective categories, not the declared words. The glyph, category and summary all
// rest on it, so they agree on whether a turn is mixed.
QSet<QString> glassesCategories(const QList<GlassesAttachmentRef>& attachments) {
    QSet<QString> categories;
    for (const GlassesAttachmentRef& attachment : attachments) categories.insert(attachment.category());
    return categories;
}

}  // namespace

std::optional<QString> GlassesTurn::attachmentGlyph() const {
    if (attachments.isEmpty()) return std::nullopt;
    const QSet<QString> categories = glassesCategories(attachments);
    if (categories.size() > 1) return QStringLiteral("paperclip");
    // The list is not empty and more than one category has been ruled out, so the set holds
    // exactly one element and reading its first is valid.
    const QString only = *categories.cbegin();
    if (only == QLatin1String("video")) return QStringLiteral("video");
    if (only == QLatin1String("document")) return QStringLiteral("doc.text");
    return QStringLiteral("photo");
}

std::optional<QString> GlassesTurn::attachmentCategory() const {
    if (attachments.isEmpty()) return std::nullopt;
    const QSet<QString> categories = glassesCategories(attachments);
    return categories.size() == 1 ? *categories.cbegin() : QStringLiteral("mixed");
}

std::optional<QString> GlassesTurn::attachmentSummary() const {
    if (attachments.isEmpty()) return std::nullopt;
    const QSet<QString> categories = glassesCategories(attachments);
    const qsizetype count = attachments.size();
    // A mixed turn has at least two attachments, so the plural is always right here. Otherwise the
    // noun follows the single category: "1 image", "2 files".
    if (categories.size() > 1) return QString::number(count) + QStringLiteral(" attachments");
    const QString only = *categories.cbegin();
    const QString noun = only == QLatin1String("video")      ? QStringLiteral("video")
                         : only == QLatin1String("document") ? QStringLiteral("file")
                                                             : QStringLiteral("image");
    return QString::number(count) + u' ' + noun + (count == 1 ? QString() : QStringLiteral("s"));
}

QString GlassesTurn::turnClipboardText() const {
    return clipboardText(no, query, text);
}

QString GlassesTurn::clipboardText(const std::optional<qint64>& no, const QString& query, const QString& text) {
    const QString tag = no ? QStringLiteral("Msg ") + QString::number(*no) : QStringLiteral("Msg");
    return u'[' + tag + QStringLiteral("] User: ") + query + QStringLiteral("\n[") + tag + QStringLiteral("] Kiv: ") + text;
}

QString GlassesTurn::dayAnchoredTime(std::optional<double> timestamp, const QDateTime& now, const QTimeZone& zone,
                                     const QLocale& locale) {
    // The negated comparison also catches NaN, which a plain test for zero or less would let
    // through.
    if (!timestamp || !(*timestamp > 0)) return QStringLiteral("\u2014");
    // Rounding down to the millisecond keeps a time just before midnight from slipping into the
    // next day.
    const QDateTime instant =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(*timestamp * 1000.0)), zone);
    const QDate day = instant.date();
    // The current time may carry another zone, so it is converted first; both dates must come from
    // the same zone to be comparable.
    const QDate today = now.toTimeZone(zone).date();
    const QString time = locale.toString(instant.time(), locale_date_patterns::hourMinute(locale));
    if (day == today) return QStringLiteral("Today ") + time;
    // Stepping back one calendar day, not 24 hours, keeps this right across month ends and clock
    // changes.
    if (day == today.addDays(-1)) return QStringLiteral("Yesterday ") + time;
    // Future days also come here. The year is left out only within the current one, so a day in
    // late December shows its year when viewed in January.
    const QString pattern = day.year() == today.year() ? locale_date_patterns::monthDay(locale)
                                                       : locale_date_patterns::monthDayYear(locale);
    return locale.toString(day, pattern) + QStringLiteral(", ") + time;
}
