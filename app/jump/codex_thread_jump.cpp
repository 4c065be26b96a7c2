#include "jump/codex_thread_jump.h"

#include <QStringList>

#include "platform/desktop/desktop_opener.h"

namespace codex_thread_jump {

namespace {

bool isCodexThreadIDCharacter(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F') || c == u'-';
}

std::optional<QUrl> usableCodexThreadLink(const std::optional<QString>& deepLink) {
    if (!deepLink) return std::nullopt;
    const QUrl link(deepLink->trimmed(), QUrl::StrictMode);
    if (!link.isValid() || link.scheme().toLower() != QStringLiteral("codex")) return std::nullopt;
    if (!codexThreadID(link)) return std::nullopt;
    return link;
}

}  // namespace

std::optional<QString> codexThreadID(const QUrl& link) {
    QStringList pieces = link.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    QString candidate;
    if (link.host().toLower() == QStringLiteral("threads")) {
        candidate = pieces.isEmpty() ? QString() : pieces.last();
    } else if (!pieces.isEmpty() && pieces.first().toLower() == QStringLiteral("threads")) {
        pieces.removeFirst();
        candidate = pieces.isEmpty() ? QString() : pieces.last();
    } else {
        return std::nullopt;
    }
    candidate = candidate.trimmed();
    if (candidate.size() < minimumThreadIDLength) return std::nullopt;
    if (!std::all_of(candidate.cbegin(), candidate.cend(), isCodexThreadIDCharacter)) return std::nullopt;
    return candidate;
}

std::optional<QString> revealCodexThread(DesktopOpener& opener, const std::optional<QString>& deepLink,
                                         const std::optional<QString>& appProgram) {
    if (const std::optional<QUrl> link = usableCodexThreadLink(deepLink); link && opener.openUrl(*link))
        return std::nullopt;
    if (appProgram && !appProgram->isEmpty()) {
        // Whether the start itself succeeds, the thread was not shown: the notice says so either way.
        opener.launchProgram(*appProgram, {});
        return QStringLiteral("Opened Codex. Could not open that thread.");
    }
    return QStringLiteral("Could not open that Codex thread.");
}

}  // namespace codex_thread_jump
