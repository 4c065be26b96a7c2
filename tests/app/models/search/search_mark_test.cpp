// Finding a search text in message text: full lower-casing, composed and decomposed accents, no
// overlaps, the two-character minimum, and positions that stay on the shown text's characters.
#include <gtest/gtest.h>

#include "models/search/search_mark.h"
#include "support-app/printers.h"

// Checks where a query is found in a shown text, whether a list of texts matches it, and when a
// query is long enough to search for. Ranges are half open and count UTF-16 units of the shown
// text, not of its lower-cased form. The printer stands outside the unnamed namespace because
// GoogleTest looks it up by the namespace of the printed type.
inline void PrintTo(const SearchMarkRange& range, std::ostream* out) {
    *out << '[' << range.start << ", " << range.end << ')';
}

namespace {

struct SearchMarkCase {
    QString text;
    QString query;
    QList<SearchMarkRange> ranges;
    const char* why;
};

TEST(SearchMark, rangesInTheShownText) {
    // Five units for four visible letters: the accent is a unit of its own, so a hit on the whole
    // word must end at 5.
    const QString decomposedCafe = QStringLiteral("cafe\u0301");
    const QList<SearchMarkCase> cases{
        {QStringLiteral("aaaa"), QStringLiteral("aa"), {{0, 2}, {2, 4}}, "four letters hold two"},
        {QStringLiteral("aaa"), QStringLiteral("aa"), {{0, 2}}, "three letters hold one"},
        {QStringLiteral("Word word"), QStringLiteral(" WORD "), {{0, 4}, {5, 9}}, "case and spaces ignored"},
        {QStringLiteral("Word word"), QStringLiteral("w"), {}, "one letter is too short"},
        {decomposedCafe, QStringLiteral("caf\u00E9"), {{0, 5}}, "precomposed finds decomposed"},
        {QStringLiteral("caf\u00E9!"), QStringLiteral("CAFE\u0301"), {{0, 4}}, "decomposed finds precomposed"},
        {QStringLiteral("cafe"), QStringLiteral("caf\u00E9"), {}, "an accent never finds the plain letter"},
        {decomposedCafe, QStringLiteral("cafe"), {}, "the plain letter never finds an accented one"},
        {QStringLiteral("\u0130stanbul"), QStringLiteral("stan"), {{1, 5}}, "after a dotted capital I"},
        {QStringLiteral("x\u0130y"), QStringLiteral("\u0130y"), {{1, 3}}, "the dotted capital I itself"},
        {QStringLiteral("x\u0130y"), QStringLiteral("\u0307y"), {}, "half of a lower-cased letter is skipped"},
    };
    for (const SearchMarkCase& c : cases) EXPECT_EQ(SearchMark::ranges(c.text, c.query), c.ranges) << c.why;
}

// A query below the minimum counts as no filter, so it matches even an empty list. "ab" is a real
// query and finds nothing there.
TEST(SearchMark, aShortQueryFiltersNothingOut) {
    EXPECT_TRUE(SearchMark::matches(QStringLiteral("a"), {}));
    EXPECT_TRUE(SearchMark::matches(QStringLiteral("   "), {QStringLiteral("x")}));
    EXPECT_FALSE(SearchMark::matches(QStringLiteral("ab"), {}));
}

TEST(SearchMark, matchesAnyTextByTheSameRules) {
    EXPECT_TRUE(SearchMark::matches(QStringLiteral("CAF\u00C9"), {QStringLiteral("no"), QStringLiteral("my cafe\u0301")}));
    EXPECT_FALSE(SearchMark::matches(QStringLiteral("caf\u00E9"), {QStringLiteral("cafe"), QStringLiteral("caff")}));
}

// An "e" with its accent is two units and the thumb with a skin tone four, but each is one
// character and so too short.
TEST(SearchMark, lengthCountsUserPerceivedCharacters) {
    EXPECT_FALSE(SearchMark::isSearchable(QStringLiteral("e\u0301")));
    EXPECT_FALSE(SearchMark::isSearchable(QStringLiteral(" \U0001F44D\U0001F3FD ")));
    EXPECT_TRUE(SearchMark::isSearchable(QStringLiteral("e\u0301e")));
}

}  // namespace
