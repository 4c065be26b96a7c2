#pragma once
// The Voices subview's table: the notices above it, the column header and one drawn row per voice
// in a QListView (a large directory costs only the rows on screen), or the no-match line with its
// "Clear search". The empty and loading states are the section's. A row's click or activation
// hands its voice's name to `onOpen`. The view keeps no voices of its own beyond what it was last
// given.

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>
#include <functional>

#include "activity/speakers/voice_directory_rules.h"

class QListView;
class QVBoxLayout;
class KivButton;

class VoiceDirectoryListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { cellsRole = Qt::UserRole + 1, sourceLineRole, ownerRole, attentionRole };

    using QAbstractListModel::QAbstractListModel;
    void setVoices(QList<VoiceDirectoryPerson> voices, bool history);
    const QList<VoiceDirectoryPerson>& voices() const { return voices_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The name for display, the spoken label and "Open voice history" for accessibility.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<VoiceDirectoryPerson> voices_;
    bool history_ = true;
};

// Draws one voice: avatar, name with its pills over the source line, the five figures, a chevron
// and the inset divider below.
class VoiceDirectoryRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 12 + voice_directory::avatarSize + 12 + 1;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class VoiceDirectoryList final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QList<VoiceDirectoryPerson> visible;
        bool history = true;
        QList<voice_directory::Notice> notices;
        QString search;
        friend bool operator==(const Look&, const Look&) = default;
    };

    VoiceDirectoryList(std::function<void(const QString&)> onOpen, std::function<void()> onClearSearch,
                       QWidget* parent = nullptr);
    void show(const Look& look);

    QListView* listView() const { return list_; }
    VoiceDirectoryListModel* listModel() const { return model_; }
    QWidget* columnHeader() const { return header_; }
    // The no-match block; null while voices are listed.
    QWidget* noMatch() const { return noMatch_; }
    KivButton* clearSearchButton() const { return clearSearch_; }
    QList<QWidget*> noticeViews() const { return noticeViews_; }

private:
    QWidget* buildHeader();
    QWidget* buildNoMatch(const QString& search);

    std::function<void(const QString&)> onOpen_;
    std::function<void()> onClearSearch_;
    QVBoxLayout* notices_;
    QVBoxLayout* table_;
    QWidget* header_;
    QListView* list_;
    VoiceDirectoryListModel* model_;
    QWidget* noMatch_ = nullptr;
    KivButton* clearSearch_ = nullptr;
    QList<QWidget*> noticeViews_;
    std::optional<Look> shown_;
};

// The empty directory: the failure and its Retry, or the enrolment hint and the button that opens
// Samples to review.
QWidget* voiceDirectoryEmptyState(const voice_directory::EmptyState& state, std::function<void()> action,
                                  QWidget* parent = nullptr);
