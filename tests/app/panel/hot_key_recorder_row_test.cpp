// The hot key recorder row: its texts for each state, what a key press does while recording, and
// the widget recording from simulated key presses (swallowing them), cancelling on Escape,
// refusing a key without Command, Option or Control, switching the hot key off, and ending the
// recording when the panel loses the keyboard, so that typing elsewhere reaches its field.
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "panel/settings/hot_key_recorder_row.h"
#include "panel/settings/hot_key_recorder_row_content.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

using Outcome = RecorderKeyPress::Outcome;

TEST(HotKeyRecorderRowContent, describesTheFieldAndButtonsForEachState) {
    const HotKeyCombo combo = HotKeyCombo::defaultCombo();
    EXPECT_EQ(hotKeyRecorderRowContent(combo, false),
              (HotKeyRecorderRowContent{"Ctrl+Alt+Super+A", "Activity hotkey Ctrl+Alt+Super+A", 0.06, "Record", true, true, {}}));
    EXPECT_EQ(hotKeyRecorderRowContent(combo, true),
              (HotKeyRecorderRowContent{"Press keys…", "Activity hotkey Ctrl+Alt+Super+A", 0.12, "Cancel", false, true, {}}));
    EXPECT_EQ(hotKeyRecorderRowContent(std::nullopt, false),
              (HotKeyRecorderRowContent{"Off", "Activity hotkey off", 0.06, "Record", false, true, {}}));
    EXPECT_EQ(hotKeyRecorderRowContent(std::nullopt, true),
              (HotKeyRecorderRowContent{"Press keys…", "Activity hotkey off", 0.12, "Cancel", false, true, {}}));
}

TEST(HotKeyRecorderRowContent, decidesWhatEachRecordedPressDoes) {
    const QString missing = "Add Ctrl, Alt or Super to the key.";
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        RecorderKeyPress press;
    };
    const Case cases[] = {
        {"A alone", Qt::Key_A, Qt::NoModifier, {Outcome::refuse, std::nullopt, missing}},
        {"Shift-A", Qt::Key_A, Qt::ShiftModifier, {Outcome::refuse, std::nullopt, missing}},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, {Outcome::cancel, std::nullopt, {}}},
        {"Control-Option-Escape", Qt::Key_Escape, Qt::ControlModifier | Qt::AltModifier,
         {Outcome::cancel, std::nullopt, {}}},
        {"Control-Option-K", Qt::Key_K, Qt::ControlModifier | Qt::AltModifier,
         {Outcome::record, HotKeyCombo{40, 6144}, {}}},
        {"Command-Shift-1 reported as !", Qt::Key_Exclam, Qt::MetaModifier | Qt::ShiftModifier,
         {Outcome::record, HotKeyCombo{18, 0x300}, {}}},
        {"Control-keypad 1", Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier,
         {Outcome::record, HotKeyCombo{83, HotKeyCombo::control}, {}}},
        {"Control pressed first", Qt::Key_Control, Qt::ControlModifier, {Outcome::wait, std::nullopt, {}}},
        {"a media key", Qt::Key_VolumeUp, Qt::ControlModifier,
         {Outcome::refuse, std::nullopt, RecorderKeyPress::unusableKeyNote}},
    };
    for (const Case& c : cases) EXPECT_EQ(recorderKeyPress(c.key, c.modifiers), c.press) << c.name;
}

// The row beside a text field, in a shown window, on the fixture's model.
class HotKeyRecorderRowTest : public ControllerFixture {
protected:
    HotKeyRecorderRowTest() {
        auto* layout = new QVBoxLayout(&window_);
        row_ = new HotKeyRecorderRow(model());
        field_ = new QLineEdit;
        layout->addWidget(row_);
        layout->addWidget(field_);
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
        field_->setFocus();
        processPendingEvents();
    }

    KivButton* button(const QString& text) const {
        for (KivButton* candidate : row_->findChildren<KivButton*>())
            if (candidate->text() == text && candidate->isVisibleTo(row_)) return candidate;
        return nullptr;
    }
    bool showsButton(const QString& text) const { return button(text) != nullptr; }

    // The combination field: the one child with an accessible name.
    QWidget* hotKeyField() const {
        for (QWidget* child : row_->findChildren<QWidget*>())
            if (child->accessibleName().startsWith("Activity hotkey")) return child;
        return nullptr;
    }

    QStringList visibleNotes() const {
        QStringList notes;
        for (const QLabel* label : row_->findChildren<QLabel*>())
            if (label->isVisibleTo(row_) && label->text() != HotKeyRecorderRowContent::label) notes << label->text();
        return notes;
    }

    void startRecording() {
        ASSERT_TRUE(showsButton("Record"));
        button("Record")->click();
        processPendingEvents();
        ASSERT_TRUE(row_->isRecording());
    }

    // A press from the keyboard to `window` (the row's by default), which delivers it to the widget
    // that has the focus there, shortcuts first.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* window = nullptr) {
        QTest::keyClick((window ? window : &window_)->windowHandle(), key, modifiers);
        processPendingEvents();
    }
    // The user puts the focus in the text field and types there.
    void typeInField(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        field_->setFocus(Qt::MouseFocusReason);
        press(key, modifiers);
    }

    QWidget window_;
    HotKeyRecorderRow* row_ = nullptr;
    QLineEdit* field_ = nullptr;
};

TEST_F(HotKeyRecorderRowTest, recordsACombinationSavesAndRegistersIt) {
    EXPECT_EQ(hotKeyField()->accessibleName(), "Activity hotkey Ctrl+Alt+Super+A");
    startRecording();
    EXPECT_TRUE(showsButton("Cancel"));
    EXPECT_FALSE(showsButton("Off")) << "Off hides while recording";

    press(Qt::Key_A);
    EXPECT_EQ(visibleNotes(), QStringList{"Add Ctrl, Alt or Super to the key."});
    press(Qt::Key_A, Qt::ShiftModifier);
    EXPECT_TRUE(row_->isRecording());
    EXPECT_EQ(field_->text(), "") << "presses are swallowed while recording";
    EXPECT_TRUE(desktop.hotKeys.registrations.isEmpty());

    press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(row_->isRecording());
    const HotKeyCombo recorded{40, 6144};
    EXPECT_EQ(model().systemIntegration().activityHotKey.get(), recorded);
    EXPECT_EQ(HotKeyCombo::load(preferences), recorded);
    EXPECT_EQ(desktop.hotKeys.registrations, (QList<std::optional<HotKeyCombo>>{recorded}));
    EXPECT_EQ(hotKeyField()->accessibleName(), "Activity hotkey Ctrl+Alt+K");
    EXPECT_TRUE(showsButton("Record"));
    EXPECT_TRUE(showsButton("Off"));
    EXPECT_EQ(visibleNotes(), QStringList{"Add Ctrl, Alt or Super to the key."})
        << "the note stays until the next recording or Off";

    typeInField(Qt::Key_B);
    EXPECT_EQ(field_->text(), "b") << "presses reach the panel again once recording stopped";
    startRecording();
    EXPECT_EQ(visibleNotes(), QStringList{});
}

TEST_F(HotKeyRecorderRowTest, escapeOrCancelStopsWithoutChangeAndEscapeReachesNoShortcut) {
    int escapes = 0;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &window_);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++escapes; });

    startRecording();
    press(Qt::Key_Escape, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_FALSE(row_->isRecording());
    startRecording();
    press(Qt::Key_Escape);
    EXPECT_FALSE(row_->isRecording());
    startRecording();
    button("Cancel")->click();
    processPendingEvents();
    EXPECT_FALSE(row_->isRecording());

    EXPECT_EQ(escapes, 0);
    EXPECT_EQ(model().systemIntegration().activityHotKey.get(), HotKeyCombo::defaultCombo());
    EXPECT_TRUE(desktop.hotKeys.registrations.isEmpty());
    press(Qt::Key_Escape);
    EXPECT_EQ(escapes, 1) << "the shortcut acts again once recording stopped";
}

TEST_F(HotKeyRecorderRowTest, offSwitchesTheHotKeyOffAndClearsTheNote) {
    startRecording();
    press(Qt::Key_A);
    button("Cancel")->click();
    processPendingEvents();
    ASSERT_EQ(visibleNotes().size(), 1);

    button("Off")->click();
    processPendingEvents();
    EXPECT_EQ(model().systemIntegration().activityHotKey.get(), std::nullopt);
    EXPECT_EQ(HotKeyCombo::load(preferences), std::nullopt);
    EXPECT_EQ(desktop.hotKeys.registrations, (QList<std::optional<HotKeyCombo>>{std::nullopt}));
    EXPECT_EQ(hotKeyField()->accessibleName(), "Activity hotkey off");
    EXPECT_FALSE(showsButton("Off"));
    EXPECT_EQ(visibleNotes(), QStringList{});
}

// Where the desktop passes no global keys (a Wayland session without the global shortcuts portal)
// the row says so in plain words, and offers no recording that could not work: a recording under
// way when the desktop tells it ends. Where the desktop binds the key, the row says what it said.
TEST_F(HotKeyRecorderRowTest, saysWhatTheDesktopDoesWithTheHotKeyAndOffersNoRecordingWhereItCannotWork) {
    const QString noKeys =
        "This desktop does not pass global keys to applications, so no hot key can open Activity here.";
    EXPECT_EQ(hotKeyRecorderRowContent(HotKeyCombo::defaultCombo(), false, {HotKeyStanding::Reach::nowhere, {}}),
              (HotKeyRecorderRowContent{{}, {}, 0.06, {}, false, false, noKeys}));
    EXPECT_EQ(hotKeyRecorderRowContent(std::nullopt, false, {HotKeyStanding::Reach::throughDesktop, "bound"}).desktopNote,
              "") << "what the desktop said of a combination switched off no longer holds";

    startRecording();
    desktop.hotKeys.setStanding({HotKeyStanding::Reach::nowhere, {}});
    processPendingEvents();
    EXPECT_FALSE(row_->isRecording());
    EXPECT_FALSE(showsButton("Record"));
    EXPECT_FALSE(showsButton("Off"));
    EXPECT_TRUE(hotKeyField() == nullptr || !hotKeyField()->isVisibleTo(row_));
    EXPECT_EQ(visibleNotes(), QStringList{noKeys});
    typeInField(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(field_->text(), "k") << "nothing records";

    desktop.hotKeys.setStanding({HotKeyStanding::Reach::throughDesktop, "Confirm the hot key in the desktop's dialog."});
    processPendingEvents();
    EXPECT_TRUE(showsButton("Record"));
    EXPECT_TRUE(hotKeyField()->isVisibleTo(row_));
    EXPECT_EQ(visibleNotes(), QStringList{"Confirm the hot key in the desktop's dialog."});
}

// The recorder takes the keyboard while it records and swallows only the presses the panel gets:
// once the keyboard goes elsewhere (another window is raised over the panel, as the hot key raises
// Activity, or the user clicks another field of the panel) it stops, and what is typed there appears.
TEST_F(HotKeyRecorderRowTest, recordingEndsWhenThePanelLosesTheKeyboardAndTypingReachesTheOtherField) {
    QWidget otherWindow;
    auto* otherColumn = new QVBoxLayout(&otherWindow);
    auto* otherField = new QLineEdit;
    otherColumn->addWidget(otherField);
    otherColumn->addWidget(new QLineEdit);
    struct Case {
        const char* name;
        std::function<void()> takeTheKeyboard;
        QWidget* typedInto;
        QLineEdit* field;
    };
    const Case cases[] = {
        {"another window is raised over the panel",
         [&] {
             otherWindow.show();
             otherWindow.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&otherWindow));
             otherField->setFocus();
         },
         &otherWindow, otherField},
        {"another field of the panel is clicked", [&] { field_->setFocus(Qt::MouseFocusReason); }, &window_, field_},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        startRecording();
        press(Qt::Key_Z);
        EXPECT_EQ(field_->text(), "") << "the recorder has the keyboard while it records";

        c.takeTheKeyboard();
        processPendingEvents();
        EXPECT_FALSE(row_->isRecording());
        EXPECT_TRUE(showsButton("Record"));
        press(Qt::Key_T, Qt::NoModifier, c.typedInto);
        press(Qt::Key_Tab, Qt::NoModifier, c.typedInto);
        EXPECT_EQ(c.field->text(), "t") << "typing reaches the field";
        EXPECT_FALSE(c.field->hasFocus()) << "Tab moves the focus on";
        EXPECT_EQ(model().systemIntegration().activityHotKey.get(), HotKeyCombo::defaultCombo()) << "nothing recorded";
        c.field->clear();
    }
}

TEST_F(HotKeyRecorderRowTest, leavingTheScreenStopsRecording) {
    startRecording();
    row_->hide();
    EXPECT_FALSE(row_->isRecording());
    press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(model().systemIntegration().activityHotKey.get(), HotKeyCombo::defaultCombo());
}

}  // namespace
