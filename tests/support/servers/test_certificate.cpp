/*
 * Has the openssl program write a short-lived key and certificate, and turns a failing exit status
 * into an exception.
 */
#include "support/servers/test_certificate.h"

#include <stdexcept>

#include "support/run_program.h"

void makeTestCertificate(const std::filesystem::path& certificate, const std::filesystem::path& key) {
    std::filesystem::create_directories(certificate.parent_path());
    std::filesystem::create_directories(key.parent_path());
    // -nodes leaves the key without a passphrase, so a server can load it unattended; the
    // subjectAltName carries the address that TLS clients compare.
    const auto made = runProgram("/usr/bin/openssl",
                                 {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-keyout", key.string(), "-out", certificate.string(), "-days", "2", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                                 currentProcessEnvironment());
    if (made.exitStatus != 0) throw std::runtime_error("openssl could not make the test certificate: " + made.standardError);
}
