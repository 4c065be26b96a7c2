// The schedule field.
#include "activity/tasks/task_schedule_picker.h"

#include <QDateTimeEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>

#include "activity/tasks/task_schedule_calendar.h"
#include "design/fields/kiv_field.h"

QString taskSchedulePickerFormat(const QLocale& locale) {
    // A system set to no language (C, as a container often is) writes dates as Qt's C locale does:
    // with the month's name until Qt 6.11, whose C locale writes the month as a number ("4 03 2026",
    // a day and month either way round to a reader), so the picker keeps the name there itself.
    const QString date = locale.language() == QLocale::C ? QStringLiteral("d MMM yyyy")
                                                         : locale.dateFormat(QLocale::ShortFormat);
    QString time = locale.timeFormat(QLocale::ShortFormat);
    // Seconds mean nothing to a schedule the server keeps to the minute.
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    time.remove(seconds);
    return date + QLatin1Char(' ') + time.trimmed();
}

TaskSchedulePicker makeTaskSchedulePicker(const QDateTime& start, QWidget* parent) {
    auto* picker = new QDateTimeEdit(start, parent);
    picker->setAccessibleName(QStringLiteral("Schedule for"));
    picker->setCalendarPopup(true);
    attachTaskScheduleCalendar(picker);
    picker->setDisplayFormat(taskSchedulePickerFormat(QLocale()));
    KivField* field = kivField(picker);
    field->setParent(parent);
    // Without its frame the picker no longer counts the calendar button in its width, which cut
    // the end of the time ("8:45 PM" read "8:45 PN"): it is as wide as its widest moment and the
    // button.
    const QString widest = picker->locale().toString(QDateTime(QDate(2026, 12, 28), QTime(22, 58)),
                                                     picker->displayFormat());
    const int button = picker->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, picker);
    picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance(widest) + 2 * button);
    return {field, picker};
}
