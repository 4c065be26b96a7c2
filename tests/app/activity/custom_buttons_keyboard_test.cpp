// The windows' own buttons drawn by hand (rows, chips, tiles, calendar days, links) by keyboard
// alone: each shows the design's focus mark, its gold ring, round itself at every scale, and Space,
// Return and Enter press it as they press the design's push buttons; the Voices table's drawn rows
// likewise.
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "activity/meetings/library/meeting_month_calendar.h"
#include "activity/meetings/merge/merged_record_card.h"
#include "activity/memories/learning/flow_chips.h"
#include "activity/memories/learning/learning_widgets.h"
#include "activity/messages/list/attachment_strip.h"
#include "activity/messages/list/messages_crossing_strip.h"
#include "activity/speakers/speaker_review_voice_row.h"
#include "activity/speakers/speakers_plain_row.h"
#include "activity/speakers/voice_directory_list.h"
#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "design/markdown_views/kiv_markdown_details.h"
#include "panel/pet/pet_card_parts.h"
#include "pet/views/rows/pet_close_all_button.h"
#include "support-app/focus_mark.h"
#include "support-app/window_activation.h"

namespace {

// Builds one control of a kind in `parent` and returns the button a keyboard user reaches.
using ButtonMaker = std::function<QAbstractButton*(ControllerModel&, QWidget& parent)>;

// The maker is a function, not a finished widget, because the list of kinds is built before main
// runs, when no QApplication exists and no QWidget may be constructed. It also lets each test
// build its own copy in a new window. The text in kind only labels failures.
struct ButtonKind {
    const char* kind;
    ButtonMaker make;
};

// The layout passed in must be the row's own, since the label is made as the row's child. The
// minimum size keeps the row at least 180 by 32, whatever its text asks for. Returning the base
// pointer lets a maker end with this call.
QAbstractButton* labelledRow(QAbstractButton* row, QBoxLayout* layout, const QString& text) {
    auto* label = new QLabel(text, row);
    layout->addWidget(label);
    row->setMinimumSize(180, 32);
    return row;
}

GlassesAttachmentRef photo() {
    GlassesAttachmentRef attachment;
    attachment.id = QStringLiteral("m_1");
    attachment.kind = QStringLiteral("user_photo");
    attachment.mime = QStringLiteral("image/jpeg");
    return attachment;
}

// Both tests below run over this list, so a control added here gets the focus mark check and the
// key check together. A maker has to parent what it builds to the window it is given, directly or
// through a container.
const QList<ButtonKind> everyKind{
    {"pet's close-all capsule",
     [](ControllerModel&, QWidget& parent) { return new PetCloseAllButton(3, PetSize{}, &parent); }},
    {"pet character tile",
     [](ControllerModel&, QWidget& parent) {
         return new PetCharacterTile(PetCharacterTile::Look::bundled, QStringLiteral("Kiv"), std::nullopt, false,
                                     &parent);
     }},
    {"pet gallery tile",
     [](ControllerModel&, QWidget& parent) {
         return new PetCharacterTile(PetCharacterTile::Look::gallery, QStringLiteral("Moth"), std::nullopt, true,
                                     &parent);
     }},
    {"memories flow chip",
     [](ControllerModel&, QWidget& parent) {
         return new FlowChip(FlowChipItem{QStringLiteral("coffee"), QStringLiteral("3 mentions")}, &parent);
     }},
    {"memories learning row",
     [](ControllerModel&, QWidget& parent) {
         auto* row = new LearningRowButton(&parent);
         return labelledRow(row, row->row(), QStringLiteral("Prefers tea"));
     }},
    {"messages crossing entry",
     [](ControllerModel&, QWidget& parent) { return new MessagesCrossingButton(QStringLiteral("Archive 4"), &parent); }},
    {"messages attachment tile",
     [](ControllerModel& model, QWidget& parent) { return new AttachmentTile(model, photo(), &parent); }},
    {"meetings calendar day",
     [](ControllerModel& model, QWidget& parent) {
         // The month and its days go into the model before the calendar is built, so that it has 2
         // March, with a count of 2, to make a button for. The date has to lie within the month
         // set here.
         model.meetingLibrary().libraryMonth.set(QStringLiteral("2026-03"));
         model.meetingLibrary().libraryDays.set({{"2026-03-02", 2}});
         auto* calendar = new MeetingMonthCalendar(model, &parent);
         // Unlike the other makers, this one returns a part of the widget it built: the calendar
         // is the window's direct child, and showWith climbs from the day to reach it.
         return calendar->dayButton(QStringLiteral("2026-03-02"));
     }},
    {"merged meeting's source link",
     [](ControllerModel&, QWidget& parent) {
         LibraryMeetingSource source;
         source.kind = QStringLiteral("g2");
         source.sourceId = QStringLiteral("rec-1");
         return new MergedSourceLink(source, &parent);
     }},
    {"speakers row",
     [](ControllerModel&, QWidget& parent) {
         auto* row = new SpeakersPlainRow(16, &parent);
         // Constructing the layout with the row as its parent installs it on the row, so
         // labelledRow can fill it straight away.
         return labelledRow(row, new QHBoxLayout(row), QStringLiteral("Alex"));
     }},
    {"speaker name suggestion",
     [](ControllerModel&, QWidget& parent) {
         return new SpeakerNameButton(QStringLiteral("Alex"), QStringLiteral("92%"), false, &parent);
     }},
    {"markdown details summary",
     [](ControllerModel&, QWidget& parent) {
         auto* summary = new KivMarkdownDetailsSummary(&parent);
         summary->setSummary(QStringLiteral("Notes"), QStringLiteral("3"), 12);
         return summary;
     }},
};

class CustomButtonsKeyboardTest : public ControllerFixture {
protected:
    // A window to build a control in, a push button that holds the focus first standing in it.
    QWidget& freshWindow() {
        // Assigning the new window destroys the previous one with all its children, so a button
        // from an earlier call must not be used after this.
        window_ = std::make_unique<QWidget>();
        new QHBoxLayout(window_.get());
        window_->layout()->addWidget(new KivButton(QStringLiteral("Before"), KivQuietButtonStyle{}, window_.get()));
        return *window_;
    }
    // Lays out the control (or what holds it) after the push button and shows the window active.
    void showWith(QWidget& control) {
        // Climbs from the control to the ancestor that is the window's direct child, so a calendar
        // day brings its whole calendar into the layout. The control must be a descendant of
        // window_, as the loop stops nowhere else.
        QWidget* placed = &control;
        while (placed->parentWidget() != window_.get()) placed = placed->parentWidget();
        window_->layout()->addWidget(placed);
        window_->show();
        // Qt gives a widget keyboard focus only in the active window, so the focus checks that
        // follow depend on this.
        EXPECT_TRUE(activateForTest(*window_));
    }
    // The kind's control in a shown, active window.
    QAbstractButton* shown(const ButtonKind& kind) {
        // The window is created as an argument of this call, so it exists before the maker runs. A
        // null button is returned without showing the window, and the tests assert on it.
        QAbstractButton* button = kind.make(model(), freshWindow());
        if (button) showWith(*button);
        return button;
    }

private:
    // Owns the window and, through Qt parentage, the controls in it. As a member of the derived
    // class it is destroyed before the fixture base, so the widgets go before what the base holds.
    std::unique_ptr<QWidget> window_;
};

TEST_F(CustomButtonsKeyboardTest, everyKindShowsTheDesignsMarkRoundItselfWhileItHasTheKeyboardAtEveryScale) {
    for (const ButtonKind& kind : everyKind) {
        QAbstractButton* button = shown(kind);
        // A missing button ends the whole test here, leaving later kinds unchecked, while the
        // expectations below let the loop go on to the next kind.
        ASSERT_TRUE(button) << kind.kind;
        // Comparing the returned text, not a flag, makes a failure print the fault itself beside
        // the kind.
        EXPECT_EQ(focusMarkFault(*button).toStdString(), "") << kind.kind;
        EXPECT_EQ(designFocusRingFault(*button).toStdString(), "") << kind.kind;
    }
}

TEST_F(CustomButtonsKeyboardTest, spaceReturnAndEnterPressEveryKindAndReturnWithAModifierDoesNot) {
    for (const ButtonKind& kind : everyKind) {
        QAbstractButton* button = shown(kind);
        ASSERT_TRUE(button) << kind.kind;
        int clicks = 0;
        QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus()) << kind.kind;
        QTest::keyClick(button, Qt::Key_Space);
        QTest::keyClick(button, Qt::Key_Return);
        // The keypad's Enter arrives with KeypadModifier set, so a button has to accept that
        // modifier while still refusing Control.
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
        // Space, Return and keypad Enter add one each, and Control with Return adds none, which
        // gives 3.
        EXPECT_EQ(clicks, 3) << kind.kind;
    }
}

TEST_F(CustomButtonsKeyboardTest, theVoicesTablesFocusedRowShowsTheDesignsMarkAndReturnOpensIt) {
    QStringList opened;
    auto* directory =
        new VoiceDirectoryList([&opened](const QString& name) { opened << name; }, [] {}, &freshWindow());
    VoiceDirectoryList::Look look;
    // Only the name is filled in; the person's other fields keep their defaults.
    look.visible.append(VoiceDirectoryPerson());
    look.visible.first().name = QStringLiteral("Ada");
    directory->show(look);
    QListView* list = directory->listView();
    // The ring is the row's: the list is no taller than its one row.
    list->setFixedHeight(VoiceDirectoryRowDelegate::rowHeight);
    list->setMinimumWidth(480);
    showWith(*list);
    // The list takes the focus as one widget, so the row under test is chosen through the current
    // index.
    list->setCurrentIndex(list->model()->index(0, 0));
    EXPECT_EQ(focusMarkFault(*list).toStdString(), "");
    EXPECT_EQ(designFocusRingFault(*list).toStdString(), "");
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Return);
    // Comparing the whole list means that a second opening, or another name, fails as surely as
    // none.
    EXPECT_EQ(opened, QStringList{QStringLiteral("Ada")});
}

}  // namespace
