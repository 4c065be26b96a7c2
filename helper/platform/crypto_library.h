#pragma once
// OpenSSL's libcrypto, opened at run time: digests for generations, tokens and registry
// integrity. Only the subcommands that hash load it, so a plain status run starts without it.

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
