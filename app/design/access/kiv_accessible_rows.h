#pragma once
// Lists and their rows as assistive technology reads them. Qt reads a column of row widgets as
// nameless fillers, and a row that takes a click as a button with no name: a screen reader can
// neither tell the rows apart nor open one. A list marked here is a list; a row marked here is a
// list item named by what it shows (its own accessible name, else the texts inside it, in reading
// order), focusable and pressed from the keyboard (Space, Return) and through its "Press" action,
// which clicks it. Every row card that takes a click is such a row (design/kiv_row_card.h). A row
// of tabs marked here is a page tab list, and each tab a page tab, pressed as a row is, whose
// selected state says which page is open (a description saying "Selected" would be read as words).
// A sheet laid over a window's content is a dialog or an alert (design/kiv_sheet_layer.h), and a
// page that opens in it a pane named by its heading. A choice of several
// (design/buttons/kiv_choice_group.h) is a grouping of radio buttons, each checked while it is the
// one chosen. A fold's header (design/buttons/kiv_fold_header.h) is a button that is expandable,
// and expanded or collapsed as its group is open or shut.

class QWidget;

// Before any widget is read by assistive technology (at start-up, beside the names).
void installKivAccessibleRows();

// `list` holds rows; call before it is shown.
void kivMarkAccessibleList(QWidget* list);
// `row` is an item of a list, pressed through its `click()` slot; call before it is shown.
void kivMarkAccessibleRow(QWidget* row);
// `sheet` is a dialog (or an alert) inside its window, named by its accessible name, else by the
// first text it shows (its title).
void kivMarkAccessibleDialog(QWidget* sheet, bool alert);
// `page` is a page that opens in its window's content (a detail): a pane named as a dialog is,
// also when it was read before the mark; call before it is shown.
void kivMarkAccessiblePage(QWidget* page);

// `tabs` holds page tabs; call before it is shown.
void kivMarkAccessibleTabList(QWidget* tabs);
// `tab` is a page tab, pressed through its `click()` slot; call before it is shown.
void kivMarkAccessibleTab(QWidget* tab);
// Tells assistive technology whether `tab`'s page is the one open.
void kivSetAccessibleTabSelected(QWidget* tab, bool selected);

// A widget's accessible interface keeps the role it was made with, and naming a widget, or giving
// a button its text, makes it: after a mark given later (a button made elsewhere joining a group),
// the interface made before is forgotten, and the next reading makes it by the mark. Call before
// the widget is shown.
void kivRemakeAccessibleInterface(QWidget* widget);

// `group` holds the radio buttons of one choice; call before it is shown.
void kivMarkAccessibleChoiceGroup(QWidget* group);
// `choice` is a radio button (a QAbstractButton, checked while chosen), pressed through its
// `click()` slot; call before it is shown.
void kivMarkAccessibleChoice(QWidget* choice);

// `header` is the button that opens and shuts a fold's group, pressed through its `click()` slot and
// named by its accessible name, else its text; call before it is shown.
void kivMarkAccessibleFold(QWidget* header);
// Tells assistive technology whether `header`'s group is open.
void kivSetAccessibleFoldOpen(QWidget* header, bool open);

class QAccessibleInterface;
class QString;
// What tells the desktop's assistive technology of a state change that Qt's own bridge does not
// (a fold's "expanded"); set at start-up by the platform's, none before.
using KivAccessibleStateTeller = void (*)(QAccessibleInterface* object, const QString& state, bool on);
void setKivAccessibleStateTeller(KivAccessibleStateTeller teller);
