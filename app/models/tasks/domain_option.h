#pragma once
// One task domain as the app offers it (personal, business, a client's name): the name the server
// files tasks and meetings under, its display label and its short form; and the rules that make a
// label and a short form from a bare name.

#include <QList>
#include <QString>
#include <optional>

#include "models/json/json_value.h"

struct DomainOption {
    QString name;
    QString label;
    QString abbr;

    // An option only for an object with a non-empty string "name"; the label defaults to the name,
    // the short form to the name's first two characters upper-cased.
    static std::optional<DomainOption> decode(const JSONValue& value);
    // The options among the array's elements, in order; anything but an array gives none.
    static QList<DomainOption> decodeList(const JSONValue& value);
    // An option for a name that came with nothing else: its label and short form derived from it.
    static DomainOption derived(const QString& name);

    // "side-project" reads "Side Project": pieces split at "_" and "-", an all-lower-case piece
    // capitalised, the others kept, joined with spaces; a name of separators only stays as it is.
    static QString humanLabel(const QString& name);
    // "side-project" gives "SP": the first character of the first two pieces, upper-cased; a name
    // of separators only gives its first two characters upper-cased.
    static QString derivedAbbr(const QString& name);

    bool operator==(const DomainOption&) const = default;
};
