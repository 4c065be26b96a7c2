#pragma once
// The one percent-encoder of the helper: every text placed in a route path or a query passes here,
// each caller naming which characters stay as they are.

#include <string>
#include <string_view>

// What stays unescaped besides the ASCII letters and digits.
struct PercentEncodingKeeps {
    // ASCII punctuation kept as it is, such as "-_.~".
    std::string_view punctuation;
    // Letters, marks and numbers of any script kept too (else only ASCII ones are).
    bool alphanumericsOfAnyScript = false;
};

// Writes every character that is not kept as its UTF-8 bytes, "%" and two upper-case hexadecimal
// digits each. An ill-formed byte sequence is read as U+FFFD and escaped like any character, so a
// stray byte can never carry a raw "&", "?" or "/" into a route.
std::string percentEncoded(std::string_view text, const PercentEncodingKeeps& keeps);
