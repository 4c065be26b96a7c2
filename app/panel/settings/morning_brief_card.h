#pragma once
// The morning brief card: the brief's state in one line, and an editor of a draft of the loaded
// settings (on or off, time, weekdays, sources and their options) with Apply and Run Now. Reloads
// replace the draft only when the server's settings carry a new stamp, so unsaved edits survive.

#include <QString>
#include <optional>

#include "models/settings/morning_brief_settings.h"
#include "panel/widgets/panel_card.h"

class ControllerModel;

class MorningBriefCard : public KivCard {
    Q_OBJECT
public:
    static constexpr int spacing = 10;

    explicit MorningBriefCard(ControllerModel& model, QWidget* parent = nullptr);

    const std::optional<MorningBriefSettings>& draft() const { return draft_; }
    const QString& draftStamp() const { return draftStamp_; }
    bool sourcesExpanded() const { return sourcesExpanded_; }
    void setSourcesExpanded(bool expanded);

    // Copies the loaded settings into the draft when forced and there are any.
    void syncMorningBriefDraft(bool force);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followModel();
    // Draws again unless nothing but typed texts changed since the last drawing, so a field the
    // user types in is never taken away by a periodic refresh.
    void refresh();
    QString drawnState() const;
    void setDraft(MorningBriefSettings draft);
    void updateSource(const QString& sourceID, const std::function<void(MorningBriefSettings::Source&)>& change);

    QWidget* header();
    QWidget* placeholder();
    QWidget* schedule();
    QWidget* weekdays();
    QWidget* sources();
    QWidget* sourceRow(const MorningBriefSettings::Source& source);
    QWidget* optionEditor(const QString& sourceID, const MorningBriefSettings::OptionSpec& option,
                          const std::optional<JSONValue>& value);
    QWidget* actions();

    ControllerModel& model_;
    std::optional<MorningBriefSettings> draft_;
    QString draftStamp_;
    bool sourcesExpanded_ = false;
    std::optional<QString> observedStamp_;
    QString drawn_;
    bool everDrawn_ = false;
};
