#pragma once
// Opening a Codex session as its thread in the Codex application: through the thread's deep link
// when it is usable, else by starting the application with a notice that the thread could not be
// shown. No accessibility trust and no process id are needed.

#include <QString>
#include <QUrl>
#include <optional>

class DesktopOpener;

namespace codex_thread_jump {

inline constexpr int minimumThreadIDLength = 8;

// The thread a "codex" link names: the last path piece under the host "threads", else under a
// first path piece "threads"; at least 8 characters of hexadecimal digits and "-".
std::optional<QString> codexThreadID(const QUrl& link);

// Opens the link unchanged when it is a usable thread link, else starts `appProgram`. Gives the
// notice for the pet: none when the thread opened.
std::optional<QString> revealCodexThread(DesktopOpener& opener, const std::optional<QString>& deepLink,
                                         const std::optional<QString>& appProgram);

}  // namespace codex_thread_jump
