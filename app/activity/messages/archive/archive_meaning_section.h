#pragma once
// The search-by-meaning section above the archive's keyword hits: while the keyword result is
// thin (or related days from an earlier run are held) it offers the search, or the switch to turn
// it on, says that a run is under way, shows the run's result line and lists the related days,
// each opening its day.

class ActivityWindowHost;
class QWidget;

// Null while the section has nothing to show.
QWidget* archiveMeaningSection(ActivityWindowHost& host, QWidget* parent);
