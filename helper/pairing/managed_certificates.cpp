// Obtaining the managed certificate pair once and handing it to each generation.

#include "pairing/managed_certificates.h"

#include <optional>
#include <string>

#include "frame/kiv_control_helper.h"
#include "platform/crypto_library.h"
#include "platform/local_host_name.h"
#include "process/child_process.h"
#include "process/tool_lookup.h"
#include "records/record_file.h"
#include "files/durable_write.h"
#include "files/full_disk.h"
#include "generations/generation_layout.h"
#include "pairing/legacy_server.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* certificateName = "cert.pem";
constexpr const char* keyName = "key.pem";
constexpr double opensslTimeout = 60;
// The glasses must read the certificate; only the server may read the key.
constexpr mode_t certificateMode = 0644;
constexpr mode_t keyMode = 0600;
// Far above a PEM certificate chain or key (a few KiB), so that a damaged file is never read whole.
constexpr std::size_t largestPairFileBytes = 256 * 1024;

struct CertificatePair {
    std::string certificate;
    std::string key;
};

// The pair in `folder` when its certificate is whole and its key is the one that belongs to it:
// a pair cut short by a full disk or a crash, or mixed from two pairs, is no pair.
std::optional<CertificatePair> wholePairIn(const fs::path& folder) {
    auto certificate = readBoundedRegularFile(folder / certificateName, largestPairFileBytes);
    auto key = readBoundedRegularFile(folder / keyName, largestPairFileBytes);
    if (!certificate || !key) return std::nullopt;
    try {
        if (!certificateMatchesKey(*certificate, *key)) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return CertificatePair{std::move(*certificate), std::move(*key)};
}

void removeQuietly(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

// Applied to what openssl wrote; a failure leaves the file as it is.
void setGeneratedModes(const fs::path& certificate, const fs::path& key) {
    std::error_code ignored;
    fs::permissions(certificate, static_cast<fs::perms>(certificateMode), ignored);
    fs::permissions(key, static_cast<fs::perms>(keyMode), ignored);
}

// Writes the pair at the destination, each file through the durable writer with its own mode.
// When either write fails both files are removed, so that a certificate is never left beside the
// key of another pair or none; throws the write's error (a full disk in the user's words).
void writePair(const CertificatePair& pair, const fs::path& certificate, const fs::path& key) {
    try {
        atomicWriteData(pair.certificate, certificate, certificateMode);
        atomicWriteData(pair.key, key, keyMode);
    } catch (const std::exception& error) {
        removeQuietly(certificate);
        removeQuietly(key);
        if (isFullDisk(error)) throw FullDiskError("Could not write the HTTPS certificate.", fullDiskAdviceOf(error));
        throw;
    }
}

std::optional<CertificatePair> legacyPair(const KivControlHelper& helper) {
    const auto folder = legacyAppDir(helper);
    if (!folder) return std::nullopt;
    return wholePairIn(fs::path(*folder) / "server/certs");
}

}  // namespace

fs::path managedCert(const KivControlHelper& helper) { return helper.paths().certsDir() / certificateName; }

fs::path managedKey(const KivControlHelper& helper) { return helper.paths().certsDir() / keyName; }

bool haveManagedCerts(const KivControlHelper& helper) { return wholePairIn(helper.paths().certsDir()).has_value(); }

bool ensureManagedCerts(const KivControlHelper& helper) {
    if (haveManagedCerts(helper)) return true;
    try {
        helper.ensurePrivateDirectory(helper.paths().certsDir());
    } catch (const std::exception&) {
        return false;
    }
    if (const auto legacy = legacyPair(helper)) {
        try {
            writePair(*legacy, managedCert(helper), managedKey(helper));
            helper.progress("Carried over the existing HTTPS certificate the glasses already trust.");
            return true;
        } catch (const std::exception& error) {
            helper.progress(std::string("Could not carry over the legacy HTTPS certificate (") + error.what() +
                            "); generating a new one.");
        }
    }
    return generateSelfSignedCerts(helper);
}

bool generateSelfSignedCerts(const KivControlHelper& helper) {
    const auto openssl = findExecutable(helper, "openssl");
    if (!openssl) {
        helper.progress("openssl not found; HTTPS 3143 stays disabled (HTTP only). Run mkcert to enable.");
        return false;
    }
    const std::string hostName = localNetworkHostName();
    const Arguments arguments{"req", "-x509", "-newkey", "rsa:2048", "-sha256",
                              "-keyout", managedKey(helper).string(), "-out", managedCert(helper).string(),
                              "-days", "3650", "-nodes",
                              "-subj", "/O=Kiv Control/CN=" + hostName,
                              "-addext", "subjectAltName=DNS:localhost,DNS:" + hostName + ",IP:127.0.0.1"};
    ExecuteOptions options;
    options.timeout = opensslTimeout;
    // openssl writes in place, so a run that stopped short (a full disk, the time-out) may leave
    // half a pair; nothing of it is kept.
    const auto failed = [&](const std::string& progress) {
        removeQuietly(managedCert(helper));
        removeQuietly(managedKey(helper));
        helper.progress(progress);
        return false;
    };
    CommandResult result;
    try {
        result = runProgram(helper, *openssl, arguments, options);
    } catch (const std::exception& error) {
        return failed(std::string("HTTPS certificate generation failed (") + error.what() + "); HTTP only.");
    }
    if (result.code != 0 || !haveManagedCerts(helper)) {
        return failed("openssl could not generate an HTTPS certificate; HTTP only.");
    }
    setGeneratedModes(managedCert(helper), managedKey(helper));
    helper.progress("Generated a self-signed HTTPS certificate for the glasses.");
    return true;
}

bool provisionCerts(const KivControlHelper& helper, const fs::path& generation) {
    const auto pair = wholePairIn(helper.paths().certsDir());
    if (!pair) return false;
    const fs::path target = packageRoot(generation) / "server/certs";
    try {
        fs::create_directories(target);
        writePair(*pair, target / certificateName, target / keyName);
    } catch (const std::exception& error) {
        helper.progress(std::string("Could not stage HTTPS certs into the generation (") + error.what() +
                        "); HTTP only.");
        return false;
    }
    return true;
}
