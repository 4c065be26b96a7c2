#pragma once
// A self-signed certificate for 127.0.0.1 and its key, made with openssl for one test: real PEM
// files that a TLS server serves and that the helper's pair check takes as whole and matching.

#include <filesystem>

// Writes the certificate and its key (P-256, so that making one takes milliseconds) at the two
// paths, making their folders first. Throws std::runtime_error when openssl fails.
void makeTestCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key);
