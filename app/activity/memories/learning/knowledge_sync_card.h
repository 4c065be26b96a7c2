#pragma once
// The Sync card of the Knowledge view: the index status rows (or the status failure, or
// "Loading…"), the line of a build started from here, and "Build index" while the index is
// missing or stale and no build is in flight.

#include <QWidget>

class ControllerModel;
class KivButton;
class QVBoxLayout;

class KnowledgeSyncCard : public QWidget {
    Q_OBJECT
public:
    explicit KnowledgeSyncCard(ControllerModel& model, QWidget* parent = nullptr);

    void render();
    // Null while the button is not offered.
    KivButton* buildButton() const { return build_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ControllerModel& model_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
    KivButton* build_ = nullptr;
};
