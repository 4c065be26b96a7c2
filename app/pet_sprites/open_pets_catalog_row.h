#pragma once
// One entry of the outside pet gallery's catalog, as the helper's catalog reply lists it.

#include <QString>
#include <optional>

class JSONValue;

struct OpenPetsCatalogRow {
    QString id;
    QString displayName;
    QString category;
    QString preview;

    // A row when the value is an object with non-empty text "id", "displayName" and "preview";
    // "category" is its text, or empty. Nothing is trimmed or converted.
    static std::optional<OpenPetsCatalogRow> from(const JSONValue& value);
    friend bool operator==(const OpenPetsCatalogRow&, const OpenPetsCatalogRow&) = default;
};
