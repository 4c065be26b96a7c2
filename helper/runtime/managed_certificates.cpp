// Obtaining the managed certificate pair once and handing it to each generation.

#include "runtime/managed_certificates.h"

#include <sys/stat.h>

#include "frame/kiv_control_helper.h"
#include "platform/local_host_name.h"
#include "runtime/generation_layout.h"
#include "runtime/legacy_server.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* certificateName = "cert.pem";
constexpr const char* keyName = "key.pem";
constexpr double opensslTimeout = 60;
// The glasses must read the certificate; only the server may read the key.
constexpr fs::perms certificateMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::others_read;
// The key gets 0600 against the certificate's 0644: no group or other bits, since the key is
// written to disk unencrypted.
constexpr fs::perms keyMode = fs::perms::owner_read | fs::perms::owner_write;

// Applied after every write of a pair; a failure leaves the file as it is.
void setPairModes(const fs::path& certificate, const fs::path& key) {
    std::error_code ignored;
    fs::permissions(certificate, certificateMode, ignored);
    fs::permissions(key, keyMode, ignored);
}

// The error_code overload keeps a missing file or a refused removal from throwing; a file that
// could not be removed shows up later, as the copy's error.
void removeQuietly(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

// Replaces the pair at the destination with copies of the source pair; throws the copy's error.
void copyPair(const fs::path& sourceFolder, const fs::path& certificate, const fs::path& key) {
    // Both old files go first because fs::copy_file without options refuses a destination that
    // already exists.
    removeQuietly(certificate);
    removeQuietly(key);
    fs::copy_file(sourceFolder / certificateName, certificate);
    fs::copy_file(sourceFolder / keyName, key);
    setPairModes(certificate, key);
}

}  // namespace

fs::path managedCert(const KivControlHelper& helper) { return helper.paths().certsDir / certificateName; }

fs::path managedKey(const KivControlHelper& helper) { return helper.paths().certsDir / keyName; }

// stat follows links, so a link counts by its target. A zero-length file answers false just as a
// missing one does, so an empty leftover is never taken for a certificate or key.
bool isNonEmptyFile(const fs::path& file) {
    struct stat attributes {};
    return ::stat(file.c_str(), &attributes) == 0 && attributes.st_size > 0;
}

// One half alone is no pair: a certificate beside an empty key answers false, and
// ensureManagedCerts then obtains both anew.
bool haveManagedCerts(const KivControlHelper& helper) {
    return isNonEmptyFile(managedCert(helper)) && isNonEmptyFile(managedKey(helper));
}

// Answers the folder rather than the two files, because copyPair appends the same two names
// itself.
std::optional<fs::path> legacyCertSource(const KivControlHelper& helper) {
    const auto folder = legacyAppDir(helper);
    if (!folder) return std::nullopt;
    const fs::path certs = fs::path(*folder) / "server/certs";
    if (!isNonEmptyFile(certs / certificateName) || !isNonEmptyFile(certs / keyName)) return std::nullopt;
    return certs;
}

// Tries the cheapest source first: the pair already in place, then the legacy server's, then a new
// one. Returning early on an existing pair keeps the certificate the same from call to call, so
// the glasses do not meet a new one each time.
bool ensureManagedCerts(const KivControlHelper& helper) {
    if (haveManagedCerts(helper)) return true;
    try {
        helper.ensurePrivateDirectory(helper.paths().certsDir);
    } catch (const std::exception&) {
        return false;
    }
    // A failed copy is reported and falls through to generation, which writes to the same two
    // paths.
    if (const auto legacy = legacyCertSource(helper)) {
        try {
            copyPair(*legacy, managedCert(helper), managedKey(helper));
            helper.progress("Carried over the existing HTTPS certificate the glasses already trust.");
            return true;
        } catch (const std::exception& error) {
            helper.progress(std::string("Could not carry over the legacy HTTPS certificate (") + error.what() +
                            "); generating a new one.");
        }
    }
    return generateSelfSignedCerts(helper);
}

// Every failure ends in a progress line and false instead of an exception, so the caller can go on
// with HTTP only.
bool generateSelfSignedCerts(const KivControlHelper& helper) {
    const auto openssl = helper.findExecutable("openssl");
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
    CommandResult result;
    try {
        result = helper.execute(*openssl, arguments, options);
    } catch (const std::exception& error) {
        helper.progress(std::string("HTTPS certificate generation failed (") + error.what() + "); HTTP only.");
        return false;
    }
    // A zero exit code is not enough; both files must also be there with content.
    if (result.code != 0 || !haveManagedCerts(helper)) {
        helper.progress("openssl could not generate an HTTPS certificate; HTTP only.");
        return false;
    }
    setPairModes(managedCert(helper), managedKey(helper));
    helper.progress("Generated a self-signed HTTPS certificate for the glasses.");
    return true;
}

// Needs the managed pair to exist already, and answers false without touching the generation when
// it does not. The generation gets copies of its own, so replacing the managed pair later changes
// nothing there until this runs again.
bool provisionCerts(const KivControlHelper& helper, const fs::path& generation) {
    if (!haveManagedCerts(helper)) return false;
    const fs::path target = packageRoot(generation) / "server/certs";
    try {
        fs::create_directories(target);
        copyPair(helper.paths().certsDir, target / certificateName, target / keyName);
    } catch (const std::exception& error) {
        helper.progress(std::string("Could not stage HTTPS certs into the generation (") + error.what() +
                        "); HTTP only.");
        return false;
    }
    return true;
}
