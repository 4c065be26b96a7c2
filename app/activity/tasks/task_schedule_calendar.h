#pragma once
// The schedule picker's calendar: the design's colours, type and chevrons in place of the stock
// calendar's (green arrows, red weekends, a bar in the selection colour), opened inside the
// window the user schedules from rather than over the controls under the field.

#include <QRect>

class QCalendarWidget;
class QDateTimeEdit;

// Gives the picker the design's calendar, placed by `taskCalendarPlace` each time it opens.
QCalendarWidget* attachTaskScheduleCalendar(QDateTimeEdit* picker);

// Where a calendar of `size` opened from `field` stands inside `window` (all in screen
// coordinates): under the field when it fits there, else above it, and always within the window's
// edges (at its top edge when it is taller).
QRect taskCalendarPlace(const QRect& field, const QSize& size, const QRect& window);
