#pragma once
// The messages archive on the model: the archived days, the keyword search, the open day's chats,
// the open chat's messages, and search by meaning, which the user switches on (remembered under
// "kiv.archiveSemanticSearch"). One search text, `archiveQuery`, serves the keyword search, the
// open day's filter and search by meaning; it is trimmed before use and needs two characters.
//
// Replies carry their request, so none lands where it no longer belongs: the days apply in
// request order; a day's chats only while that day is the one open, a chat's messages only while
// that chat is; a keyword reply not after a clear or a newer search; an answer by meaning only
// while the trimmed search text is still the one it was asked for.

#include <QList>
#include <QString>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/counted_flag.h"
#include "controller/core/core_state.h"
#include "controller/core/model_state.h"
#include "models/messages/archive_models.h"

class ArchiveState final : public ModelState {
public:
    static inline const QString semanticSearchKey = QStringLiteral("kiv.archiveSemanticSearch");
    static constexpr double semanticTimeout = 180;
    static inline const QString tooShortNotice = QStringLiteral("Type at least two characters to search.");
    static inline const QString noRelatedDayNotice = QStringLiteral("No day related to that.");
    static inline const QString copiedNotice = QStringLiteral("Copied");

    // Reads the switch for search by meaning from the preferences.
    ArchiveState(const ControllerServices& services, CoreState& core, QObject* parent = nullptr);
    ~ArchiveState() override;

    Published<QList<ArchiveDay>> archiveDays{*this, {}};
    Published<QList<ArchiveHit>> archiveHits{*this, {}};
    // The trimmed text that archiveHits answer; empty while no keyword result stands.
    Published<QString> archiveHitsQuery{*this, QString()};
    Published<bool> archiveLoading{*this, false};
    Published<bool> archiveSearching{*this, false};
    // The search text as typed, untrimmed; the search field writes it.
    Published<QString> archiveQuery{*this, QString()};
    Published<std::optional<QString>> archiveNotice{*this, std::nullopt};
    // The last answer said the server has no archive routes.
    Published<bool> archiveRouteAbsent{*this, false};
    // The result line of the last keyword search.
    Published<std::optional<QString>> archiveSearchMeta{*this, std::nullopt};
    Published<QList<ArchiveChat>> archiveChats{*this, {}};
    Published<bool> archiveChatsLoading{*this, false};
    Published<std::optional<QString>> archiveChatsNotice{*this, std::nullopt};
    Published<QList<ArchiveMessage>> archiveMessages{*this, {}};
    Published<bool> archiveMessagesLoading{*this, false};
    Published<std::optional<QString>> archiveMessagesNotice{*this, std::nullopt};
    // The trimmed search text when the day was opened: the day view's filter.
    Published<QString> archiveChatsQuery{*this, QString()};
    Published<qint64> archiveMatchingChats{*this, 0};
    // The day view lists only the matching chats; the view's switch writes it too.
    Published<bool> archiveOnlyMatches{*this, false};

    Published<bool> semanticSearchEnabled{*this, false};
    Published<QList<ArchiveSemanticHit>> archiveSemanticHits{*this, {}};
    Published<bool> archiveSemanticRunning{*this, false};
    Published<std::optional<QString>> archiveSemanticNotice{*this, std::nullopt};

    // archiveQuery trimmed of white space and line breaks at both ends.
    QString trimmedArchiveQuery() const;

    void loadArchiveDays();
    // The keyword search of the trimmed text; a text under two characters sends nothing and drops
    // the search still under way, whose hits would stand under the notice asking for more.
    void runArchiveSearch();
    // Empties the text and every result, keyword and by meaning; replies still under way are dropped.
    void clearArchiveSearch();
    // Opens a day: its chats, filtered by the search text when it has two characters.
    void loadArchiveChats(const QString& date);
    void loadArchiveMessages(const QString& date, qint64 index);
    void closeArchiveDay();
    void closeArchiveChat();
    void copyArchiveMessage(const ArchiveMessage& message);

    // The keyword result on show answers the text as it stands and found at most one day.
    bool archiveResultIsThin() const;
    // Stores the switch only when it changes.
    void setSemanticSearchEnabled(bool enabled);
    // Asks by meaning about the trimmed text; nothing while the switch is off or the text is short.
    void runArchiveSemantic();

private:
    void applyDays(const HelperResponse& response);
    void applySearch(const HelperResponse& response, const QString& query);
    void applyChats(const HelperResponse& response);
    void applyMessages(const HelperResponse& response);
    void applySemantic(const HelperResponse& response);
    void forgetFinishedCalls();
    // Cancels the keyword search under way; its reply, if one still comes, is dropped.
    void dropRunningSearch();

    const ControllerServices& services_;
    CoreState& core_;
    quint64 daysRequested_ = 0;
    quint64 daysShown_ = 0;
    quint64 searchGeneration_ = 0;
    quint64 dayGeneration_ = 0;
    quint64 chatGeneration_ = 0;
    // Runs by meaning may overlap; the flag stays up until the last has ended.
    CountedFlag semanticRuns_{archiveSemanticRunning};
    HelperCall searchCall_;
    HelperCall dayCall_;
    HelperCall chatCall_;
    QList<HelperCall> otherCalls_;
};
