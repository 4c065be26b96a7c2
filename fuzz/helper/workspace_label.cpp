// The workspace label of a session row, from a project folder's path or the agent's encoded folder
// name: a piece of the text it was given (or the work repository's own name), redacted and cut as
// a row's workspace is, so within a row's bytes, and always UTF-8.

#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "sessions/commands/peer_rows.h"
#include "sessions/discovery/redaction.h"
#include "sessions/discovery/session_limits.h"
#include "text/unicode_text.h"

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Every stretch of the label between redaction marks (a cut's ellipsis taken off its end) is a
// piece of the text.
bool isRedactedPieceOf(std::string_view label, std::string_view bytes) {
    if (label.ends_with(kEllipsis)) label.remove_suffix(kEllipsis.size());
    while (!label.empty()) {
        const std::size_t mark = label.find(redactionMark);
        if (bytes.find(label.substr(0, mark)) == std::string_view::npos) return false;
        if (mark == std::string_view::npos) return true;
        label.remove_prefix(mark + redactionMark.size());
    }
    return true;
}

}  // namespace

KIV_FUZZ_TARGET(workspace_label) {
    const std::string label = workspaceLabel(bytes);
    KIV_FUZZ_PROMISE(label.size() <= unicode_text::bytesForCharacters(titleRecordMaxChars));
    KIV_FUZZ_PROMISE(unicode_text::isValidUTF8(label));
    // A text not UTF-8 is read with its ill-formed sequences as U+FFFD, which it does not hold.
    if (unicode_text::isValidUTF8(bytes)) KIV_FUZZ_PROMISE(label == kWorkRepositoryName || isRedactedPieceOf(label, bytes));
}
