#pragma once
// What the pet's cards in the control panel show, decided without widgets: the settings card's
// summary line, the character gallery's search and counts, its catalog status row, and the
// custom size field's commit. Pure functions.

#include <QList>
#include <QString>
#include <optional>

#include "models/pet/pet_appearance.h"
#include "pet_sprites/open_pets_catalog_row.h"
#include "pet_sprites/pet_sprite_store.h"

namespace pet_settings {

// "Off", or "On · Medium · 300% size · 100% speed", with " · " and the motion's title unless it is
// full motion.
QString summary(bool enabled, const PetSize& size, int characterPercent, int speedPercent, PetMotion motion);

// The search: the query trimmed; empty keeps everything in order; otherwise an item stays when one
// of its fields holds the query as one run, ignoring case. A built-in character is searched by
// name, id, summary and search terms; a gallery row by name, id and category, never its address.
QList<BundledPetCharacter> visibleBundledCharacters(const QString& query, const QList<BundledPetCharacter>& all);
QList<OpenPetsCatalogRow> visibleOpenPetsRows(const QString& query, const QList<OpenPetsCatalogRow>& all);
// Counts of everything there is, whatever the search.
qsizetype availableCharacterCount(const QList<BundledPetCharacter>& bundled, const QList<OpenPetsCatalogRow>& rows);
qsizetype advancedCharacterCount(const QList<BundledPetCharacter>& bundled);

enum class CatalogStatus { none, loading, unavailable, stale };
CatalogStatus catalogStatus(bool loading, bool hasRows, bool unavailable, bool stale);
// "No characters match." stands in for the grid only once no load runs.
bool showsNoCharactersMatch(qsizetype visibleBundled, qsizetype visibleRows, bool loading);

// The custom size field on Return: the whole number it holds (a sign, then digits, spaces around
// allowed), else nothing.
std::optional<qint64> commitPixels(const QString& draft);
// The caption under the size picker.
QString sizeCaption(const PetSize& size);

}  // namespace pet_settings
