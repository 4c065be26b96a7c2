#pragma once
// The application's pickers (its combo boxes) as assistive technology reads them. Qt lists a
// picker's menu under it whether the menu is open or not, so a screen reader walking a window
// meets the items of every closed menu, read as if shown. Here a picker is a combo box that holds
// its menu's list only while the menu is open; otherwise it reads as Qt reads it: named by its
// current choice (by its accessible name while it has none), its value the current choice,
// expandable (expanded while open), opened and closed by its "Press" and "ShowMenu" actions. Its
// accessible name, when its choice names it, is its description, so the reader still says which
// picker it is. The menu, its model and its view are left as Qt made them.

// Before any picker is read by assistive technology (at start-up, beside the rows).
void installKivAccessiblePickers();

class QComboBox;
class QString;

// `picker` is named by what it chooses (`name`), its choice read as its value and its text: for a
// picker whose choice alone would read as another control of its window (a domain "Home" beside
// the window's Home). Call before it is shown.
void kivNamePickerByWhatItChooses(QComboBox* picker, const QString& name);
