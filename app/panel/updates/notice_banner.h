#pragma once
// The banner of a notice the update feed published (a title and a body) until the user dismisses
// it; a dismissed notice never shows again. Hidden while there is none.

#include <QString>
#include <QWidget>

class ControllerModel;
class KivButton;
class QLabel;

class NoticeBanner : public QWidget {
    Q_OBJECT
public:
    explicit NoticeBanner(ControllerModel& model, QWidget* parent = nullptr);

private:
    void refresh();

    ControllerModel& model_;
    QLabel* title_;
    QLabel* body_;
    KivButton* dismiss_;
    QString noticeId_;
};
