#pragma once
// The Sessions search bar: the query field (with its clear button), the "Recency" menu and the
// keyword-only hint. Every change of the query goes to the model and schedules a search.

#include <QWidget>

class ControllerModel;
class QComboBox;
class QLineEdit;
class QToolButton;
class SessionsText;

class SessionsSearchBar : public QWidget {
    Q_OBJECT
public:
    explicit SessionsSearchBar(ControllerModel& model, QWidget* parent = nullptr);
    // Takes the model's query, order and hint without scheduling a search.
    void sync();

    QLineEdit* queryField() const { return field_; }
    QToolButton* clearButton() const { return clear_; }
    QComboBox* recencyMenu() const { return recency_; }
    SessionsText* hint() const { return hint_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void queryEdited(const QString& text);

    ControllerModel& model_;
    QLineEdit* field_;
    QToolButton* clear_;
    QComboBox* recency_;
    SessionsText* hint_ = nullptr;
    bool syncing_ = false;
};
