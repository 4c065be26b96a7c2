#pragma once
// How deeply a property list nests, judged from its bytes before libplist sees them: libplist
// builds and frees its node trees recursively, so a document nested a few hundred thousand levels
// deep ends the reading process with a stack overflow, even when the reader would refuse it.

#include <string_view>

// A launch agent nests two containers deep (a dictionary holding arrays and dictionaries); this
// leaves room for any property list this system reads.
inline constexpr int maximumPropertyListDepth = 16;

// False when the XML or binary property list in `bytes` holds arrays, dictionaries or sets nested
// more than `maximumPropertyListDepth` deep, or when a binary one's objects refer to one another in
// a cycle. Bytes that are no property list pass: the parser refuses them itself.
bool propertyListDepthWithinBound(std::string_view bytes);

// False when a string or key of the XML or binary property list in `bytes` holds a NUL character
// (a NUL byte or "&#0;" in XML): libplist's own readers abort the process on one, and a NUL would
// cut a path, argument or variable short wherever it is used.
bool propertyListTextsHoldNoNul(std::string_view bytes);
