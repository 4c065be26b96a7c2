// The coding agents' badges.
#include "models/sessions/pet_provider.h"

#include <QHash>

namespace PetProvider {

// Covers the same two members that operator== compares, so equal marks get equal hashes under one
// seed.
size_t qHash(const Mark& mark, size_t seed) {
    return qHashMulti(seed, static_cast<int>(mark.kind), mark.name);
}

Mark mark(const QString& provider) {
    // " Codex " becomes "codex" here, so the comparisons below need only lower-case names; an
    // empty text falls through to the last return.
    const QString key = provider.trimmed().toLower();
    if (key == QLatin1String("codex")) return Mark::asset(QStringLiteral("mark-codex"));
    if (key == QLatin1String("cursor")) return Mark::asset(QStringLiteral("mark-cursor"));
    if (key == QLatin1String("local") || key == QLatin1String("ollama")) return Mark::symbol(QStringLiteral("cpu"));
    return Mark::asset(QStringLiteral("mark-claude"));
}

}  // namespace PetProvider
