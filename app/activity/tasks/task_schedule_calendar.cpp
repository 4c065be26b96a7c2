// The schedule picker's calendar and its place.
#include "activity/tasks/task_schedule_calendar.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QPointer>
#include <QStyle>
#include <QTextCharFormat>
#include <QToolButton>
#include <algorithm>

#include "design/fields/kiv_field.h"
#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

namespace {

// Moves the calendar's popup into the picker's window each time it is shown, and keeps its days
// quiet while it is closed: the picker selects the moment's day in its calendar at every change,
// and the day list tells assistive technology of each selection, so a screen reader read the days
// of a calendar not on the screen as the user stepped the moment with the arrows. The selection
// is made all the same; the calendar shows it, and says it, once it opens.
class CalendarPlacer final : public QObject {
public:
    CalendarPlacer(QDateTimeEdit* picker, QWidget* popup) : QObject(popup), picker_(picker) { quietDays(popup, true); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) quietDays(static_cast<QWidget*>(watched), true);
        if (event->type() == QEvent::Show) quietDays(static_cast<QWidget*>(watched), false);
        if (event->type() == QEvent::Show && picker_) {
            auto* popup = static_cast<QWidget*>(watched);
            const QWidget* window = picker_->window();
            // The calendar opens clear of the field's frame, not of the picker inside it.
            const QWidget* frame = qobject_cast<KivField*>(picker_->parentWidget());
            if (!frame) frame = picker_;
            const QRect field(frame->mapToGlobal(QPoint(0, 0)), frame->size());
            const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
            popup->move(taskCalendarPlace(field, popup->sizeHint().expandedTo(popup->size()), inside).topLeft());
        }
        return false;
    }

private:
    static void quietDays(QWidget* popup, bool quiet) {
        if (auto* days = popup->findChild<QAbstractItemView*>(); days && days->selectionModel())
            days->selectionModel()->blockSignals(quiet);
    }

    QPointer<QDateTimeEdit> picker_;
};

void styleCalendar(QCalendarWidget* calendar) {
    const QColor text = kivPrimaryTextColor(calendar);
    const QColor quiet = kivSecondaryTextColor(calendar);
    const QColor card = KivPalette::card.resolved(calendar);
    const QColor accent = KivPalette::accent.resolved(calendar);
    calendar->setFont(KivType::body(11));
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    QPalette colours = calendar->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button})
        colours.setColor(role, card);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(role, text);
    colours.setColor(QPalette::Highlight, accent);
    colours.setColor(QPalette::HighlightedText, KivPalette::cream.resolved(calendar));
    colours.setColor(QPalette::Disabled, QPalette::Text, quiet);
    calendar->setPalette(colours);
    // Weekends are days like the others; the weekday names are captions.
    QTextCharFormat day;
    day.setForeground(text);
    for (const Qt::DayOfWeek weekend : {Qt::Saturday, Qt::Sunday}) calendar->setWeekdayTextFormat(weekend, day);
    QTextCharFormat header;
    header.setForeground(quiet);
    header.setFont(KivType::mono(9, KivType::Weight::semibold));
    header.setBackground(card);
    calendar->setHeaderTextFormat(header);
    // The month bar: the card's colour, the primary text and the design's chevrons.
    if (auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        QPalette barColours = bar->palette();
        barColours.setColor(QPalette::Window, card);
        barColours.setColor(QPalette::Highlight, card);
        // The calendar draws its month bar in the selection colours: the bar's own are the card's.
        barColours.setColor(QPalette::HighlightedText, text);
        barColours.setColor(QPalette::WindowText, text);
        barColours.setColor(QPalette::ButtonText, text);
        bar->setPalette(barColours);
        bar->setBackgroundRole(QPalette::Window);
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            button->setPalette(barColours);
            button->setFont(KivType::body(11, KivType::Weight::semibold));
        }
        // The stock bar sizes the month to the name it shows and sets the year against it, so a
        // long name ("Dezember") runs into its menu arrow and the year: the month is as wide as the
        // longest name of the calendar's language with its arrow, and the bar's parts stand apart.
        if (auto* month = bar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))) {
            const QFontMetrics metrics(month->font());
            int widest = 0;
            for (int number = 1; number <= 12; ++number)
                widest = std::max(widest, metrics.horizontalAdvance(calendar->locale().standaloneMonthName(number)));
            const int arrow = month->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, month);
            month->setMinimumWidth(widest + arrow + 16);
        }
        if (bar->layout()) bar->layout()->setSpacing(6);
    }
    const std::pair<const char*, const char*> chevrons[] = {{"qt_calendar_prevmonth", "chevron.left"},
                                                            {"qt_calendar_nextmonth", "chevron.right"}};
    for (const auto& [name, symbol] : chevrons)
        if (auto* arrow = calendar->findChild<QToolButton*>(QString::fromLatin1(name)))
            arrow->setIcon(IconRegistry::icon(QString::fromLatin1(symbol), text));
}

}  // namespace

QRect taskCalendarPlace(const QRect& field, const QSize& size, const QRect& window) {
    const int left = std::clamp(field.left(), window.left(), std::max(window.left(), window.right() + 1 - size.width()));
    int top = field.bottom() + 1;
    if (top + size.height() > window.bottom() + 1) top = field.top() - size.height();
    top = std::clamp(top, window.top(), std::max(window.top(), window.bottom() + 1 - size.height()));
    return {QPoint(left, top), size};
}

QCalendarWidget* attachTaskScheduleCalendar(QDateTimeEdit* picker) {
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("taskScheduleCalendar"));
    picker->setCalendarWidget(calendar);
    styleCalendar(calendar);
    QWidget* popup = calendar->window();
    popup->installEventFilter(new CalendarPlacer(picker, popup));
    return calendar;
}
