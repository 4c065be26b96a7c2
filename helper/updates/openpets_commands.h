#pragma once
// "openpets-catalog" and "openpets-thumb": the pet gallery's rows (kept a day, and served stale
// when the gallery cannot be reached) and one thumbnail cached as a file. Only https from the
// gallery's own host, every body bounded, every file replaced whole.

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "frame/command_arguments.h"

class KivControlHelper;

struct OpenPetsCatalogCache {
    std::chrono::system_clock::time_point fetchedAt;
    nlohmann::json catalog;
};

// The saved catalog, or nothing when the file is missing, unreadable, or not an object with a
// whole-second ISO 8601 `fetchedAt` and an object `catalog`.
std::optional<OpenPetsCatalogCache> readOpenPetsCatalogCache(const KivControlHelper& helper);

// Saves the catalog with the helper clock's time; a failure leaves the previous cache and is ignored.
void writeOpenPetsCatalogCache(const KivControlHelper& helper, const nlohmann::json& catalog);

struct OpenPetsCatalogReply {
    std::string message;
    nlohmann::json details;
};

// The catalog reply: the fresh cache, else the gallery, else the saved list of any age, else no
// rows. Never throws.
OpenPetsCatalogReply openPetsCatalogReply(const KivControlHelper& helper, const CommandArguments& args);

void emitOpenPetsCatalog(KivControlHelper& helper, const CommandArguments& args);
void emitOpenPetsThumb(KivControlHelper& helper, const CommandArguments& args);
