#pragma once
// The library's month calendar: the month's title between the previous- and next-month buttons,
// the weekday labels, a grid of the month's days with a dot on each day that holds meetings, and
// "All month" while a day is selected. It follows the library's month, days and selected day, and
// every click goes back to the library state (a month shift, a day choice), which redraws it.

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class ControllerModel;
class QVBoxLayout;
class SessionsText;

class MeetingMonthCalendar : public QWidget {
    Q_OBJECT
public:
    explicit MeetingMonthCalendar(ControllerModel& model, QWidget* parent = nullptr);

    QAbstractButton* previousMonthButton() const { return previous_; }
    QAbstractButton* nextMonthButton() const { return next_; }
    // Null while no day is selected.
    QAbstractButton* allMonthButton() const { return allMonth_; }
    // The button of the day with that key; null when the month shown has no such day.
    QAbstractButton* dayButton(const QString& dayKey) const;
    QString titleText() const;
    QStringList weekdayTexts() const;
    // Days and blanks, without the weekday labels.
    int cellCount() const { return cellCount_; }

private:
    void render();
    QWidget* buildGrid();

    ControllerModel& model_;
    QVBoxLayout* column_;
    QAbstractButton* previous_;
    QAbstractButton* next_;
    SessionsText* title_;
    QWidget* grid_ = nullptr;
    QAbstractButton* allMonth_ = nullptr;
    QWidget* allMonthRow_ = nullptr;
    QList<QAbstractButton*> days_;
    QStringList weekdays_;
    int cellCount_ = 0;
};
