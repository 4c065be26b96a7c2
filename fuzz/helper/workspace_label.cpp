// The workspace label of a session row, from a project folder's path or the agent's encoded folder
// name: a piece of the text it was given (or the work repository's own name), redacted and cut as
// a row's workspace is, so within a row's bytes, and always UTF-8. A tool's project folder of any
// name, read back by what the disk holds (its root's folders and those below), is bound the same,
// lists no more folders than one search's bounds allow, however many homes the name could begin
// with, and neither label holds a credential in the form a tool's encoding of a path gives it.

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "sessions/rows/row_labels.h"
#include "sessions/rows/session_limits.h"
#include "text/redaction.h"
#include "text/unicode_text.h"

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// The stretch without the start of a redaction mark that a cut ends it with.
std::string_view withoutCutMark(std::string_view stretch) {
    for (std::size_t length = std::min(stretch.size(), redactionMark.size() - 1); length > 0; --length) {
        if (stretch.ends_with(redactionMark.substr(0, length))) return stretch.substr(0, stretch.size() - length);
    }
    return stretch;
}

// Every stretch of the label between redaction marks is a piece of the text, the last once a
// cut's ellipsis, and the start of a mark the cut went through, are taken off it.
bool isRedactedPieceOf(std::string_view label, std::string_view bytes) {
    const bool cut = label.ends_with(kEllipsis);
    if (cut) label.remove_suffix(kEllipsis.size());
    for (;;) {
        const std::size_t mark = label.find(redactionMark);
        std::string_view stretch = label.substr(0, mark);
        if (mark == std::string_view::npos && cut && bytes.find(stretch) == std::string_view::npos) {
            stretch = withoutCutMark(stretch);
        }
        if (bytes.find(stretch) == std::string_view::npos) return false;
        if (mark == std::string_view::npos) return true;
        label.remove_prefix(mark + redactionMark.size());
    }
}

}  // namespace

KIV_FUZZ_TARGET(workspace_label) {
    const std::string label = workspaceLabel(bytes);
    KIV_FUZZ_PROMISE(label.size() <= unicode_text::bytesForCharacters(titleRecordMaxChars));
    KIV_FUZZ_PROMISE(unicode_text::isValidUTF8(label));
    // A text not UTF-8 is read with its ill-formed sequences as U+FFFD, which it does not hold.
    if (unicode_text::isValidUTF8(bytes)) KIV_FUZZ_PROMISE(label == kWorkRepositoryName || isRedactedPieceOf(label, bytes));
    // A text with no folder separator is no path: it is read as an encoded name.
    if (bytes.find_first_of("/\\") == std::string_view::npos) KIV_FUZZ_PROMISE(redactEncodedSecrets(label) == label);

    const std::string folderName = "-" + std::string(bytes.substr(0, bytes.find('/')));
    FolderSearch search;
    const std::string projectLabel =
        projectFolderLabel(std::filesystem::path("/home/fuzz/.claude/projects") / folderName, search);
    KIV_FUZZ_PROMISE(projectLabel.size() <= unicode_text::bytesForCharacters(titleRecordMaxChars));
    KIV_FUZZ_PROMISE(unicode_text::isValidUTF8(projectLabel));
    KIV_FUZZ_PROMISE(search.listingsRead() <= search.bounds().listings);
    KIV_FUZZ_PROMISE(redactEncodedSecrets(projectLabel) == projectLabel);
}
