// The pairing-token reader on the test home's own server configuration file: tokens carried over
// from older installations stay valid from 16 characters on, a shorter one is refused with the
// minimum and the new token's form, a missing file is refused; and the doctor's e-mail redaction.

#include <filesystem>
#include <string>

#include "frame/kiv_control_helper.h"
#include "files/durable_write.h"
#include "pairing/pairing_token.h"
#include "selftest/run/self_test_checks.h"
#include "selftest/run/self_test_run.h"
#include "status/agent_readiness.h"
#include "text/unicode_text.h"

namespace {

// Each call replaces the whole file, so a case sees its own token and nothing from the case
// before.
void writePairingTokenLine(const KivControlHelper& helper, const std::string& token) {
    SelfTestRun::makeDir(helper.paths().envURL().parent_path());
    // Mode 0600 limits the file to its owner, as it holds a credential.
    atomicWriteData("KIV_API_TOKEN=" + token + "\n", helper.paths().envURL(), 0600);
}

}  // namespace

// The token cases share one configuration file and run in sequence: each writes its token before
// reading, and the last removes the file.
void pairingTokenAndEmailRedactionChecks(SelfTestRun& run) {
    const KivControlHelper& helper = run.helper();
    {
        const std::string message = "migrated 18-character pairing token remains valid";
        // Ten digits and eight letters make 18 characters, above the minimum of 16 but far from
        // the new form of 64 hexadecimal digits.
        const std::string migrated = "4821730956kqzvmrtw";
        writePairingTokenLine(helper, migrated);
        const std::string token = readToken(helper);
        run.expect([&] { return token == migrated; }, message);
    }
    {
        const std::string message = "15-character token returns actionable migration guidance";
        writePairingTokenLine(helper, "738105296418253");
        // Stays false when the token is accepted, since there is then no refusal text to search.
        // Both phrases are needed for the check to pass.
        bool guided = false;
        if (const auto refusal = errorTextOf([&] { return readToken(helper); }))
            guided = refusal->find("at least 16") != std::string::npos &&
                     refusal->find("64 hexadecimal") != std::string::npos;
        run.expect([&] { return guided; }, message);
    }
    {
        const std::string message = "16-character pairing token boundary remains valid";
        // Sixteen characters is the shortest accepted length; together with the 15-character case
        // it pins the limit from both sides.
        const std::string boundary = "5093817264019382";
        writePairingTokenLine(helper, boundary);
        const std::string token = readToken(helper);
        run.expect([&] { return token == boundary; }, message);
    }
    {
        const std::string message = "recent-messages fail-closed when token missing";
        // The file is not restored, so later code that needs a token has to write one.
        std::filesystem::remove(helper.paths().envURL());
        bool refused = false;
        if (const auto refusal = errorTextOf([&] { return readToken(helper); })) {
            // Folding the case first lets the lower-case phrases match whatever capitals the
            // message uses. One of the three is enough.
            const std::string folded = unicode_text::lowercased(*refusal);
            for (const char* phrase : {"pairing token", "unauthorized", "no pairing"})
                refused = refused || folded.find(phrase) != std::string::npos;
        }
        run.expect([&] { return refused; }, message);
    }
    {
        const std::string message = "doctor email redaction";
        // The address has a dot and a digit before the at sign, and both must go with it while the
        // words around it stay.
        run.expect([&] { return stripEmails("user alex.ray1@example.com ok") == "user <redacted-email> ok"; }, message);
    }
}
