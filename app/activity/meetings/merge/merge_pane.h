#pragma once
// What the import and suggestions panes share: the panel colour behind them, their title row, and
// a load of their own that starts each time the pane comes on screen and that its leaving the
// screen (or its end) cancels. The work of their buttons is never cancelled.

#include <QWidget>

#include "controller/core/helper_task.h"

class KivButton;
class QHBoxLayout;

class MergePane : public QWidget {
    Q_OBJECT
public:
    ~MergePane() override;

protected:
    // Without `loadsOnAppearance` the pane shows whatever the model holds (the gallery's scenes).
    MergePane(bool loadsOnAppearance, QWidget* parent);

    // Starts the pane's load under `task`.
    virtual void loadOnAppearance(HelperTask& task) = 0;

    // The header's first row: the pane's title, then its busy indicator, Refresh and Close.
    struct TitleRow {
        QHBoxLayout* row;
        QWidget* spinner;
        KivButton* refresh;
        KivButton* close;
    };
    static TitleRow buildTitleRow(const QString& title, QWidget* header);

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool loadsOnAppearance_;
    // The load of the pane's present appearance.
    HelperTask appearance_;
};
