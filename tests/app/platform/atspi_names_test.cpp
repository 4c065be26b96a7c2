// The jump's role names read from AT-SPI role names, and the action that counts as a press.
#include <gtest/gtest.h>

#include "platform/other_apps/atspi_names.h"
#include "support-app/printers.h"

namespace {

// Feeds tables of toolkit role names and action lists through the name mappings and compares each
// row's outcome with the expected one. Rows are plain literals, turned into QString only in the
// test bodies, and the fixtures hold no state, so one row cannot affect another.
struct AtspiRoleCase {
    const char* atspiRole;
    const char* axRole;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; without it a failing row is printed as raw bytes.
void PrintTo(const AtspiRoleCase& role, std::ostream* out) {
    *out << role.atspiRole;
}

class AtspiRoleTable : public testing::TestWithParam<AtspiRoleCase> {};

TEST_P(AtspiRoleTable, NamesTheRoleTheJumpTests) {
    EXPECT_EQ(atspi_names::axRoleForAtspiRole(QString::fromUtf8(GetParam().atspiRole)),
              QString::fromUtf8(GetParam().axRole));
}

INSTANTIATE_TEST_SUITE_P(
    JumpRoles, AtspiRoleTable,
    testing::Values(AtspiRoleCase{"application", "AXApplication"}, AtspiRoleCase{"frame", "AXWindow"},
                    AtspiRoleCase{"window", "AXWindow"}, AtspiRoleCase{"dialog", "AXWindow"},
                    AtspiRoleCase{"push button", "AXButton"}, AtspiRoleCase{"toggle button", "AXButton"},
                    AtspiRoleCase{"radio button", "AXRadioButton"},
                    // A tab strip's tabs are what the jump presses as the "Code" radio button.
                    AtspiRoleCase{"page tab", "AXRadioButton"}, AtspiRoleCase{"menu bar", "AXMenuBar"},
                    AtspiRoleCase{"menu item", "AXMenuItem"}, AtspiRoleCase{"entry", "AXTextField"},
                    AtspiRoleCase{"password text", "AXTextField"}, AtspiRoleCase{"text", "AXTextField"},
                    AtspiRoleCase{"combo box", "AXComboBox"}, AtspiRoleCase{"label", "AXStaticText"},
                    AtspiRoleCase{"static", "AXStaticText"}, AtspiRoleCase{"list item", "AXRow"},
                    AtspiRoleCase{"panel", "AXGroup"}, AtspiRoleCase{"section", "AXGroup"}),
    [](const testing::TestParamInfo<AtspiRoleCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so spaces
        // are dropped: "push button" becomes "pushbutton". Names must also be unique, so two rows
        // may not differ in spacing alone.
        std::string name;
        for (const char* c = info.param.atspiRole; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

TEST(AtspiRoleNames, ReadInAnyCaseAndWithSurroundingSpace) {
    EXPECT_EQ(atspi_names::axRoleForAtspiRole(QStringLiteral(" Push Button ")), QStringLiteral("AXButton"));
    EXPECT_EQ(atspi_names::axRoleForAtspiRole(QStringLiteral("MENU BAR")), QStringLiteral("AXMenuBar"));
}

// The second argument says whether the text has several lines. It turns "text" from a field into
// an area; for the other roles tried here it must change nothing.
TEST(AtspiRoleNames, MultiLineTextIsATextAreaAndOnlyTextDependsOnLines) {
    EXPECT_TRUE(atspi_names::roleDependsOnLines(QStringLiteral("text")));
    EXPECT_EQ(atspi_names::axRoleForAtspiRole(QStringLiteral("text"), true), QStringLiteral("AXTextArea"));
    EXPECT_EQ(atspi_names::axRoleForAtspiRole(QStringLiteral("text"), false), QStringLiteral("AXTextField"));
    for (const QString& role : {QStringLiteral("push button"), QStringLiteral("entry"), QStringLiteral("terminal")}) {
        EXPECT_FALSE(atspi_names::roleDependsOnLines(role)) << role.toStdString();
        // The two results are compared with each other and not with a fixed name, so the check
        // also covers "terminal", whatever role that maps to.
        EXPECT_EQ(atspi_names::axRoleForAtspiRole(role, true), atspi_names::axRoleForAtspiRole(role, false));
    }
}

// Matching is on the whole name: "radio" must not pass as "radio button", and an AX name, which is
// an output, is not accepted as an input.
TEST(AtspiRoleNames, AnUnlistedOrEmptyRoleIsUnknownNeverAControlTheJumpPresses) {
    for (const QString& role : {QString(), QStringLiteral("unknown"), QStringLiteral("button-ish"),
                                QStringLiteral("radio"), QStringLiteral("AXRadioButton")})
        EXPECT_EQ(atspi_names::axRoleForAtspiRole(role), QStringLiteral("AXUnknown")) << role.toStdString();
}

// Index 0 is a real answer, the first action, while nullopt means that no action counts as a
// press.
struct AtspiPressCase {
    QStringList actions;
    std::optional<int> index;
};

void PrintTo(const AtspiPressCase& press, std::ostream* out) {
    *out << "[" << press.actions.join(QStringLiteral(", ")).toStdString() << "]";
}

class AtspiPressAction : public testing::TestWithParam<AtspiPressCase> {};

TEST_P(AtspiPressAction, ChoosesThePressAmongTheElementsActions) {
    EXPECT_EQ(atspi_names::pressActionIndex(GetParam().actions), GetParam().index);
}

// Names match whole and in any case: "Press" in second place gives 1, but "pressed" gives nothing.
// A toggle is the fallback, so {"Toggle", "SetFocus"} gives 0, while {"toggle", "press"} gives 1.
// Focus and menu actions never count, and an empty list gives nullopt.
INSTANTIATE_TEST_SUITE_P(
    Actions, AtspiPressAction,
    testing::Values(AtspiPressCase{{QStringLiteral("Press"), QStringLiteral("SetFocus")}, 0},
                    AtspiPressCase{{QStringLiteral("SetFocus"), QStringLiteral("Press")}, 1},
                    // A toolkit that names its press "click" or "activate" is pressed the same way.
                    AtspiPressCase{{QStringLiteral("showMenu"), QStringLiteral("click")}, 1},
                    AtspiPressCase{{QStringLiteral("expand or contract"), QStringLiteral("activate")}, 1},
                    AtspiPressCase{{QStringLiteral("jump")}, 0},
                    // A press wins over a toggle listed before it.
                    AtspiPressCase{{QStringLiteral("toggle"), QStringLiteral("press")}, 1},
                    AtspiPressCase{{QStringLiteral("Toggle"), QStringLiteral("SetFocus")}, 0},
                    AtspiPressCase{{QStringLiteral("SetFocus"), QStringLiteral("showMenu")}, std::nullopt},
                    AtspiPressCase{{QString(), QStringLiteral("pressed")}, std::nullopt},
                    AtspiPressCase{{}, std::nullopt}));

}  // namespace
