// A command's arguments read once by its own options: an identifier never takes a token that
// begins with "--", free text takes whatever follows it, a bare flag counts only as an option of
// its own, and no token is both a value and an option.

#include <gtest/gtest.h>

#include <stdexcept>

#include "frame/command_arguments.h"

namespace {

TEST(OptionLookup, ReadsTheValueAfterTheFirstMatchAndNeverATokenThatBeginsWithTwoDashes) {
    struct Case {
        Arguments args;
        std::string name;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {{"x", "--id", "a"}, "--id", "a"},
        // Flag last: given without a value.
        {{"x", "--id"}, "--id", std::nullopt},
        // A flag in a value position is the next option, not this one's value.
        {{"x", "--to", "--confirm"}, "--to", std::nullopt},
        {{"x", "--id", "--name", "a"}, "--id", std::nullopt},
        {{"x", "--id", "--"}, "--id", std::nullopt},
        // An empty value stays a value; a single dash is not an option.
        {{"x", "--id", ""}, "--id", ""},
        {{"x", "--id", "-5"}, "--id", "-5"},
        // Repeated flag: only the first occurrence counts, also when it has no value.
        {{"x", "--id", "1", "--id", "2"}, "--id", "1"},
        {{"x", "--id", "--id", "2"}, "--id", std::nullopt},
        {{"x", "--ID", "1"}, "--id", std::nullopt},
        {{"x", "--id=1"}, "--id", std::nullopt},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(CommandArguments(item.args).option(item.name), item.expected)
            << item.name << " in a list of " << item.args.size();
    }
}

TEST(FlagLookup, CountsABareFlagOnlyAsAWholeTokenOfItsOwn) {
    struct Case {
        Arguments args;
        bool expected;
    };
    const Case cases[] = {
        {{"x", "--confirm"}, true},
        // In a value position it is still a token of its own, never swallowed as the value.
        {{"x", "--to", "--confirm"}, true},
        {{"x", "--confirm", "--confirm"}, true},
        {{"x", "--to", "a"}, false},
        {{"x", "--confirm=1"}, false},
        {{"x", "--to", "a--confirm"}, false},
        {{"x", "--CONFIRM"}, false},
    };
    for (const auto& item : cases) EXPECT_EQ(CommandArguments(item.args).flag("--confirm"), item.expected);
}

TEST(TextOptionLookup, ReadsTheValueAfterTheFirstMatchWhateverItBeginsWith) {
    struct Case {
        Arguments args;
        std::optional<std::string> text;
        std::optional<std::string> identifier;
    };
    const Case cases[] = {
        {{"x", "--query", "--budget"}, "--budget", std::nullopt},
        {{"x", "--query", "--"}, "--", std::nullopt},
        {{"x", "--query", "budget"}, "budget", "budget"},
        {{"x", "--query", ""}, "", ""},
        {{"x", "--query"}, std::nullopt, std::nullopt},
        {{"x"}, std::nullopt, std::nullopt},
        {{"x", "--query", "--a", "--query", "b"}, "--a", std::nullopt},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.args.size() > 2 ? item.args[2] : "(no value)");
        const CommandArguments arguments(item.args, {.textOptions = {"--query"}});
        EXPECT_EQ(arguments.textOption("--query"), item.text);
        EXPECT_EQ(arguments.option("--query"), item.identifier);
    }
}

// Free text typed as "--enabled" is the query, not the switch of that name; an option named
// inside a value is read where it stands as an option of its own.
TEST(TextOptionLookup, AValueIsNeverAlsoAnOptionOrAFlag) {
    struct Case {
        Arguments args;
        const char* name;
        bool flag;
        std::optional<std::string> option;
    };
    const Case cases[] = {
        {{"x", "--q", "--enabled"}, "--enabled", false, std::nullopt},
        {{"x", "--q", "--confirm", "--to", "a"}, "--confirm", false, std::nullopt},
        {{"x", "--q", "--limit", "--limit", "5"}, "--limit", true, "5"},
        {{"x", "--q", "--from", "2026-01-02"}, "--from", false, std::nullopt},
        {{"x", "--note", "--q", "budget"}, "--q", false, std::nullopt},
        {{"x", "--q", "--q", "budget"}, "--q", true, "--q"},
        {{"x", "--enabled", "--q", "--enabled"}, "--enabled", true, std::nullopt},
        {{"x", "--q", "--current-version", "9.9"}, "--current-version", false, std::nullopt},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.args[2]);
        const CommandArguments arguments(item.args, {.textOptions = {"--q", "--note"}});
        EXPECT_EQ(arguments.flag(item.name), item.flag);
        if (std::string(item.name) == "--q") {
            EXPECT_EQ(arguments.textOption(item.name), item.option);
        } else {
            EXPECT_EQ(arguments.option(item.name), item.option);
        }
    }
    EXPECT_EQ(
        CommandArguments({"x", "--note", "--q", "budget"}, {.textOptions = {"--q", "--note"}}).textOption("--note"),
        "--q");
}

TEST(TextOptionLookup, AnOptionItsRowDoesNotDeclareAsFreeTextIsAFaultOfTheRow) {
    EXPECT_THROW(CommandArguments({"x", "--q", "a"}).textOption("--q"), std::logic_error);
}

// A repeated free-text option (one name per occurrence) gives every value as typed, and a value
// of another option is never one of its occurrences.
TEST(RepeatedTextOption, GivesTheValueAfterEveryOccurrenceWhateverItBeginsWith) {
    const ArgumentRules names{.textOptions = {"--name"}};
    EXPECT_EQ(CommandArguments({"x", "--name", "a", "--name", "--b", "--name", "c", "--name"}, names).textOptionValues("--name"),
              (std::vector<std::string>{"a", "--b", "c"}));
    EXPECT_EQ(CommandArguments({"x", "--q", "--name", "--name", "a"}, {.textOptions = {"--q", "--name"}}).textOptionValues("--name"),
              (std::vector<std::string>{"a"}));
    EXPECT_EQ(CommandArguments({"x", "--name", "", "--name", "--name"}, names).textOptionValues("--name"),
              (std::vector<std::string>{"", "--name"}));
    EXPECT_THROW(CommandArguments({"x", "--name", "a"}).textOptionValues("--name"), std::logic_error);
}

// Positional arguments are never options: a folder may be named "--x".
TEST(PositionalArgument, IsTheFirstArgumentAsDeclaredAndNeverAnOption) {
    struct Case {
        Arguments args;
        bool leadingPositional;
        std::optional<std::string> positional;
        bool flagX;
    };
    const Case cases[] = {
        {{"set-workdir", "--x"}, true, "--x", false},
        {{"set-workdir", "/w", "--x"}, true, "/w", true},
        {{"set-workdir"}, true, std::nullopt, false},
        {{"task-capture", "work", "--x"}, false, "work", true},
        {{"task-capture", "--x", "work"}, false, std::nullopt, true},
        {{}, false, std::nullopt, false},
    };
    for (const auto& item : cases) {
        const CommandArguments arguments(item.args, {.leadingPositional = item.leadingPositional});
        EXPECT_EQ(arguments.positional(), item.positional);
        EXPECT_EQ(arguments.flag("--x"), item.flagX);
    }
    EXPECT_EQ(CommandArguments({"set-workdir", "--current-version", "1.0"}, {.leadingPositional = true})
                  .option("--current-version"),
              std::nullopt);
}

}  // namespace
