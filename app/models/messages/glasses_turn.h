#pragma once
// Today's conversation with the glasses as the helper's "recent-messages" rows describe it: the
// turns, their media attachments and every label the Messages views and the clipboard show. Rows
// are checked again here, whatever the helper already did: an attachment that fails any rule is
// dropped, so no identifier, media type or size reaches the media code unchecked. Reading never
// fails; a field that fails its rule is left absent, never repaired.

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "models/json/json_value.h"

struct GlassesAttachmentRef {
    QString id;
    QString kind;
    QString mime;
    qint64 width = 0;
    qint64 height = 0;
    // The creation time exactly as received; it passed the strict internet date-time form.
    QString createdAt;
    std::optional<QString> label;
    // The row's "category" as received; `category()` decides what it counts for.
    std::optional<QString> declaredCategory;
    std::optional<qint64> bytes;
    std::optional<qint64> durationMs;

    friend bool operator==(const GlassesAttachmentRef&, const GlassesAttachmentRef&) = default;

    static constexpr qsizetype labelLimit = 120;
    static const QSet<QString>& acceptedKinds();
    static const QSet<QString>& acceptedMimes();
    // Whether a fetched file's type is one the app will handle at all.
    static bool acceptsFetchedMime(const QString& mime);
    // "m_" and 24 lower-case hexadecimal digits.
    static bool isValidMediaID(const QString& id);

    // Nothing when any check of the identifier, kind, type, size or creation time fails.
    static std::optional<GlassesAttachmentRef> decode(const JSONObject& object);

    // "image", "video" or "document": the declared word when it is exactly one of those, else by type.
    QString category() const;
    bool isVideo() const { return category() == QLatin1String("video"); }
    bool isDocument() const { return category() == QLatin1String("document"); }
    // Only images are decoded and shown inside the app.
    bool opensInline() const { return category() == QLatin1String("image"); }
    // The user sent it: a photo, a video or a document of their own.
    bool isUserPhoto() const;
    // "Your image", "Answer video", "Your file"...
    QString displayLabel() const;
    // "42s", "1:05"; nothing without a positive duration.
    std::optional<QString> durationLabel() const;
    // "1 KB" up to "1023 KB", then "2.4 MB"; nothing without a positive size.
    std::optional<QString> sizeLabel() const;
    // The extension a file of this declared type is named with.
    QString fileExtension() const;
};

enum class RecentGlassesStatus { idle, loading, ready, empty, serverStopped, unauthorized, error };

namespace recent_glasses_status {

QString rawValue(RecentGlassesStatus status);
std::optional<RecentGlassesStatus> fromRawValue(const QString& raw);

}  // namespace recent_glasses_status

struct GlassesTurn {
    // Number, session and the row's raw timestamp joined with "|". A row without a timestamp
    // takes a digest of its texts and its rank among equal rows of the same reply instead, so the
    // same row keeps its id from one refresh to the next and an open detail survives.
    QString id;
    std::optional<qint64> no;
    // Seconds since 1970.
    std::optional<double> timestamp;
    QString query;
    QString text;
    QString sessionId;
    QString source;
    QList<GlassesAttachmentRef> attachments;
    std::optional<QString> modelPreference;
    std::optional<QString> origin;
    std::optional<QString> originId;
    std::optional<QString> messageEra;

    friend bool operator==(const GlassesTurn&, const GlassesTurn&) = default;

    static constexpr qsizetype attachmentLimit = 5;
    static constexpr qint64 millisecondThreshold = 10'000'000'000;

    // Every field in order; only the first five attachments are kept, however the turn is built.
    static GlassesTurn make(QString id, std::optional<qint64> no, std::optional<double> timestamp, QString query,
                            QString text, QString sessionId, QString source, QList<GlassesAttachmentRef> attachments = {},
                            std::optional<QString> modelPreference = std::nullopt,
                            std::optional<QString> origin = std::nullopt,
                            std::optional<QString> originId = std::nullopt,
                            std::optional<QString> messageEra = std::nullopt);

    // One row; every field has a default, so a row always yields a turn. `rank` counts the earlier
    // rows of the same reply that share this row's number, session and texts; it only matters to
    // the id of a row without a timestamp.
    static GlassesTurn fromRow(const JSONObject& row, qsizetype rank = 0);
    // The reply's "messages": one turn per object element, in order; anything but an array gives none.
    static QList<GlassesTurn> list(const JSONValue& messages);

    static const QSet<QString>& originKinds();
    // The text when present, not empty and at most `max` user-perceived characters; no trimming.
    static std::optional<QString> boundedString(const std::optional<QString>& value, qsizetype max);
    // boundedString, and every scalar an ASCII letter, digit, ".", "_", ":" or "-".
    static std::optional<QString> boundedToken(const std::optional<QString>& value, qsizetype max);
    // 1 to 64 characters: a lower-case ASCII letter or digit, then those or "-".
    static std::optional<QString> validOriginID(const std::optional<QString>& value);
    // A whole number of seconds or (above ten billion) milliseconds since 1970, as seconds.
    static double secondsSince1970(qint64 raw);

    std::optional<QString> originLabel() const;
    std::optional<QString> originTitle() const;
    std::optional<QString> modelLabel() const { return modelPreference; }
    QString sourceLabel() const;
    QString timeLabel(const QDateTime& now, const QTimeZone& zone = QTimeZone::systemTimeZone(),
                      const QLocale& locale = QLocale()) const;
    // Time, source, model and origin, the present ones joined with " · ".
    QString detailMetaLine(const QDateTime& now, const QTimeZone& zone = QTimeZone::systemTimeZone(),
                           const QLocale& locale = QLocale()) const;
    // The trimmed query, cut to 57 characters and "…" beyond 60; "(empty query)" when empty.
    QString previewQuery() const;
    std::optional<QString> attachmentGlyph() const;
    std::optional<QString> attachmentCategory() const;
    std::optional<QString> attachmentSummary() const;
    // "[Msg 12] User: …" and "[Msg 12] Kiv: …" on two lines.
    QString turnClipboardText() const;
    // The two lines of a copied turn or archived message; the tag is "Msg" alone without a number.
    static QString clipboardText(const std::optional<qint64>& no, const QString& query, const QString& text);

    // "Today 3:42 PM", "Yesterday 11:59 PM", "Mar 4, 3:42 PM", "Mar 4, 2025, 3:42 PM"; "—" without
    // a positive time. Days are compared in `zone`; the texts follow `locale`.
    static QString dayAnchoredTime(std::optional<double> timestamp, const QDateTime& now,
                                   const QTimeZone& zone = QTimeZone::systemTimeZone(),
                                   const QLocale& locale = QLocale());
};
