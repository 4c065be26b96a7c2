/*
 * Turns one value of the catalog into a row, or into nothing when a required field is unusable, so
 * that callers never see a half-filled row.
 */
#include "pet_sprites/open_pets_catalog_row.h"

#include "models/json/json_value.h"

std::optional<OpenPetsCatalogRow> OpenPetsCatalogRow::from(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (object == nullptr) {
        return std::nullopt;
    }
    // Empty text is turned down like a missing key, so the three fields hold text once the check
    // below has passed.
    auto required = [object](const char* key) -> std::optional<QString> {
        const auto text = object->value(QLatin1String(key)).stringValue();
        if (!text || text->isEmpty()) {
            return std::nullopt;
        }
        return text;
    };
    const auto id = required("id");
    const auto displayName = required("displayName");
    const auto preview = required("preview");
    if (!id || !displayName || !preview) {
        return std::nullopt;
    }
    const QString category = object->value(QStringLiteral("category")).stringValue().value_or(QString());
    return OpenPetsCatalogRow{*id, *displayName, category, *preview};
}
