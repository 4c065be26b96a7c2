#pragma once
// What one row of the pet's lists shows and offers: here, the provider's colour, which the message
// card's header shares with the rows.

#include <QColor>
#include <QString>

namespace PetRowRules {

// Exact provider text: Codex teal, Cursor violet, everything else Claude's orange.
QColor providerTint(const QString& provider);

}  // namespace PetRowRules
