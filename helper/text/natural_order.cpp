// A small natural-order comparison for version-named folders and similar lists shown or tried in
// an order that people expect.

#include "text/natural_order.h"

#include "text/unicode_text.h"

namespace {

using unicode_text::isASCIIDigit;

char foldCase(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

int sign(int value) { return (value > 0) - (value < 0); }

std::string_view digitRun(std::string_view text, size_t start) {
    size_t end = start;
    while (end < text.size() && isASCIIDigit(text[end])) ++end;
    return text.substr(start, end - start);
}

// Compares two digit runs by value, however many digits they have.
int compareNumbers(std::string_view left, std::string_view right) {
    auto withoutLeadingZeros = [](std::string_view digits) {
        size_t first = digits.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : digits.substr(first);
    };
    std::string_view a = withoutLeadingZeros(left);
    std::string_view b = withoutLeadingZeros(right);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return sign(a.compare(b));
}

}  // namespace

int compareNaturally(std::string_view left, std::string_view right) {
    size_t i = 0;
    size_t j = 0;
    while (i < left.size() && j < right.size()) {
        if (isASCIIDigit(left[i]) && isASCIIDigit(right[j])) {
            std::string_view a = digitRun(left, i);
            std::string_view b = digitRun(right, j);
            if (int order = compareNumbers(a, b)) return order;
            i += a.size();
            j += b.size();
            continue;
        }
        auto a = static_cast<unsigned char>(foldCase(left[i]));
        auto b = static_cast<unsigned char>(foldCase(right[j]));
        if (a != b) return a < b ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < left.size() || j < right.size()) return i < left.size() ? 1 : -1;
    // Equal but for case or leading zeros: still a fixed order, so sorting is deterministic.
    return sign(left.compare(right));
}
