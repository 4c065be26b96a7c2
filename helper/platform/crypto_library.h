#pragma once
// OpenSSL's libcrypto, opened at run time: digests for generations, tokens and registry
// integrity, the Ed25519 check of an update's signature, and whether an HTTPS key belongs to its
// certificate. Only the subcommands that hash or
// verify load it, so a plain status run starts without it.

#include <cstddef>
#include <string>
#include <string_view>

enum class DigestAlgorithm { sha256, sha512 };

// A digest fed in pieces, so that a large file never has to be held in memory at once.
// Throws HelperError when libcrypto cannot be loaded or refuses the algorithm.
class MessageDigest {
public:
    explicit MessageDigest(DigestAlgorithm algorithm);
    ~MessageDigest();
    MessageDigest(const MessageDigest&) = delete;
    MessageDigest& operator=(const MessageDigest&) = delete;

    void update(const void* bytes, std::size_t count);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    // The raw digest bytes (32 for SHA-256, 64 for SHA-512). The digest is spent afterwards.
    std::string finish();

private:
    void* context_ = nullptr;  // EVP_MD_CTX, opaque outside the library binding
};

// The digest of one whole byte string.
std::string digestOf(DigestAlgorithm algorithm, std::string_view bytes);

inline constexpr std::size_t ed25519PublicKeyBytes = 32;
inline constexpr std::size_t ed25519SignatureBytes = 64;

// Whether `signature` (64 bytes) is the Ed25519 signature of `message` by the raw 32-byte
// `publicKey`. False for a key or signature of the wrong size or one libcrypto refuses; throws
// HelperError only when libcrypto cannot be loaded.
bool ed25519SignatureHolds(std::string_view publicKey, std::string_view message, std::string_view signature);

// Whether `certificatePEM` holds a whole PEM X.509 certificate and `keyPEM` a whole PEM private
// key without a pass phrase whose public half is the certificate's. False for a text cut short,
// a key of another certificate or anything libcrypto cannot read; throws HelperError only when
// libcrypto cannot be loaded.
bool certificateMatchesKey(std::string_view certificatePEM, std::string_view keyPEM);
