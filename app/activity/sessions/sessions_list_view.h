#pragma once
// The Sessions section below its header: the search bar, the hooks banner and the body (search
// results, a placeholder or the session rows with today's job runs). It follows the model's
// session state and keeps the section header above it current. A row click selects the session in
// the window and opens it.

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "activity/activity_cells.h"
#include "activity/activity_section_list.h"
#include "activity/sessions/session_row_rules.h"
#include "activity/sessions/sessions_list_rules.h"
#include "models/pet/scheduled_job_run.h"

class ActivityWindowHost;
class ControllerModel;
class KivButton;
class QVBoxLayout;
class SessionsSearchBar;
class SessionRowView;
class JobRunRowView;
class SessionsText;

// Today's finished job runs, newest first; the pet's poll fills them.
using SessionsJobRunSource = std::function<QList<ScheduledJobRun>()>;

// The list facts of the model at this moment, `visible` being what the list shows.
SessionsListFacts sessionsListFacts(ControllerModel& model, const QList<ClaudeSession>& visible);
QList<ClaudeSession> sessionsVisible(ControllerModel& model);
// The section header: title, status, refresh, stats and the clock picker while no search runs.
ActivitySectionHeaderArguments sessionsHeader(ControllerModel& model);
// Selects the session in the window, then opens it.
void openSessionRow(ActivityWindowHost& host, const ClaudeSession& session);

// The hooks banner line and the install note under it.
class SessionsHooksBannerView : public QWidget {
    Q_OBJECT
public:
    explicit SessionsHooksBannerView(ControllerModel& model, QWidget* parent = nullptr);
    void show(const SessionHooksBanner& banner);
    KivButton* button() const { return button_; }
    QWidget* line() const { return line_; }
    SessionsText* note() const { return note_; }

private:
    ControllerModel& model_;
    QWidget* line_;
    SessionsText* message_;
    KivButton* button_;
    SessionsText* note_;
    SessionHooksBanner shown_;
};

class SessionsListView : public QWidget {
    Q_OBJECT
public:
    SessionsListView(ControllerModel& model, ActivityWindowHost& host, SessionsJobRunSource jobRuns,
                     QWidget* parent = nullptr);

    SessionsSearchBar* searchBar() const { return searchBar_; }
    SessionsHooksBannerView* banner() const { return banner_; }
    QList<SessionRowView*> rows() const;
    QList<JobRunRowView*> jobRunRows() const;
    QWidget* body() const { return body_; }

private:
    // The search bar, hooks banner and header, which update in place.
    void followInPlace();
    // What the body draws: its kind and every row's shown values.
    QString drawnBodyKey() const;
    void renderBody();
    QWidget* buildBody(const SessionsBody& body, const QList<ClaudeSession>& visible, const QList<ScheduledJobRun>& runs);
    QWidget* buildSearchResults(const QList<ClaudeSession>& visible);
    QWidget* buildRows(const QList<ClaudeSession>& visible, const QList<ScheduledJobRun>& runs);
    // What every row of the list and of the hits is drawn against: look-alike titles across both,
    // the clock the rows show and the present moment.
    SessionRowContext rowContext(const QList<ClaudeSession>& visible, const QList<SessionSearchHit>& hits) const;
    QWidget* jobRunsSection(const QList<ScheduledJobRun>& runs, QWidget* parent);
    void updateHeader();

    ControllerModel& model_;
    ActivityWindowHost& host_;
    SessionsJobRunSource jobRuns_;
    SessionsSearchBar* searchBar_;
    SessionsHooksBannerView* banner_;
    QVBoxLayout* column_;
    QWidget* body_ = nullptr;
    // The query whose hits the body shows; empty while it shows anything else.
    QString answeredQuery_;
    ActivityFollowedHeader followedHeader_;
};
