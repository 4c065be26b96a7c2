#pragma once
// The find bar above an archived chat: the find text, and once it holds two characters the
// counter ("2 of 5", "no matches"), the previous and next steps and "Clear". The text and the
// cursor are the window's, so they outlive the chat; the bar writes them and reports each change
// and each step, and the chat view marks and scrolls.

#include <QList>
#include <QWidget>
#include <functional>

class KivButton;
class SessionsText;
class QLineEdit;
struct ActivityWindowState;

class ChatFindBar : public QWidget {
    Q_OBJECT
public:
    // `matchIDs` answers the matching messages' ids for the current find text.
    ChatFindBar(ActivityWindowState& state, std::function<QList<qint64>()> matchIDs, QWidget* parent = nullptr);

    // Called after the find text changed (typing or "Clear").
    void setOnTextChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    // Called with the id of the match a step landed on.
    void setOnJump(std::function<void(qint64 id)> jump) { jump_ = std::move(jump); }

    // Moves the cursor by +1 or -1 through the current matches, wrapping; nothing without matches.
    void jumpToMatch(int step);

    // Shows the state's find text (seeded from outside) and its counter again.
    void refresh();

    QLineEdit* field() const { return field_; }
    SessionsText* counter() const { return counter_; }
    KivButton* previousButton() const { return previous_; }
    KivButton* nextButton() const { return next_; }
    KivButton* clearButton() const { return clear_; }

private:
    ActivityWindowState& state_;
    std::function<QList<qint64>()> matchIDs_;
    std::function<void()> changed_;
    std::function<void(qint64)> jump_;
    QLineEdit* field_;
    SessionsText* counter_;
    KivButton* previous_;
    KivButton* next_;
    KivButton* clear_;
};
