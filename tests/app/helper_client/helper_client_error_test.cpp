// The texts the app shows for each way a helper run fails.
#include <cerrno>
#include <gtest/gtest.h>

#include "helper_client/helper_client_error.h"
#include "support-app/printers.h"

namespace {

// Pairs each kind of HelperClientError with the exact sentence its errorDescription() gives, and
// compares them in one parameterised test. A new kind of error needs a row of its own here, since
// nothing else in the test makes it covered.
struct TextCase {
    const char* name;
    HelperClientError error;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in TextCase's namespace.
// Without it a failing row would be printed as raw bytes, and the rows are otherwise only
// numbered.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class HelperClientErrorTexts : public testing::TestWithParam<TextCase> {};

TEST_P(HelperClientErrorTexts, areTheSentencesShownToTheUser) {
    EXPECT_EQ(GetParam().error.errorDescription(), QString::fromUtf8(GetParam().text));
}

// The rows with empty details fix the edge cases: an invalid response keeps its prefix and
// trailing space, while a failed command adds no words and yields an empty text. The last two rows
// pass an errno value, whose system message must appear in the parentheses: EACCES as "Permission
// denied", EBADF after the name of the call that failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelperClientErrorTexts,
    testing::Values(
        TextCase{"invalidResponse", HelperClientError::invalidResponse("oops"), "The helper returned an invalid response: oops"},
        TextCase{"invalidResponseEmpty", HelperClientError::invalidResponse(""), "The helper returned an invalid response: "},
        TextCase{"commandFailed", HelperClientError::commandFailed("Update the managed server to 6.21.35."),
                 "Update the managed server to 6.21.35."},
        TextCase{"commandFailedEmpty", HelperClientError::commandFailed(""), ""},
        TextCase{"helperMissing", HelperClientError::helperMissing(), "Kiv Control helper is missing from the app bundle."},
        TextCase{"timedOut", HelperClientError::timedOut(), "The Kiv operation took too long."},
        TextCase{"outputLimitExceeded", HelperClientError::outputLimitExceeded(),
                 "The helper response exceeded the supported size. Narrow the request and retry."},
        TextCase{"progressLimitExceeded", HelperClientError::progressLimitExceeded(), "The helper progress output exceeded the supported size."},
        TextCase{"streamDidNotClose", HelperClientError::streamDidNotClose(), "The helper finished without closing its output streams."},
        TextCase{"cancelled", HelperClientError::cancelled(), "The Kiv operation was cancelled."},
        TextCase{"launchFailed", HelperClientError::launchFailed("/opt/kiv/kiv-control-helper", EACCES),
                 "Kiv Control could not start its helper at /opt/kiv/kiv-control-helper (Permission denied). "
                 "Reinstall Kiv Control and retry."},
        TextCase{"systemCallFailed", HelperClientError::systemCallFailed("poll", EBADF),
                 "Kiv Control lost contact with its helper (poll: Bad file descriptor). Retry the operation."}));

}  // namespace
