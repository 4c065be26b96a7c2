#pragma once
// The digests that identify and check generations and recognise secrets without storing them.
// All are computed in this process with libcrypto.

#include <filesystem>
#include <string>
#include <string_view>

// The file's SHA-256 as 64 lower-case hexadecimal characters. Throws HelperError
// "Could not verify installed server files." when the file cannot be read or hashed.
std::string sha256(const std::filesystem::path& file);

// The npm registry's integrity string of a file: "sha512-" and the padded standard base64 of its
// SHA-512 (95 characters in all). Throws std::system_error when the file cannot be read.
std::string registryIntegrity(const std::filesystem::path& file);

// The SHA-256 of the text's bytes as 64 lower-case hexadecimal characters: the only form in which
// the pairing token and the lease nonce may appear outside their owner-only files.
std::string tokenDigest(std::string_view text);
