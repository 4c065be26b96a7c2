#pragma once
// What a property list would build, judged from its bytes before libplist sees them: libplist
// builds and frees its node trees recursively, so a document nested a few hundred thousand levels
// deep ends the reading process with a stack overflow, even when the reader would refuse it; and
// it copies an object of the binary form every time the object is referred to, so a few hundred
// bytes of containers that share their children build a tree of trillions of values.

#include <cstdint>
#include <string_view>

// A launch agent nests two containers deep (a dictionary holding arrays and dictionaries); this
// leaves room for any property list this system reads.
inline constexpr int maximumPropertyListDepth = 16;

// The values and dictionary keys of the tree libplist would build, each copy of a shared one
// counted. The launch agents this system writes hold a few dozen, an application's Info.plist a few
// hundred, and a launch agent written by hand with a long environment or argument list stays in
// the thousands; a tree of this many costs libplist a few megabytes and milliseconds to build.
inline constexpr std::uint64_t maximumPropertyListValues = 50'000;

// `unbalanced`: XML whose container tags the measure cannot follow as the parser would (a closer
// with no container open, a tag that never ends, a "<" inside a quoted attribute value).
// `unreadable`: a binary list whose trailer, lengths or references the measure cannot read whole
// (a length written in more than 8 bytes, one running past the objects, a reference to no object).
enum class PropertyListExtent { withinBounds, nestedTooDeeply, tooManyValues, unbalanced, unreadable };

// Whether the XML or binary property list in `bytes` holds arrays, dictionaries or sets nested
// more than `maximumPropertyListDepth` deep (a binary one whose objects refer to one another in a
// cycle is endlessly deep), or would build more than `maximumPropertyListValues` values and keys,
// or is XML whose nesting cannot be told from its tags.
// Linear in the bytes: a binary object is measured once however often it is referred to. Bytes
// that are no property list are within bounds, the parser refuses them itself, but for bytes that
// begin as the binary form: what the measure cannot read is refused, since the parser reads more.
PropertyListExtent measurePropertyList(std::string_view bytes);

// False when a string or key of the XML or binary property list in `bytes` holds a NUL character
// (a NUL byte or "&#0;" in XML), or may hold one (a binary list the measure cannot read whole):
// libplist's own readers abort the process on one, and a NUL would cut a path, argument or
// variable short wherever it is used.
bool propertyListTextsHoldNoNul(std::string_view bytes);
