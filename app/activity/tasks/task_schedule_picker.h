#pragma once
// The date and time field of both places a task is scheduled from (a row's popover and the detail
// sheet): the design's field around a picker to the minute, with a calendar and no lower or upper
// limit, written the way this computer's locale writes a short date and time.

#include <QDateTime>

class KivField;
class QDateTimeEdit;
class QLocale;
class QWidget;

struct TaskSchedulePicker {
    KivField* field;
    QDateTimeEdit* picker;
};
TaskSchedulePicker makeTaskSchedulePicker(const QDateTime& start, QWidget* parent);

// The locale's short date and time pattern, to the minute: a seconds field and its separator go;
// under the C locale the date names its month, as every Qt's C locale wrote it until 6.11.
QString taskSchedulePickerFormat(const QLocale& locale);
