#pragma once
// Today's turns with the glasses, loaded through "recent-messages" (30 turns, newest first), with
// a status that tells the Messages list why it may be empty, and the copy of one turn.
//
// Refreshes may overlap; each carries its place in the order they were asked, and a reply older
// than one already shown is dropped, so a slow early reply never replaces a newer list.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/model_state.h"
#include "models/messages/glasses_turn.h"

class RecentMessagesState final : public ModelState {
    Q_OBJECT

public:
    static inline const QString copiedNotice = QStringLiteral("Copied");

    RecentMessagesState(const ControllerServices& services, CoreState& core, QObject* parent = nullptr);
    ~RecentMessagesState() override;

    Published<QList<GlassesTurn>> recentMessages{*this, {}};
    Published<RecentGlassesStatus> recentGlassesStatus{*this, RecentGlassesStatus::idle};
    // The server's day of the turns as it wrote it; kept when a refresh fails.
    Published<std::optional<QString>> recentGlassesDate{*this, std::nullopt};

    // Loads today's turns. A quiet refresh shows no loading state, leaves error alone on success
    // and posts no failure notice. `done` runs once this refresh has ended, applied or dropped.
    void refreshRecentMessages(bool quiet = false, std::function<void()> done = {});
    // Puts the turn's two-line text on the clipboard and says "Copied".
    void copyTurn(const GlassesTurn& turn);
    // Puts today's whole conversation on the clipboard as one text, oldest turn first, and says
    // "Copied"; also with no turns.
    void copyHandoff();
    // That text: a header with the day (the server's, else today's date in UTC) and the count, an
    // instruction line, then each turn's two lines and an empty line.
    static QString plainTextHandoff(const QList<GlassesTurn>& turns, const std::optional<QString>& day,
                                    const QDateTime& now);

    // The status a failed refresh ends in, by its text: "Server stopped" first, then
    // "Unauthorized", in any letter case; anything else is an error.
    static RecentGlassesStatus failureStatus(const QString& message);

signals:
    // What the thumbnail cache, which the media state beside this one keeps, does around a
    // refresh (the model connects the two). At the start of every refresh: the loads of the list
    // about to be replaced stop.
    void refreshStarting();
    // After a successful load, with the new list: only loaded thumbnails of listed attachments stay.
    void turnsLoaded(const QList<GlassesTurn>& turns);

private:
    void applyReply(const JSONObject& details, bool quiet);
    void applyFailure(const QString& message, bool quiet);

    const ControllerServices& services_;
    CoreState& core_;
    quint64 requested_ = 0;
    quint64 shown_ = 0;
    QList<HelperCall> calls_;
};
