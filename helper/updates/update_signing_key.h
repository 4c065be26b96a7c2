#pragma once
// The one public key an application update must be signed with, and the test key that replaces
// it under an honoured test home. How a release is signed: docs/architecture.md and
// scripts/sign-app-update.

#include <string>

#include "frame/environment.h"

namespace update_signing {

// The release key: the raw 32-byte Ed25519 public key in standard base64. Its private half never
// enters the repository.
inline constexpr const char* releasePublicKeyBase64 = "1xiTvNMZQOTmSbiB2vxw3iZK8KV32ZLVx6XPaaC8LKg=";

// Names, in the same base64 form, the key the tests sign with. Read only under an honoured test
// home, so a stray variable in a user's environment cannot make the helper trust another signer.
inline constexpr const char* testPublicKeyVariable = "KIV_CONTROL_TEST_UPDATE_SIGNING_KEY";

}  // namespace update_signing

// The raw public key updates are checked against: the test key when it is honoured and readable,
// the release key otherwise.
std::string trustedUpdateSigningKey(const Environment& environment);
