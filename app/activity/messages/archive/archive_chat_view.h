#pragma once
// An archived chat: the find bar over a column of its messages, each a header line with its copy
// button and the "You" and "Kiv" blocks. A message holding the find text is framed in green and
// badged "match"; marks, frames and badges follow every keystroke, and a step scrolls the match
// it lands on into the middle of the view. While the chat loads, fails or is empty it shows that
// instead, and it follows the model until the messages arrive.

#include <QList>
#include <QString>
#include <QWidget>

#include "activity/activity_navigation.h"
#include "models/messages/archive_models.h"

class ActivityWindowHost;
class ChatFindBar;
class QScrollArea;
class ArchiveChatMessageItem;

class ArchiveChatView : public QWidget {
    Q_OBJECT
public:
    ArchiveChatView(ActivityWindowHost& host, const QString& date, int index, QWidget* parent = nullptr);

    // Null until the messages are shown.
    ChatFindBar* findBar() const { return findBar_; }
    QScrollArea* scroller() const { return scroller_; }
    // The message items in chat order.
    const QList<ArchiveChatMessageItem*>& items() const { return items_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ActivityArchiveChatHead head() const;
    void render();
    QWidget* buildChat(const QList<ArchiveMessage>& messages);
    void seedFindText();
    void followFindText();
    void bringIntoView(qint64 id);

    ActivityWindowHost& host_;
    QString date_;
    int index_;
    class QVBoxLayout* page_;
    QWidget* shown_ = nullptr;
    ChatFindBar* findBar_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    QList<ArchiveChatMessageItem*> items_;
};

// One message of the chat, framed while it matches the find text.
class ArchiveChatMessageItem : public QWidget {
    Q_OBJECT
public:
    qint64 messageID() const { return id_; }
    bool matched() const { return matched_; }
    QWidget* badge() const { return badge_; }
    QWidget* copyButton() const { return copy_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class ArchiveChatView;
    ArchiveChatMessageItem(qint64 id, QWidget* parent) : QWidget(parent), id_(id) {}
    void setFind(bool matched, const QString& findText);

    qint64 id_;
    bool matched_ = false;
    class QVBoxLayout* column_ = nullptr;
    QWidget* badge_ = nullptr;
    QWidget* copy_ = nullptr;
    QList<class MessageBlock*> blocks_;
};
