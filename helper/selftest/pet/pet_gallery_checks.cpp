#include <nlohmann/json.hpp>
#include <string>

#include "frame/kiv_control_helper.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_entries.h"
#include "selftest/run/self_test_run.h"
#include "updates/openpets_gallery.h"
#include "updates/outside_https.h"
#include "updates/update_addresses.h"

namespace {

// One catalog id; its slug differs from it so that a preview is accepted by its path's end alone.
constexpr const char* kGalleryPetId = "mochii";
constexpr const char* kGalleryPetSlug = "mochii-openpets";

}  // namespace

void petGalleryCatalogChecks(SelfTestRun& run) {
    // The host the helper itself fetches from, so a test override of the catalog moves the fixtures too.
    const std::string host = openPetsGalleryHost(openPetsCatalogAddress(run.helper()));
    const std::string thumbPath = std::string("/pets/") + kGalleryPetSlug + "/thumb.webp";
    const std::string liveThumb = "https://" + host + thumbPath;
    const std::string packZip = "https://zip." + host + "/pets/" + kGalleryPetSlug + "/" + kGalleryPetId + ".zip";
    const std::string offHostThumb = "https://example.net/pets/x/thumb.webp";

    run.expect([&] { return isAllowedThumbURL(liveThumb, host); }, "a live catalog preview URL must be accepted");
    run.expect([&] { return !isAllowedThumbURL("http://" + host + thumbPath, host); },
               "http thumb URLs must be refused");
    run.expect([&] { return !isAllowedThumbURL(packZip, host); }, "the pack zip host must never be fetched");
    run.expect([&] { return !isAllowedThumbURL("https://" + host + ".example.net/pets/x/thumb.webp", host); },
               "a suffix host must be refused");
    run.expect([&] { return !isAllowedThumbURL("https://" + host + "@example.net/pets/x/thumb.webp", host); },
               "userinfo tricks must be refused");
    run.expect([&] { return !isAllowedThumbURL("https://" + host + "/pets/" + kGalleryPetId + "/thumb.png", host); },
               "non-thumb paths must be refused");
    run.expect(
        [] {
            return openPetsUserAgent("0.5.90") ==
                   std::string("KivControl/0.5.90 (macOS; +") + update_addresses::siteAddress + ")";
        },
        "OpenPets fetches must send the Control UA");

    const nlohmann::json catalog{
        {"pets", nlohmann::json::array(
                     {{{"id", kGalleryPetId},
                       {"displayName", "Mochi the Otter"},
                       {"description", "ignored"},
                       {"preview", liveThumb},
                       {"zip", packZip},
                       {"category", "western"},
                       {"subcategory", "tools"}},
                      {{"id", "evil"}, {"displayName", "Nope"}, {"preview", offHostThumb}, {"category", "x"}}})}};
    const nlohmann::json rows = projectOpenPetsRows(catalog, host);
    run.expect(
        [&] {
            return rows.is_array() && rows.size() == 1 && textEntryIs(rows[0], "id", kGalleryPetId) &&
                   textEntryIs(rows[0], "preview", liveThumb);
        },
        "row projection must ignore extra keys, keep slug!=id preview, and drop off-host URLs");
    run.expect([] { return sanitizedOpenPetsId(kGalleryPetId) == kGalleryPetId; }, "a catalog id must pass");
    run.expect([] { return !sanitizedOpenPetsId("../etc"); }, "path-shaped ids must not become filenames");
    const std::string webpHeader("RIFF\0\0\0\0WEBP", 12);
    run.expect([&] { return isOpenPetsWebP(webpHeader); }, "a RIFF/WEBP header must pass");
    run.expect([] { return !isOpenPetsWebP("PNG"); }, "a non-webp payload must not pass");
}
