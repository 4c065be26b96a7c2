#pragma once
// The outside addresses the helper reaches, in one place.

// The application's update feed on the maker's web site.
inline constexpr const char* defaultAppcastURL = "https://orrin.app/control/appcast.json";
