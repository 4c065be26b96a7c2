#pragma once
// The bounds on what one helper run may produce, so that a faulty helper can never exhaust the
// app's memory.

#include <QtGlobal>

namespace helper_limits {

// Standard output of one run: the default size limit of a reply.
inline constexpr qint64 maximumOutputBytes = 67'108'864;
// Standard error of one run, counted but not kept.
inline constexpr qint64 maximumProgressBytes = 8'388'608;
// Standard error still waiting for its line end.
inline constexpr qsizetype maximumProgressLineBytes = 262'144;

}  // namespace helper_limits
