/*
 * GoogleTest finds these PrintTo overloads by argument-dependent lookup when an assertion fails,
 * so they stand in the global namespace, beside the types they print.
 */
#pragma once
// Readable failure messages for the Qt and app types that tests compare.

#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>

#include "helper_client/helper_client_error.h"

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Entries are joined without quotes of their own: a and b print as [a, b].
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

inline void PrintTo(const HelperClientError& error, std::ostream* out) {
    *out << "HelperClientError(" << static_cast<int>(error.kind()) << ", \"" << error.errorDescription().toStdString()
         << "\")";
}
