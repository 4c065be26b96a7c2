#pragma once
// The system's cryptographically secure random source, for secrets (pairing token, lease nonce)
// and for identifiers that must never collide (temporary files, staging folders, job labels).

#include <cstddef>
#include <optional>
#include <string>

// `count` random bytes, or nothing when the source is unavailable.
std::optional<std::string> secureRandomBytes(std::size_t count);

// A fresh random (version 4) UUID in its canonical 36-character form with lower-case digits,
// "8-4-4-4-12". Throws HelperError when the random source is unavailable.
std::string randomUUID();
