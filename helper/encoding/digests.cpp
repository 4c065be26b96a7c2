// File and text digests, files read in pieces so that a large tarball is never held whole.

#include "encoding/digests.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "encoding/base64.h"
#include "frame/helper_error.h"
#include "platform/crypto_library.h"
#include "encoding/hex_digits.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t digestChunkBytes = 1 << 16;

// Closes the file on every way out of a digest.
struct OpenFile {
    int descriptor;
    ~OpenFile() {
        if (descriptor >= 0) ::close(descriptor);
    }
};

// The digest of the file's whole content; a failure to open or read it is std::system_error. It
// is opened without waiting and judged by what was opened, so that a FIFO or device put where a
// file was listed fails at once rather than waiting for a writer.
std::string fileDigest(DigestAlgorithm algorithm, const fs::path& file) {
    MessageDigest digest(algorithm);
    const OpenFile input{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (input.descriptor < 0) {
        throw std::system_error(errno, std::generic_category(), "Could not open " + file.string());
    }
    struct stat facts {};
    if (::fstat(input.descriptor, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        throw std::system_error(EINVAL, std::generic_category(), file.string() + " is not a regular file");
    }
    char chunk[digestChunkBytes];
    for (;;) {
        const ssize_t count = ::read(input.descriptor, chunk, sizeof chunk);
        if (count == 0) return digest.finish();
        if (count > 0) {
            digest.update(chunk, static_cast<size_t>(count));
        } else if (errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "Could not read " + file.string());
        }
    }
}

}  // namespace

std::string sha256(const fs::path& file) {
    try {
        return lowercaseHex(fileDigest(DigestAlgorithm::sha256, file));
    } catch (const std::exception&) {
        throw HelperError("Could not verify installed server files.");
    }
}

std::string registryIntegrity(const fs::path& file) {
    return "sha512-" + base64::encode(fileDigest(DigestAlgorithm::sha512, file));
}

std::string tokenDigest(std::string_view text) {
    return lowercaseHex(digestOf(DigestAlgorithm::sha256, text));
}
