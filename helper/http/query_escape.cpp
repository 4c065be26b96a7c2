/*
 * Leaves the escaping to percentEncoded and only names what survives it, so a slash inside a value
 * becomes %2F.
 */
#include "http/query_escape.h"

#include "text/percent_encoding.h"

std::string queryEscape(std::string_view text) {
    return percentEncoded(text, {.punctuation = "-_.~", .alphanumericsOfAnyScript = true});
}
