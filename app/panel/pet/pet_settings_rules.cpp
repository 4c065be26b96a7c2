/*
 * Turns the pet's settings and catalog state into the text, filtered lists, counts and status the
 * panel shows. The functions work from their arguments alone, so a caller can ask again after any
 * change without resetting anything. Both list filters share one matching helper and keep the
 * order of their input. The parser for a typed size decides only whether the text is a whole
 * number; it does not check the range.
 */
#include "panel/pet/pet_settings_rules.h"

#include <QRegularExpression>

namespace pet_settings {

namespace {

const QString petSummarySeparator = QStringLiteral(" \u00B7 ");

// An empty query would match the first field, since every string contains the empty one. Both
// filters return the full list before that can happen.
bool petSearchMatches(const QString& query, std::initializer_list<const QString*> fields) {
    for (const QString* field : fields)
        if (field->contains(query, Qt::CaseInsensitive)) return true;
    return false;
}

}  // namespace

QString summary(bool enabled, const PetSize& size, int characterPercent, int speedPercent, PetMotion motion) {
    if (!enabled) return QStringLiteral("Off");
    QString line = QStringLiteral("On") + petSummarySeparator + PetSizePresets::title(size.preset) +
                   petSummarySeparator + QString::number(characterPercent) + QStringLiteral("% size") +
                   petSummarySeparator + QString::number(speedPercent) + QStringLiteral("% speed");
    if (motion != PetMotion::full) line += petSummarySeparator + PetMotions::title(motion);
    return line;
}

QList<BundledPetCharacter> visibleBundledCharacters(const QString& query, const QList<BundledPetCharacter>& all) {
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) return all;
    QList<BundledPetCharacter> visible;
    for (const BundledPetCharacter& character : all)
        if (petSearchMatches(trimmed,
                             {&character.displayName, &character.id, &character.summary, &character.searchTerms}))
            visible.append(character);
    return visible;
}

QList<OpenPetsCatalogRow> visibleOpenPetsRows(const QString& query, const QList<OpenPetsCatalogRow>& all) {
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) return all;
    QList<OpenPetsCatalogRow> visible;
    for (const OpenPetsCatalogRow& row : all)
        if (petSearchMatches(trimmed, {&row.displayName, &row.id, &row.category})) visible.append(row);
    return visible;
}

qsizetype availableCharacterCount(const QList<BundledPetCharacter>& bundled, const QList<OpenPetsCatalogRow>& rows) {
    return bundled.size() + rows.size();
}

qsizetype advancedCharacterCount(const QList<BundledPetCharacter>& bundled) {
    return std::count_if(bundled.cbegin(), bundled.cend(),
                         [](const BundledPetCharacter& character) { return character.isAdvanced; });
}

// The order of the tests is the priority. Loading counts only while there are no rows: a reload
// over existing rows falls through, so loading, hasRows and stale together give stale. Unavailable
// wins over stale.
CatalogStatus catalogStatus(bool loading, bool hasRows, bool unavailable, bool stale) {
    if (loading && !hasRows) return CatalogStatus::loading;
    if (unavailable) return CatalogStatus::unavailable;
    if (stale) return CatalogStatus::stale;
    return CatalogStatus::none;
}

bool showsNoCharactersMatch(qsizetype visibleBundled, qsizetype visibleRows, bool loading) {
    return visibleBundled == 0 && visibleRows == 0 && !loading;
}

std::optional<qint64> commitPixels(const QString& draft) {
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = draft.trimmed();
    // Empty text, "64px" and "6 4" all stop here; "+64" passes and becomes 64.
    if (!wholeNumber.match(trimmed).hasMatch()) return std::nullopt;
    bool parsed = false;
    const qint64 value = trimmed.toLongLong(&parsed);
    // The pattern sets no limit on length, so a run of digits too long for 64 bits reaches the
    // conversion and fails there.
    if (!parsed) return std::nullopt;
    return value;
}

QString sizeCaption(const PetSize& size) {
    if (size.preset == PetSizePreset::custom)
        return QStringLiteral("Sprite size. Medium is ") + QString::number(PetSize::mediumPixels) +
               QStringLiteral(" px.");
    return QString::number(size.pixels()) + QStringLiteral(" px. Custom sets the card and the base sprite.");
}

}  // namespace pet_settings
