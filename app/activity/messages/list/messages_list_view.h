#pragma once
// The Messages section below its header: the search row (tab picker, the one search field of both
// tabs, the keyword search's spinner, "Clear" and the "Meaning" switch), the crossing strip, and
// the content: the archive pane on the Archive tab, else today's turns, their progress or their
// empty and miss copies. The tab and selections live in the window's state; everything else is
// the model's. It follows the model by itself and keeps the section header in step.

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "activity/activity_cells.h"
#include "activity/activity_section_list.h"
#include "activity/activity_tab_picker.h"
#include "activity/activity_tabs.h"
#include "activity/messages/list/messages_crossing_strip.h"
#include "activity/messages/list/messages_list_rules.h"
#include "models/messages/glasses_turn.h"

class ActivityWindowHost;
class ControllerModel;
class KivButton;
class ModelFollower;
class QCheckBox;
class QLineEdit;
class QVBoxLayout;

// Builds a view of the section for the window (the archive pane is one).
using MessagesViewFactory = std::function<QWidget*(ActivityWindowHost&)>;

// The header: "Recent messages", the feed's status, Refresh and "Copy handoff", in both tabs.
ActivitySectionHeaderArguments messagesHeader(ActivityWindowHost& host);

class MessagesListView final : public QWidget {
    Q_OBJECT
public:
    MessagesListView(ActivityWindowHost& host, MessagesViewFactory archivePane, QWidget* parent = nullptr);

    // Draws again from the model and the window state.
    void render();
    // The tab switch, run once per change whether the picker or the crossing strip asked: clears
    // the selections, closes the open day and chat and, entering Archive, loads the days when none
    // are known and starts the pending keyword search. Choosing the tab shown does nothing.
    void chooseSubview(MessagesSubview subview);
    // Starts the keyword search when the query is entered and the hits answer another text.
    void runPendingArchiveSearch();

    KivButton* subviewButton(MessagesSubview subview) const;
    QLineEdit* searchField() const { return search_; }
    KivButton* clearButton() const { return clear_; }
    QWidget* searchSpinner() const { return spinner_; }
    QCheckBox* meaningBox() const { return meaning_; }
    // The strip while it shows; null otherwise.
    QWidget* crossingStrip() const { return strip_; }
    QWidget* content() const { return content_; }

private:
    QWidget* buildSearchRow();
    void renderControls();
    // The strip's facts while a query is entered.
    std::optional<MessagesCrossingFacts> crossingFacts() const;
    void renderStrip();
    // What the content area draws: its kind, its sentence and the rows of the recent list.
    using ContentKey = std::tuple<MessagesListContent, QString, QList<GlassesTurn>>;
    ContentKey drawnContentKey() const;
    void renderContent();
    void updateHeader();
    QWidget* buildRecentList(const QList<GlassesTurn>& turns);
    void openTurn(const QString& id);

    ActivityWindowHost& host_;
    ControllerModel& model_;
    MessagesViewFactory archivePane_;
    QVBoxLayout* column_ = nullptr;
    std::unique_ptr<ActivityTabPicker<MessagesSubview>> picker_;
    QLineEdit* search_ = nullptr;
    QWidget* spinner_ = nullptr;
    KivButton* clear_ = nullptr;
    QCheckBox* meaning_ = nullptr;
    QWidget* stripFrame_ = nullptr;
    QWidget* strip_ = nullptr;
    QWidget* content_ = nullptr;
    ModelFollower* stripFollower_ = nullptr;
    ModelFollower* contentFollower_ = nullptr;
    ActivityFollowedHeader followedHeader_;
    bool syncing_ = false;
};
