#pragma once
// One enrolled voice's detail: who it is and its pills, four metric cards, where its training
// samples came from and what the meetings show of it, and its meeting history as the directory
// listed it. A history row hands its meeting's session id to `onOpenMeeting`; the pane has no
// other action and keeps no state: the window builds a new one from the fresh record.

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "activity/speakers/speakers_plain_row.h"
#include "models/voices/voice_directory_person.h"

// A rounded card in the card colour with a hairline border.
class VoiceDetailCard : public QWidget {
    Q_OBJECT
public:
    VoiceDetailCard(double radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double radius_;
};

// One meeting of the history: status icon, title and details, the match and its mark, a chevron,
// and the divider below that starts past the icon column.
class VoiceHistoryRow final : public SpeakersPlainRow {
    Q_OBJECT
public:
    VoiceHistoryRow(const VoiceDirectoryAppearance& appearance, QWidget* parent = nullptr);
    const QString& sessionId() const { return sessionId_; }

private:
    QString sessionId_;
};

class VoiceDetailPane final : public QWidget {
    Q_OBJECT
public:
    VoiceDetailPane(const VoiceDirectoryPerson& person, std::optional<bool> routeAvailable,
                    std::function<void(const QString&)> onOpenMeeting, QWidget* parent = nullptr);

    QList<VoiceHistoryRow*> historyRows() const { return historyRows_; }

private:
    QWidget* buildHeader(const VoiceDirectoryPerson& person);
    QWidget* buildMetrics(const VoiceDirectoryPerson& person, bool history);
    QWidget* buildInfoCards(const VoiceDirectoryPerson& person, bool history);
    QWidget* buildHistory(const VoiceDirectoryPerson& person, std::optional<bool> routeAvailable);

    std::function<void(const QString&)> onOpenMeeting_;
    QList<VoiceHistoryRow*> historyRows_;
};
