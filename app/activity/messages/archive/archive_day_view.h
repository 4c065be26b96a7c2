#pragma once
// An archived day: its date and counts, the search bar while the day was opened with a query
// (with "Only matches" when the helper counted matching chats), and one row per chat; a row
// opens its chat. The view follows the model's open day and keeps nothing of its own.

#include <QString>
#include <QWidget>

class ActivityWindowHost;
class QCheckBox;

class ArchiveDayView : public QWidget {
    Q_OBJECT
public:
    ArchiveDayView(ActivityWindowHost& host, const QString& date, QWidget* parent = nullptr);

    // Null unless the bar shows and the helper counted matching chats.
    QCheckBox* onlyMatchesSwitch() const { return onlyMatches_; }

private:
    void render();
    QWidget* buildBody(QWidget* page);
    QWidget* buildSearchBar(QWidget* holder);

    ActivityWindowHost& host_;
    QString date_;
    class QVBoxLayout* column_;
    QWidget* shown_ = nullptr;
    QCheckBox* onlyMatches_ = nullptr;
};
