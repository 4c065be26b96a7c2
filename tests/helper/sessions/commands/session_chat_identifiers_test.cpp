// Reading the chat commands' identifying options and their prompt: trimmed and lower-cased ids,
// handles that keep their case and must match their shape, the epoch as a whole number, the
// prompt's limits in user-perceived characters, and the fork reference the server computes alike.

#include <gtest/gtest.h>

#include "sessions/commands/chat/session_chat_identifiers.h"
#include "sessions/commands/chat/session_chat_prompt.h"
#include "sessions/commands/chat/session_chat_send_command.h"
#include "support/helper_error_text.h"

namespace {

// The id holds letters in lower case, so comparing against it shows folding: the first row passes
// the same id in capitals with spaces around it and must come back equal to this string.
const std::string kIdsThread = "aaaaaaaa-aaaa-aaaa-aaaa-000000000001";

// The error field decides how much of a row is checked: when it is not empty, provider and
// threadId are left unread and stay "" in the table.
struct IdsCase {
    Arguments args;
    std::string error;  // "" when accepted
    std::string provider;
    std::string threadId;
};

// The provider is checked before the thread id, so an empty argument list names --provider alone.
// In the row "--provider", "--thread-id", id, the token after --provider starts with "--" and is
// read as the next flag, which leaves the provider missing even though the id is there. Blank
// values count as missing, and a flag at the end of the list has no value.
TEST(SessionChatIdentifiers, ProviderAndThreadIdAreTrimmedLowerCasedAndRequiredInOrder) {
    const std::vector<IdsCase> cases{
        {{"--provider", " Codex\n", "--thread-id", "  AAAAAAAA-AAAA-AAAA-AAAA-000000000001 "}, "", "codex", kIdsThread},
        {{"--thread-id", kIdsThread, "--provider", "claude"}, "", "claude", kIdsThread},
        {{}, "--provider is required", "", ""},
        {{"--thread-id", kIdsThread}, "--provider is required", "", ""},
        {{"--provider", "  ", "--thread-id", kIdsThread}, "--provider is required", "", ""},
        {{"--provider", "claude"}, "--thread-id is required", "", ""},
        {{"--provider", "claude", "--thread-id"}, "--thread-id is required", "", ""},
        {{"--provider", "--thread-id", kIdsThread}, "--provider is required", "", ""},
        {{"--provider", "ollama", "--thread-id", kIdsThread}, "Continue is not available for ollama sessions.", "", ""},
        {{"--provider", "claude", "--thread-id", "aaaaaaaa"}, "That session id is not something KIV can continue.", "",
         ""},
    };
    for (const IdsCase& ids : cases) {
        // Declared outside the lambda so that the result outlives the call and can be compared
        // once the error text has been checked.
        SessionChatIds read;
        EXPECT_EQ(helperErrorOf([&] { read = sessionChatIds(CommandArguments(ids.args)); }), ids.error)
            << testing::PrintToString(ids.args);
        // After a refusal nothing was assigned to read, so there are no ids to compare.
        if (!ids.error.empty()) continue;
        EXPECT_EQ(read.provider, ids.provider);
        EXPECT_EQ(read.threadId, ids.threadId);
    }
}

// An empty string and an absent value are different inputs, "--binding-id" followed by "" and
// "--binding-id" as the last token, yet both must give the "is required" sentence.
struct HandleCase {
    std::string name;
    std::optional<std::string> value;  // nothing: the flag ends the list
    std::string error;                 // "" when accepted
};

// The rows sit on both sides of each length limit. A binding id passes at 2 and 128 characters and
// fails at 1 and 129; a client turn id passes at 8 ("abcdefgh") and 128 ("a" plus 127 underscores)
// and fails at 7 and 129. An underscore is accepted inside a turn id but not as its first
// character, and the match must cover the whole value, so "ab/../c" fails despite its good start.
TEST(SessionChatIdentifiers, HandlesKeepTheirCaseAndMustMatchTheirWholeShape) {
    const std::string notShape = " is not a shape Kiv recognizes";
    const std::vector<HandleCase> cases{
        {"--binding-id", "ab", ""},
        {"--binding-id", "a", "--binding-id" + notShape},
        {"--binding-id", "_ab", "--binding-id" + notShape},
        {"--binding-id", "ab/../c", "--binding-id" + notShape},
        {"--binding-id", std::string(128, 'b'), ""},
        {"--binding-id", std::string(129, 'b'), "--binding-id" + notShape},
        {"--binding-id", "", "--binding-id is required"},
        {"--binding-id", std::nullopt, "--binding-id is required"},
        {"--client-turn-id", "abcdefgh", ""},
        {"--client-turn-id", "AAAAAAAA-AAAA-AAAA-AAAA-000000000001", ""},
        {"--client-turn-id", "abc", "--client-turn-id" + notShape},
        {"--client-turn-id", "abcdefg", "--client-turn-id" + notShape},
        {"--client-turn-id", "-abcdefgh", "--client-turn-id" + notShape},
        // A token that begins with "--" is the next flag, never a value.
        {"--client-turn-id", "--abcdefgh", "--client-turn-id is required"},
        {"--client-turn-id", "_abcdefgh", "--client-turn-id" + notShape},
        {"--client-turn-id", "abcd efgh", "--client-turn-id" + notShape},
        {"--client-turn-id", "a" + std::string(127, '_'), ""},
        {"--client-turn-id", "a" + std::string(128, '_'), "--client-turn-id" + notShape},
        {"--client-turn-id", "abcdéfgh", "--client-turn-id" + notShape},
    };
    for (const HandleCase& handle : cases) {
        Arguments args{handle.name};
        if (handle.value) args.push_back(*handle.value);
        // Any name other than --binding-id gets the turn id pattern, so rows for a third handle
        // would need their own branch here.
        const std::string pattern =
            handle.name == "--binding-id" ? kSessionChatBindingIdPattern : kSessionChatClientTurnIdPattern;
        std::string read;
        EXPECT_EQ(helperErrorOf([&] { read = sessionChatHandle(handle.name, CommandArguments(args), pattern); }),
                  handle.error)
            << handle.name << " " << handle.value.value_or("(none)");
        // The rows without an error all carry a value, which is what makes the dereference below
        // valid.
        if (handle.error.empty()) {
            EXPECT_EQ(read, *handle.value);
        }
    }
    // Trimming comes before the pattern match, since the spaces and newline would not fit the
    // shape, and the capital B must survive.
    EXPECT_EQ(
        sessionChatHandle("--binding-id", CommandArguments({"--binding-id", "  Bx1 \n"}), kSessionChatBindingIdPattern),
        "Bx1");
}

// The whole string has to be consumed, so "3a" and "3.0" give nothing instead of 3. One leading
// sign of either kind is accepted, while "+-1", "++1" and a lone "-" are not. 9223372036854775807
// is the largest 64-bit signed value; one more must give nothing, not wrap round or stop at the
// maximum.
TEST(SessionChatIdentifiers, TheEpochIsAWholeSignedNumberWithNothingAroundIt) {
    EXPECT_EQ(sessionChatEpoch("3"), 3);
    EXPECT_EQ(sessionChatEpoch("-1"), -1);
    EXPECT_EQ(sessionChatEpoch("+7"), 7);
    EXPECT_EQ(sessionChatEpoch("9223372036854775807"), INT64_MAX);
    for (const std::string rejected : {"", " 3", "3 ", "3a", "3.0", "+-1", "++1", "-", "9223372036854775808", "0x10"}) {
        EXPECT_EQ(sessionChatEpoch(rejected), std::nullopt) << rejected;
    }
}

TEST(SessionChatIdentifiers, PromptsAreTrimmedAndCountedInUserPerceivedCharacters) {
    // The sentence spells the limit out while the prompts below are built from
    // kSessionChatPromptCharacterLimit, so a change to the constant needs this text changed with
    // it.
    const std::string tooLong = "That message is too long for one turn (32,000 characters max)";
    EXPECT_EQ(sessionChatPromptFrom("\n\n  Ship it \n"), "Ship it");
    EXPECT_EQ(helperErrorOf([] { sessionChatPromptFrom(" \n\t\r\n "); }), "The message is empty");
    EXPECT_EQ(helperErrorOf([] { sessionChatPromptFrom(""); }), "The message is empty");
    // The byte ff cannot occur in UTF-8 and is replaced by U+FFFD, whose encoding is ef bf bd. The
    // literals are split because a hex escape takes in every hex digit after it, and "b" is one.
    EXPECT_EQ(sessionChatPromptFrom("a\xff" "b"), "a\xef\xbf\xbd" "b");

    const std::string limit(kSessionChatPromptCharacterLimit, 'x');
    // The count is taken after trimming: four newlines around a prompt of exactly the limit do not
    // push it over.
    EXPECT_EQ(sessionChatPromptFrom("\n\n" + limit + "\n\n"), limit);
    EXPECT_EQ(helperErrorOf([&] { sessionChatPromptFrom(limit + "x"); }), tooLong);

    // "e" with a combining acute accent and a family emoji each count once.
    std::string marks;
    // Odd steps add an "e" with its accent, 2 code points in 3 bytes; even steps add the family, 5
    // code points in 18 bytes. The text therefore has exactly the limit in perceived characters
    // but far more code points and bytes, and counting either of those would refuse it.
    for (std::size_t n = 0; n < kSessionChatPromptCharacterLimit; ++n) marks += n % 2 ? "e\xcc\x81" : "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";
    EXPECT_EQ(sessionChatPromptFrom(marks), marks);
    EXPECT_EQ(helperErrorOf([&] { sessionChatPromptFrom(marks + "e\xcc\x81"); }), tooLong);
}

// Sixteen bytes are written as 32 lower-case hex digits. The hashed text puts each part's length
// before it, here 6 for "claude" and 36 for the id.
TEST(SessionChatIdentifiers, TheForkReferenceIsTheHalfDigestOfTheTargetKey) {
    // SHA-256 of "6:claude:36:aaaaaaaa-aaaa-aaaa-aaaa-000000000001", first 16 bytes.
    EXPECT_EQ(sessionForkReference("claude", kIdsThread), "3fd4ff84bd49e12df60da716259ce5b5");
    EXPECT_EQ(sessionForkReference("codex", kIdsThread), "9b72e72a1ca5eae1cb20dc13423b847d");
    EXPECT_EQ(sessionForkReference("claude", kIdsThread), sessionForkReference("claude", kIdsThread));
    // The two ids differ in their last digit alone, which must be enough to change the reference.
    EXPECT_NE(sessionForkReference("claude", "aaaaaaaa-aaaa-aaaa-aaaa-000000000002"),
              sessionForkReference("claude", kIdsThread));
}

}  // namespace
