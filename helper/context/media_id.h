#pragma once
// An attachment id as the glasses conversation names it: the one form that the message feed lets
// through and that the media fetch accepts, so an id that reaches the feed can be fetched.

#include <string_view>

// "m_" and 24 lower-case hexadecimal digits, 26 characters in all. Its form needs no escaping in
// a route path.
bool validMediaID(std::string_view id);
