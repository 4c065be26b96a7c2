#pragma once
// The separator and ellipsis that every status and progress text of the app is built with.

#include <QString>

namespace status_texts {

// A blank, the middle dot U+00B7 and a blank.
inline const QString separator = QStringLiteral(" \u00B7 ");
// The single horizontal ellipsis character U+2026 that ends an unfinished action.
inline const QString ellipsis = QStringLiteral("\u2026");

}  // namespace status_texts
