// The workspace label of a session row, from a project folder's path or the agent's encoded folder
// name: a piece of the text it was given (or the work repository's own name), and UTF-8
// when the text was.

#include <string>

#include "fuzz_target.h"
#include "sessions/commands/peer_rows.h"
#include "text/unicode_text.h"

KIV_FUZZ_TARGET(workspace_label) {
    const std::string label = workspaceLabel(bytes);
    KIV_FUZZ_PROMISE(label == kWorkRepositoryName || bytes.find(label) != std::string_view::npos);
    if (unicode_text::isValidUTF8(bytes)) KIV_FUZZ_PROMISE(unicode_text::isValidUTF8(label));
}
