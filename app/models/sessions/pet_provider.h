#pragma once
// The badge of a coding agent: an image of the application's own artwork or a system symbol.

#include <QString>
#include <cstddef>

namespace PetProvider {

struct Mark {
    enum class Kind { asset, symbol };
    Kind kind = Kind::asset;
    QString name;

    static Mark asset(QString name) { return {Kind::asset, std::move(name)}; }
    static Mark symbol(QString name) { return {Kind::symbol, std::move(name)}; }
    friend bool operator==(const Mark&, const Mark&) = default;
};

size_t qHash(const Mark& mark, size_t seed = 0);

// The provider text trimmed and lower-cased: codex and cursor have their own marks, local models
// a processor symbol, everything else Claude's.
Mark mark(const QString& provider);

}  // namespace PetProvider
