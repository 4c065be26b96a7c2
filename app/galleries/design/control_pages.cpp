// Gallery pages for the controls: buttons, cards and fields, chip flow, the confirmation and the
// menu.
#include "galleries/design/control_pages.h"
#include "galleries/common/gallery_support.h"

#include "design/buttons/kiv_button.h"
#include "design/buttons/kiv_menu.h"
#include "design/buttons/kiv_new_pill.h"
#include "design/cards/kiv_confirm.h"
#include "design/cards/kiv_row_card.h"
#include "design/cards/kiv_stat.h"
#include "design/fields/kiv_field.h"
#include "design/layout/kiv_chip_flow_layout.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

#include <QAction>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace gallery {
namespace {

// Builds the pages that show the controls in fixed states. Each public function hands a column
// builder to appearancePair, which runs it once for the light and once for the dark panel, and
// titledPage sets the heading above the pair. The builders make new widgets on every run and put
// them into their states straight away through showAs, setPresented or the menu's active action,
// so no pointer or click is needed later.
enum class Shown { rest, hovered, pressed, disabled };

// Puts a control into a state as the pointer would, without a pointer.
void showAs(QWidget *control, Shown shown)
{
    switch (shown) {
    case Shown::rest:
        break;
    case Shown::hovered: {
        // sendEvent delivers before it returns, so an event on the stack is enough. No leave event
        // is sent after it, so the control is left as if the pointer were still there.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(control, &enter);
        break;
    }
    case Shown::pressed:
        // Only buttons can be held down; any other widget is left at rest. setDown shows the
        // pressed look without emitting pressed() or clicked().
        if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            button->setDown(true);
        }
        break;
    case Shown::disabled:
        control->setEnabled(false);
        break;
    }
}

// One line of the button grid: `name` is the caption at its left, `text` and `symbol` go on the
// button itself. An empty symbol means none is set, and the icon rows leave the text empty
// instead.
struct ButtonRow {
    QString name;
    QString text;
    QString symbol;
    KivButtonStyle style;
};

// Lays out every style against every state, 11 rows by 4 columns. The appearance is not used: both
// panels get the same buttons, and what differs comes from the panel around them.
QWidget *buttonGrid(KivAppearance)
{
    const QList<ButtonRow> rows{
        {QStringLiteral("quiet"), QStringLiteral("Reinstall"), {}, KivQuietButtonStyle{}},
        {QStringLiteral("quiet · destructive"), QStringLiteral("Remove"), {},
         KivQuietButtonStyle{KivQuietButtonStyle::Tone::destructive}},
        {QStringLiteral("quiet · featured"), QStringLiteral("Open guide"), {},
         KivQuietButtonStyle{KivQuietButtonStyle::Tone::featured}},
        {QStringLiteral("quiet · symbol"), QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"),
         KivQuietButtonStyle{}},
        {QStringLiteral("text"), QStringLiteral("Show all"), {}, KivTextButtonStyle{}},
        {QStringLiteral("text · destructive"), QStringLiteral("Forget"), {},
         KivTextButtonStyle{KivTextButtonStyle::Tone::destructive}},
        {QStringLiteral("primary"), QStringLiteral("Start server"), {}, KivPrimaryButtonStyle{}},
        {QStringLiteral("icon · 22"), {}, QStringLiteral("xmark"), KivIconButtonStyle{}},
        {QStringLiteral("icon · 30"), {}, QStringLiteral("chevron.right"), KivIconButtonStyle{30, false}},
        {QStringLiteral("icon · 10"), {}, QStringLiteral("xmark"), KivIconButtonStyle{10, false}},
        {QStringLiteral("icon · prominent"), {}, QStringLiteral("play.fill"), KivIconButtonStyle{26, true}},
    };
    const QList<std::pair<QString, Shown>> states{{QStringLiteral("rest"), Shown::rest},
                                                  {QStringLiteral("hovered"), Shown::hovered},
                                                  {QStringLiteral("pressed"), Shown::pressed},
                                                  {QStringLiteral("disabled"), Shown::disabled}};
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(10);
    for (int column = 0; column < states.size(); ++column) {
        // Row 0 and column 0 belong to the captions, so everything else is shifted by one:
        // "pressed", at index 2, stands in column 3, and "primary", at index 6, in row 7.
        layout->addWidget(caption(states.at(column).first.toUpper()), 0, column + 1);
    }
    for (int row = 0; row < rows.size(); ++row) {
        const ButtonRow &entry = rows.at(row);
        layout->addWidget(caption(entry.name), row + 1, 0);
        for (int column = 0; column < states.size(); ++column) {
            // A new button for each cell, since the state is put on the widget itself and would
            // otherwise carry over to the next column.
            auto *button = new KivButton(entry.text, entry.style);
            if (!entry.symbol.isEmpty()) {
                button->setSymbol(entry.symbol);
            }
            showAs(button, states.at(column).second);
            // With an alignment the layout keeps a button at its size hint instead of stretching
            // it over the cell, so the icon sizes can be compared.
            layout->addWidget(button, row + 1, column + 1, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return grid;
}

// Builds the content of a row card: title over detail at the left, and for a fresh meeting the
// pill, which the stretch pushes to the right edge.
QWidget *meetingRow(const QString &title, const QString &detail, bool fresh)
{
    auto *content = new QWidget;
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *name = new QLabel(title);
    name->setFont(KivType::body(12, KivType::Weight::medium));
    auto *info = new QLabel(detail);
    info->setFont(KivType::body(10.5));
    info->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(name);
    texts->addWidget(info);
    layout->addLayout(texts);
    layout->addStretch(1);
    if (fresh) {
        layout->addWidget(new KivNewPill);
    }
    return content;
}

QWidget *cardsColumn(KivAppearance)
{
    auto *column = new QWidget;
    // The same fixed width in both appearances keeps the two columns comparable line by line.
    column->setFixedWidth(380);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(caption(QStringLiteral("ROW CARD · AT REST, HOVERED")));
    layout->addWidget(kivRowCard(meetingRow(QStringLiteral("Design review with the studio"),
                                            QStringLiteral("Today · 42 min · 4 speakers"), true)));
    KivRowCard *hovered = kivRowCard(meetingRow(QStringLiteral("Weekly planning"),
                                                QStringLiteral("Monday · 31 min · 6 speakers"), false));
    // Hover is sent as an event to a plain QWidget, so a card can take it as well as a button.
    showAs(hovered, Shown::hovered);
    layout->addWidget(hovered);

    layout->addSpacing(6);
    layout->addWidget(caption(QStringLiteral("FIELDS")));
    // Left empty so that the placeholder shows; the field after it holds text, which gives both
    // looks.
    auto *search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Search meetings"));
    layout->addWidget(kivField(search));
    auto *name = new QLineEdit(QStringLiteral("Ada Lovelace"));
    layout->addWidget(kivField(name));

    layout->addSpacing(6);
    layout->addWidget(caption(QStringLiteral("STATS")));
    auto *stats = new QHBoxLayout;
    stats->setSpacing(22);
    stats->addWidget(new KivStat(QStringLiteral("128"), QStringLiteral("MEETINGS")));
    stats->addWidget(new KivStat(QStringLiteral("14.2 h"), QStringLiteral("RECORDED")));
    stats->addWidget(new KivStat(QStringLiteral("9"), QStringLiteral("SPEAKERS")));
    auto *narrow = new KivStat(QStringLiteral("1,234,567,890"), QStringLiteral("A CAPTION TOO LONG"));
    // Holds this stat to 70 pixels against a long figure and a long caption, to show what a stat
    // does when room is short. The other stats keep their natural width.
    narrow->setFixedWidth(70);
    stats->addWidget(narrow);
    stats->addStretch(1);
    layout->addLayout(stats);

    layout->addSpacing(6);
    auto *pillRow = new QHBoxLayout;
    pillRow->addWidget(caption(QStringLiteral("PILL")));
    pillRow->addWidget(new KivNewPill);
    pillRow->addStretch(1);
    layout->addLayout(pillRow);
    return column;
}

// Puts ten chips, the nine labels and one long one, into a frame of fixed width, so that the flow
// layout alone decides where the rows break.
QWidget *chipFlow(double width, double spacing)
{
    const QStringList labels{QStringLiteral("Meetings"), QStringLiteral("Voices"),   QStringLiteral("Tasks"),
                             QStringLiteral("Messages"), QStringLiteral("Threads"),  QStringLiteral("Sessions"),
                             QStringLiteral("Memories"), QStringLiteral("Learning"), QStringLiteral("Knowledge graph")};
    auto *frame = new QWidget;
    frame->setFixedWidth(int(width));
    auto *flow = new ChipFlowLayout(frame, spacing);
    for (const QString &label : labels) {
        flow->addWidget(new KivButton(label, KivQuietButtonStyle{}));
    }
    // Comes last and is meant for the narrowest frame, where a single chip may ask for more than a
    // whole row.
    auto *wide = new KivButton(QStringLiteral("A chip wider than a narrow container"), KivQuietButtonStyle{});
    flow->addWidget(wide);
    return frame;
}

QWidget *chipsColumn(KivAppearance)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The same chips at three widths, so the breaks can be compared. The 7 in the caption is plain
    // text and has to be changed together with the 7 passed to chipFlow.
    for (const double width : {420.0, 260.0, 150.0}) {
        layout->addWidget(caption(QStringLiteral("WIDTH %1 · SPACING 7").arg(width)));
        layout->addWidget(chipFlow(width, 7));
        layout->addSpacing(6);
    }
    return column;
}

// A stand-in for a window's content behind the dialog.
QWidget *busyPanel(const QSize &size)
{
    auto *panel = new QWidget;
    // A fixed size gives the dialog a known area to lie over, whatever the column around it does.
    panel->setFixedSize(size);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addWidget(heading(QStringLiteral("Control panel")));
    for (const QString &text : {QStringLiteral("Server running · port 8787"), QStringLiteral("Transcription ready"),
                                QStringLiteral("Last backup 2 hours ago")}) {
        auto *line = new QLabel(text);
        line->setFont(KivType::body(12));
        layout->addWidget(line);
    }
    layout->addStretch(1);
    return panel;
}

QWidget *confirmColumn(KivAppearance)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    layout->addWidget(caption(QStringLiteral("420 WIDE · DESTRUCTIVE AND CANCEL")));
    QWidget *wide = busyPanel(QSize(420, 250));
    // Presented while the page is being built, so the dialog is already open when the page is
    // first shown. The handler is empty because nothing is clicked in a still.
    kivConfirm(wide, QStringLiteral("Reinstall the server?"),
               QStringLiteral("The running server stops for a moment while its files are replaced. Recordings and "
                              "settings are kept."),
               {KivConfirmAction::cancel(), KivConfirmAction::destructive(QStringLiteral("Reinstall"), [] {})})
        ->setPresented(true);
    layout->addWidget(wide);

    layout->addWidget(caption(QStringLiteral("300 WIDE · NO MESSAGE · CARD 264")));
    QWidget *narrow = busyPanel(QSize(300, 170));
    // Covers what the first dialog leaves out: no message, a cancel button with its own label, an
    // action that is not destructive, and a long question in a narrow panel.
    kivConfirm(narrow, QStringLiteral("Forget this voice and every sample held for it?"), QString(),
               {KivConfirmAction::cancel(QStringLiteral("Keep")), KivConfirmAction::normal(QStringLiteral("Forget"), [] {})})
        ->setPresented(true);
    layout->addWidget(narrow);
    return column;
}

// The menu as it opens: one item chosen, the pointer on another, one item off.
QWidget *menuColumn(KivAppearance appearance)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(caption(QStringLiteral("CHOSEN · UNDER THE POINTER · OFF · SHORTCUT")));
    // The menu lives only inside this function. It is never popped up; its picture is grabbed into
    // a label, and the label is what the page keeps.
    KivMenu menu;
    // Without a parent the menu inherits no panel palette, so it has to be given the one for this
    // appearance before the grab.
    menu.setPalette(kivQtPalette(appearance));
    QAction *chosen = menu.addAction(QStringLiteral("Patrol the screen"));
    chosen->setCheckable(true);
    chosen->setChecked(true);
    QAction *pointed = menu.addAction(QStringLiteral("Stay in its corner"));
    pointed->setCheckable(true);
    menu.addAction(QStringLiteral("Sleep until a session starts"))->setEnabled(false);
    menu.addSeparator();
    // QMenu draws the part after the tab as the shortcut, in a column of its own.
    menu.addAction(QStringLiteral("Hide the pet\tCtrl+Alt+P"));
    // Nothing else sizes a menu that is not shown. This has to follow the last added item, or the
    // picture would be cut to a smaller hint.
    menu.resize(menu.sizeHint());
    // Draws the item as if the pointer were on it. It is checkable but not checked, so it can be
    // told apart from the chosen one.
    menu.setActiveAction(pointed);
    auto *shot = new QLabel;
    shot->setPixmap(menu.grab());
    layout->addWidget(shot);
    layout->addStretch(1);
    return column;
}

} // namespace

// The builder is passed, not called: a widget can stand in only one panel, so appearancePair needs
// to make a set of buttons for each. The page has no parent and belongs to the caller, as do the
// other pages here.
QWidget *buttonsPage()
{
    return titledPage(QStringLiteral("Button styles"), appearancePair(buttonGrid));
}

QWidget *cardsPage()
{
    return titledPage(QStringLiteral("Cards, fields, stats and pills"), appearancePair(cardsColumn));
}

QWidget *chipsPage()
{
    return titledPage(QStringLiteral("Chip flow"), appearancePair(chipsColumn));
}

// Both dialogs are already open in the page this returns; the caller has no need to present them.
QWidget *confirmPage()
{
    return titledPage(QStringLiteral("Confirmation"), appearancePair(confirmColumn));
}

// menuColumn is the one builder here that reads its appearance, because its picture is finished
// before any panel surrounds it.
QWidget *menuPage()
{
    return titledPage(QStringLiteral("Menu"), appearancePair(menuColumn));
}

} // namespace gallery
