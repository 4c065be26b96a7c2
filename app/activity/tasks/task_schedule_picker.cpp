// The schedule field.
#include "activity/tasks/task_schedule_picker.h"

#include <QDateTimeEdit>
#include <QLocale>
#include <QRegularExpression>

#include "design/kiv_field.h"

QString taskSchedulePickerFormat(const QLocale& locale) {
    QString time = locale.timeFormat(QLocale::ShortFormat);
    // Seconds mean nothing to a schedule the server keeps to the minute.
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    time.remove(seconds);
    return locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + time.trimmed();
}

TaskSchedulePicker makeTaskSchedulePicker(const QDateTime& start, QWidget* parent) {
    auto* picker = new QDateTimeEdit(start, parent);
    picker->setAccessibleName(QStringLiteral("Schedule for"));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(taskSchedulePickerFormat(QLocale()));
    KivField* field = kivField(picker);
    field->setParent(parent);
    return {field, picker};
}
