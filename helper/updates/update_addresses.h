#pragma once
// The outside addresses the helper talks to: the pet gallery, the maker's site named in the
// gallery's User-Agent, and the application's update feed, with the two test overrides that point
// them at a local HTTPS fake. The overrides are read only under an honoured test home
// (outside_https.h), so a stray variable in a user's environment changes nothing.

namespace update_addresses {

// The pet gallery's catalog; thumbnails are accepted from its host alone.
inline constexpr const char* openPetsCatalogURL = "https://gallery.openpets.app/pets/catalog.v2.json";
// The maker's web site, named in the gallery's User-Agent.
inline constexpr const char* siteAddress = "https://kivcontrol.orrin.app";
// The application's update feed, used when neither --appcast-url nor KIV_APPCAST_URL is given.
inline constexpr const char* defaultAppcastURL = "https://kivcontrol.orrin.app/control/appcast.json";
// The environment variable that names another feed address.
inline constexpr const char* appcastVariable = "KIV_APPCAST_URL";

// Test overrides, honoured only under a test home: the catalog address (and so the gallery host)
// and a certificate authority bundle that replaces the system's for every outside request.
inline constexpr const char* testCatalogURLVariable = "KIV_CONTROL_TEST_OPENPETS_CATALOG_URL";
inline constexpr const char* testCertificateAuthorityVariable = "KIV_CONTROL_TEST_CA_FILE";

}  // namespace update_addresses
