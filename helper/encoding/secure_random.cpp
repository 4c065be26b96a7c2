// Random bytes from the kernel's generator, and UUIDs made from them. The kernel's source needs no
// library: a run that only names a temporary file never loads libcrypto for it.

#include "encoding/secure_random.h"

#include <unistd.h>

#include <algorithm>

#include "frame/helper_error.h"
#include "encoding/hex_digits.h"

std::optional<std::string> secureRandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // getentropy gives at most 256 bytes a call.
    for (std::size_t filled = 0; filled < count;) {
        const std::size_t piece = std::min<std::size_t>(count - filled, 256);
        if (getentropy(bytes.data() + filled, piece) != 0) return std::nullopt;
        filled += piece;
    }
    return bytes;
}

std::string randomUUID() {
    auto bytes = secureRandomBytes(16);
    if (!bytes) throw HelperError("Could not generate a random identifier.");
    // Version 4 in the high nibble of byte 6, the RFC 4122 variant in the top bits of byte 8.
    (*bytes)[6] = static_cast<char>((static_cast<unsigned char>((*bytes)[6]) & 0x0f) | 0x40);
    (*bytes)[8] = static_cast<char>((static_cast<unsigned char>((*bytes)[8]) & 0x3f) | 0x80);
    const std::string hex = lowercaseHex(*bytes);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}
