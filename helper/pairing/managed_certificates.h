#pragma once
// The one HTTPS certificate and key of the installation, kept in "~/.kiv-glasses/certs" so that
// the certificate the glasses trust survives every update, and copied into each generation's
// "server/certs", where the server looks for it. Every failure here means HTTP only, never a
// failed install: the operations answer false after a progress line and never throw.

#include <filesystem>

class KivControlHelper;

std::filesystem::path managedCert(const KivControlHelper& helper);
std::filesystem::path managedKey(const KivControlHelper& helper);

// A pair counts only as a whole certificate with the key that belongs to it (never a file cut
// short or half of two pairs); the legacy server's pair ("server/certs" in its folder) likewise.

// The managed files are such a pair.
bool haveManagedCerts(const KivControlHelper& helper);

// Keeps a present pair, else carries the legacy pair over, else generates one. True when the
// managed pair exists afterwards.
bool ensureManagedCerts(const KivControlHelper& helper);

// Creates the managed pair with openssl: a self-signed RSA 2048 certificate for ten years, for
// "localhost", the local network host name and 127.0.0.1. A run that fails leaves neither file.
bool generateSelfSignedCerts(const KivControlHelper& helper);

// Writes the managed pair into the generation's "server/certs" (certificate 0644, key 0600), each
// file through the durable writer; a failed write leaves neither file there. False without a
// managed pair (silently) or when the copy fails.
bool provisionCerts(const KivControlHelper& helper, const std::filesystem::path& generation);
