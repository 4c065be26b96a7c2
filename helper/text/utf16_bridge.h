#pragma once
// Inside the text module only: the helper's strings are UTF-8 while ICU works in UTF-16, so every
// call into ICU crosses this bridge, which also repairs ill-formed UTF-8 on the way.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/utf8.h"
#include "platform/icu_library.h"

namespace utf16_bridge {

using utf8::appendUTF8;
using utf8::decodeNext;
using utf8::replacementCharacter;

void appendUTF16(std::u16string& out, char32_t codePoint);

struct UTF16Text {
    std::u16string units;
    // byteOffsets[i] is where unit i begins in the UTF-8 text; one extra entry for the end.
    std::vector<std::size_t> byteOffsets;
};

// Throws HelperError for a text too long for ICU's 32-bit lengths.
UTF16Text toUTF16(std::string_view bytes);
std::string toUTF8(std::u16string_view units);

// ICU's length as a checked 32-bit value.
int32_t icuLength(std::size_t length);

// Throws HelperError naming ICU's error code.
[[noreturn]] void throwIcuFailure(UErrorCode status);

// Runs an ICU function of the shape (dest, capacity, ..., &status) that writes a UTF-16 result,
// growing the buffer once when ICU asks for more room. Throws HelperError when ICU fails.
template <typename Call>
std::u16string icuString(std::size_t expectedLength, Call call) {
    std::u16string result(expectedLength, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = call(result.data(), icuLength(result.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        result.assign(static_cast<std::size_t>(length), u'\0');
        status = U_ZERO_ERROR;
        length = call(result.data(), icuLength(result.size()), &status);
    }
    if (U_FAILURE(status)) throwIcuFailure(status);
    result.resize(static_cast<std::size_t>(length));
    return result;
}

}  // namespace utf16_bridge
