#pragma once
// The row at the top of the control panel that is always there: the update banner when an update
// waits, else the running version with a button that checks the update feed now; under either,
// the one answer the model holds for the user (a check's outcome), until dismissed.

#include <QWidget>
#include <functional>

class ControllerModel;
class KivButton;
class QLabel;
class UpdateBanner;

class UpdateRow : public QWidget {
    Q_OBJECT
public:
    // `requestInstallConfirmation` opens the panel's dialog that confirms the installation.
    UpdateRow(ControllerModel& model, std::function<void()> requestInstallConfirmation, QWidget* parent = nullptr);

private:
    QWidget* buildAnswerCard();
    void refresh();
    void refreshAnswer();

    ControllerModel& model_;
    UpdateBanner* banner_;
    QWidget* versionRow_;
    QLabel* version_;
    QLabel* checking_;
    KivButton* check_;
    QWidget* answerCard_ = nullptr;
    class KivSymbolView* answerFailed_ = nullptr;
    class KivSymbolView* answerFine_ = nullptr;
    QLabel* answerTitle_ = nullptr;
    QLabel* answerText_ = nullptr;
};
