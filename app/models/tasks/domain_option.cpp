// Reading domain options and deriving labels and short forms from names.
#include "models/tasks/domain_option.h"

#include <QStringList>

#include "models/text/user_perceived_text.h"

namespace {

// Split at underscores and hyphens by hand: the idle application would otherwise load the regular
// expression engine for this alone.
QStringList namePieces(const QString& name) {
    return QString(name).replace(QLatin1Char('-'), QLatin1Char('_')).split(QLatin1Char('_'), Qt::SkipEmptyParts);
}

// The first character, whole even outside the basic plane.
qsizetype firstCharacterLength(const QString& text) { return text.size() > 1 && text.at(0).isHighSurrogate() ? 2 : 1; }

// Unicode's default case mapping, not the user's locale; one character may give several (ß: SS).
QString upperFirst(const QString& text) { return text.left(firstCharacterLength(text)).toUpper(); }

}  // namespace

std::optional<DomainOption> DomainOption::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    const std::optional<QString> name = object->value(QStringLiteral("name")).stringValue();
    if (!name || name->isEmpty()) return std::nullopt;
    DomainOption option;
    option.name = *name;
    option.label = object->value(QStringLiteral("label")).stringValue().value_or(*name);
    // Whole user-perceived characters, so an accented letter or an emoji is never cut in half.
    option.abbr =
        object->value(QStringLiteral("abbr")).stringValue().value_or(user_perceived_text::prefix(*name, 2).toUpper());
    return option;
}

QList<DomainOption> DomainOption::decodeList(const JSONValue& value) {
    QList<DomainOption> options;
    if (const JSONArray* elements = value.arrayValue()) {
        for (const JSONValue& element : *elements)
            if (std::optional<DomainOption> option = decode(element)) options.append(*option);
    }
    return options;
}

DomainOption DomainOption::derived(const QString& name) { return {name, humanLabel(name), derivedAbbr(name)}; }

QString DomainOption::humanLabel(const QString& name) {
    QStringList pieces = namePieces(name);
    if (pieces.isEmpty()) return name;
    for (QString& piece : pieces)
        if (piece == piece.toLower()) piece = upperFirst(piece) + piece.mid(firstCharacterLength(piece));
    return pieces.join(QLatin1Char(' '));
}

QString DomainOption::derivedAbbr(const QString& name) {
    const QStringList pieces = namePieces(name);
    if (pieces.isEmpty()) return name.left(2).toUpper();
    QString abbr;
    for (const QString& piece : pieces.mid(0, 2)) abbr += upperFirst(piece);
    return abbr;
}
