// Binds the few libcrypto functions the helper uses, once, on first use.

#include "platform/crypto_library.h"

#include <cstdint>
#include <limits>
#include <mutex>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include "frame/helper_error.h"
#include "platform/dynamic_library.h"

namespace {

// The single list behind both the table's members and their binding: a function added here is
// declared and looked up together. Each entry is also a requirement, since one name that cannot be
// bound makes the whole library count as unavailable.
#define KIV_CRYPTO_FUNCTIONS(X) \
    X(EVP_sha256)               \
    X(EVP_sha512)               \
    X(EVP_MD_CTX_new)           \
    X(EVP_MD_CTX_free)          \
    X(EVP_DigestInit_ex)        \
    X(EVP_DigestUpdate)         \
    X(EVP_DigestFinal_ex)       \
    X(EVP_PKEY_new_raw_public_key) \
    X(EVP_PKEY_free)            \
    X(EVP_DigestVerifyInit)     \
    X(EVP_DigestVerify)         \
    X(BIO_new_mem_buf)          \
    X(BIO_free)                 \
    X(PEM_read_bio_X509)        \
    X(PEM_read_bio_PrivateKey)  \
    X(X509_free)                \
    X(X509_check_private_key)   \

struct CryptoFunctions {
// decltype takes each pointer's type from the OpenSSL headers without evaluating the name, so the
// table matches the real signatures and creates no link-time dependency on libcrypto.
#define KIV_CRYPTO_MEMBER(name) decltype(&::name) name = nullptr;
    KIV_CRYPTO_FUNCTIONS(KIV_CRYPTO_MEMBER)
#undef KIV_CRYPTO_MEMBER
};

struct LoadedCrypto {
    DynamicLibrary library{"libcrypto.so.3", "libcrypto.3.dylib"};
    CryptoFunctions functions;
    bool ready = false;

    LoadedCrypto() {
        bool bound = library.loaded();
// After the first failure the && skips the remaining lookups and leaves those pointers null. That
// is harmless because ready stays false and cryptoFunctions then withholds the table.
#define KIV_CRYPTO_BIND(name) bound = bound && library.bind(functions.name, #name);
        KIV_CRYPTO_FUNCTIONS(KIV_CRYPTO_BIND)
#undef KIV_CRYPTO_BIND
        ready = bound;
    }
};

// Nothing when libcrypto or one of its functions cannot be found.
const CryptoFunctions* cryptoFunctions() {
    // Threads that arrive during the first load wait for it. A load that ends with ready false is
    // remembered too, so later calls answer nullptr without trying again.
    static std::once_flag once;
    static const LoadedCrypto* loaded = nullptr;
    // Never freed: the library stays open for the life of the process, like a linked library.
    std::call_once(once, [] { loaded = new LoadedCrypto(); });
    return loaded->ready ? &loaded->functions : nullptr;
}

// For the entry points that cannot work without the library: it turns the nullptr of
// cryptoFunctions into an error the user can act on.
const CryptoFunctions& requiredCryptoFunctions() {
    const CryptoFunctions* crypto = cryptoFunctions();
    if (!crypto) {
        throw HelperError("OpenSSL's libcrypto could not be loaded. Install the OpenSSL 3 library (libssl3) and try again.");
    }
    return *crypto;
}

[[noreturn]] void throwDigestFailure() {
    throw HelperError("OpenSSL's libcrypto could not compute a digest.");
}

}  // namespace

// A constructor that throws gets no destructor call, so a context that fails to initialise is
// freed here by hand. context_ is set last and therefore only ever holds an initialised context.
MessageDigest::MessageDigest(DigestAlgorithm algorithm) {
    const CryptoFunctions& crypto = requiredCryptoFunctions();
    EVP_MD_CTX* context = crypto.EVP_MD_CTX_new();
    if (!context) throwDigestFailure();
    const EVP_MD* method = algorithm == DigestAlgorithm::sha256 ? crypto.EVP_sha256() : crypto.EVP_sha512();
    if (crypto.EVP_DigestInit_ex(context, method, nullptr) != 1) {
        crypto.EVP_MD_CTX_free(context);
        throwDigestFailure();
    }
    context_ = context;
}

MessageDigest::~MessageDigest() {
    // A context exists only when the constructor found the library.
    if (context_) cryptoFunctions()->EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(context_));
}

// The table needs no null check here or in finish: the constructor has already obtained it, and a
// loaded library is never released.
void MessageDigest::update(const void* bytes, std::size_t count) {
    if (cryptoFunctions()->EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(context_), bytes, count) != 1) {
        throwDigestFailure();
    }
}

std::string MessageDigest::finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (cryptoFunctions()->EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(context_), digest, &length) != 1) {
        throwDigestFailure();
    }
    // Built with the explicit length because raw digest bytes may include zeros, which would end a
    // C string early. The buffer has room for the largest digest; length is 32 for SHA-256.
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string digestOf(DigestAlgorithm algorithm, std::string_view bytes) {
    MessageDigest digest(algorithm);
    digest.update(bytes);
    return digest.finish();
}

bool ed25519SignatureHolds(std::string_view publicKey, std::string_view message, std::string_view signature) {
    // Sizes are compared before the library is requested, so a key of 31 bytes answers false even
    // where libcrypto cannot be loaded.
    if (publicKey.size() != ed25519PublicKeyBytes || signature.size() != ed25519SignatureBytes) return false;
    const CryptoFunctions& crypto = requiredCryptoFunctions();
    EVP_PKEY* key = crypto.EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.data()), publicKey.size());
    if (!key) return false;
    // A failed allocation is not an early return: the null context makes holds false, and the key
    // is still freed below.
    EVP_MD_CTX* context = crypto.EVP_MD_CTX_new();
    // Ed25519 signs the message itself, so no digest is named.
    const bool holds = context && crypto.EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1 &&
                       crypto.EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()),
                                               signature.size(),
                                               reinterpret_cast<const unsigned char*>(message.data()),
                                               message.size()) == 1;
    if (context) crypto.EVP_MD_CTX_free(context);
    crypto.EVP_PKEY_free(key);
    return holds;
}

namespace {

// Refuses every pass phrase, so that an encrypted key reads as no key instead of libcrypto's
// default asking on the terminal.
int refusePassPhrase(char*, int, int, void*) { return 0; }

}  // namespace

bool certificateMatchesKey(std::string_view certificatePEM, std::string_view keyPEM) {
    const CryptoFunctions& crypto = requiredCryptoFunctions();
    // A memory BIO takes an int length; no certificate or key comes near it.
    constexpr std::size_t largestText = std::numeric_limits<int>::max();
    // Keeps the two casts to int below from overflowing.
    if (certificatePEM.size() > largestText || keyPEM.size() > largestText) return false;
    // A memory BIO reads the caller's bytes in place without copying them. Both views stay valid
    // for the whole call, and the BIOs are freed before it returns.
    BIO* certificateText = crypto.BIO_new_mem_buf(certificatePEM.data(), static_cast<int>(certificatePEM.size()));
    BIO* keyText = crypto.BIO_new_mem_buf(keyPEM.data(), static_cast<int>(keyPEM.size()));
    X509* certificate = certificateText ? crypto.PEM_read_bio_X509(certificateText, nullptr, refusePassPhrase, nullptr)
                                        : nullptr;
    EVP_PKEY* key = keyText ? crypto.PEM_read_bio_PrivateKey(keyText, nullptr, refusePassPhrase, nullptr) : nullptr;
    // Compares the public half of the key with the one in the certificate. A text that could not
    // be parsed left a null pointer, which ends the test as false before libcrypto is called.
    const bool matches = certificate && key && crypto.X509_check_private_key(certificate, key) == 1;
    // Every path after the BIOs are created runs through these releases, with each pointer tested
    // because any step may have failed. A new early return above would leak whatever had been
    // created by then.
    if (key) crypto.EVP_PKEY_free(key);
    if (certificate) crypto.X509_free(certificate);
    if (keyText) crypto.BIO_free(keyText);
    if (certificateText) crypto.BIO_free(certificateText);
    return matches;
}
