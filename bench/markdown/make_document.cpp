// Writes the benchmark's 1 MB markdown document: every block kind in a realistic mix, the same on every run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// 1,048,576 bytes. This is a lower bound on the output, as main stops after the whole section that
// reaches it.
constexpr long kDefaultBytes = 1L << 20;

// None of these words holds a markdown character, so the structure comes from the markup written
// around them. Adding, removing or moving a word changes the whole document.
const char *const kWords[] = {
    "meeting", "server", "budget", "review", "release", "design", "speaker", "transcript", "notes",  "action",
    "follow",  "up",     "agreed", "launch", "metrics", "weekly", "the",     "a",          "of",     "and",
    "to",      "with",   "for",    "team",   "glasses", "capture", "voice",  "archive",    "health", "signal",
};
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// A fixed linear congruential generator, so that every run writes the same document.
class Words {
public:
    std::string next()
    {
        // Unsigned arithmetic wraps at 64 bits, which is the generator's modulus.
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so the upper 31 bits choose
        // the word; the remainder keeps the index within 0 to 29.
        return kWords[(state_ >> 33) % kWordCount];
    }

    // The first word is taken before the loop, so a count of 1 or less still gives one word.
    std::string phrase(int count)
    {
        std::string text = next();
        for (int i = 1; i < count; ++i)
            text += " " + next();
        return text;
    }

    // A sentence with the inline markup the views style.
    std::string styledSentence(int index)
    {
        // Consecutive indexes go through the six forms in turn, and 5 falls to the plain sentence.
        switch (index % 6) {
        case 0: return phrase(6) + " *" + phrase(2) + "* " + phrase(5) + ".";
        case 1: return phrase(4) + " **" + phrase(3) + "** and `make " + next() + "` " + phrase(3) + ".";
        case 2: return "See [" + phrase(2) + "](https://example.com/" + next() + "?id=" + std::to_string(index) + ") " + phrase(6) + ".";
        case 3: return phrase(5) + " ~~" + phrase(2) + "~~ " + phrase(4) + " _" + next() + "_.";
        case 4: return phrase(3) + " `[Ann]` said ***" + phrase(2) + "*** " + phrase(5) + ".";
        default: return phrase(9) + ".";
        }
    }

private:
    std::uint64_t state_ = 42;
};

void section(std::string &out, Words &words, int number)
{
    out += "## " + words.phrase(3) + " " + std::to_string(number) + "\n\n";
    // Four lines with single newlines form one paragraph; the blank line after them ends it.
    for (int paragraph = 0; paragraph < 2; ++paragraph) {
        for (int line = 0; line < 4; ++line)
            out += words.styledSentence(number + paragraph + line) + "\n";
        out += "\n";
    }
    out += "- [ ] " + words.phrase(4) + "\n- [x] " + words.styledSentence(number) + "\n  " + words.phrase(6) + "\n";
    out += "- " + words.phrase(3) + "\n  - " + words.phrase(4) + "\n  - " + words.styledSentence(number + 1) + "\n";
    // By CommonMark's four-column tab stops this item nests under the one before it.
    out += "\t- " + words.phrase(2) + " (tab-indented)\n\n";
    // The three spaces match the width of the "2. " marker and keep the second paragraph inside
    // that item. By CommonMark the change to "3)" starts a new list.
    out += "1. " + words.phrase(5) + "\n2. " + words.phrase(4) + "\n\n   " + words.phrase(7) + "\n3) " + words.phrase(3) + "\n\n";
    out += "| Owner | Item | Due | State |\n|---|:---|:-:|---:|\n";
    // The row number supplies single digits of the date, from 2024-01-10 to 2024-05-14, so this
    // form suits at most nine rows.
    for (int row = 0; row < 5; ++row)
        out += "| " + words.next() + " | " + words.phrase(3) + " | 2024-0" + std::to_string(row + 1) + "-1" + std::to_string(row) + " | `" + words.next() + "` |\n";
    out += "\n```cpp\nlet " + words.next() + " = compute(\"" + words.phrase(2) + "\")\n    indented(" + words.next() + ")\n```\n\n";
    out += "> " + words.styledSentence(number + 2) + "\n> " + words.phrase(8) + "\n> > " + words.phrase(4) + "\n\n";
    out += "<details><summary>Transcript " + std::to_string(number) + "</summary>\n\n";
    for (int line = 0; line < 8; ++line)
        out += "[" + std::string(line % 3 == 0 ? "Speaker 1" : line % 3 == 1 ? "Ann" : "Bo") + "]: " + words.styledSentence(number + line) + "\n";
    // The blank line after the closing tag ends the HTML block, so the dashes are read as a rule.
    out += "\n</details>\n\n---\n\n";
}

} // namespace

int main(int argc, char **argv)
{
    const long target = argc > 1 ? std::atol(argv[1]) : kDefaultBytes;
    // Text that is not a number reads as 0 and so ends in the usage message too.
    if (argc > 2 || target <= 0) {
        std::fprintf(stderr, "usage: kiv-markdown-document [BYTES]   (default %ld; writes to standard output)\n", kDefaultBytes);
        return 2;
    }
    Words words;
    std::string out = "# Benchmark document\n\n";
    // The size is tested before each section. The title takes 22 bytes, so a target of 22 or less
    // writes the title alone.
    for (int number = 1; static_cast<long>(out.size()) < target; ++number)
        section(out, words, number);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
