#pragma once
// The speaker review of one meeting in the Activity window: the header (title, figure lines, copy
// buttons and "Next to name" on Ctrl+]), then the loading view, the scrolling review (timeline,
// notes, one row per voice, write-up) or the error state, then the error banner and the pending
// correction's card, both pinned under the scroller. It follows the model and keeps only the
// hovered timeline run and the names typed per voice label; every action is a model call or a move
// of the window it sits in.

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "activity/speakers/speaker_review_rules.h"
#include "activity/speakers/speaker_review_voice_row.h"

class ActivityWindowHost;
class ControllerModel;
class ModelFollower;
class KivButton;
class QScrollArea;
class QShortcut;
class QVBoxLayout;

class SpeakerReviewPane final : public QWidget {
    Q_OBJECT
public:
    SpeakerReviewPane(ControllerModel& model, ActivityWindowHost& host, QWidget* parent = nullptr);

    void render();

    const std::optional<SpeakerTimelineSpan>& hoveredSpan() const { return hoveredSpan_; }
    QShortcut* nextShortcut() const { return nextShortcut_; }
    // The shown header button with that title (or a title beginning with it); null when none.
    KivButton* headerButton(const QString& title) const;
    QList<SpeakerReviewVoiceRow*> voiceRows() const { return rows_; }
    QScrollArea* scroller() const { return scroller_; }

private:
    struct HeaderLook {
        QString title;
        QList<SpeakerReviewFigure> figures;
        bool copyButtons = false;
        qint64 fullChars = 0;
        bool nextAvailable = false;
        friend bool operator==(const HeaderLook&, const HeaderLook&) = default;
    };
    // What the scrolling content is built from: the rows refresh themselves in place.
    struct ContentLook {
        SpeakerReviewRegions::Main main = SpeakerReviewRegions::Main::nothing;
        std::optional<SpeakerReview> review;
        SpeakerWriteUp writeUp;
        QString error;
        friend bool operator==(const ContentLook&, const ContentLook&) = default;
    };
    struct FooterLook {
        std::optional<QString> banner;
        std::optional<PendingCorrection> correction;
        bool mergeInFlight = false;
        std::optional<PendingCorrection> applying;
        friend bool operator==(const FooterLook&, const FooterLook&) = default;
    };

    std::optional<QString> nextUnnamed() const;
    void openNextUnnamed();
    HeaderLook headerLook() const;
    ContentLook contentLook(const SpeakerReviewRegions& regions) const;
    FooterLook footerLook(const SpeakerReviewRegions& regions) const;
    void followInPlace();
    void replaceBlock(QWidget*& slot, QWidget* made, int index, int stretch);
    QWidget* buildHeader(const HeaderLook& look);
    QWidget* buildContent(const ContentLook& look);
    QWidget* buildReview(const SpeakerReview& review, const SpeakerWriteUp& writeUp);
    QWidget* buildFooter(const FooterLook& look);
    // Forgets the typed names of voices the review no longer lists, and all of them for another meeting.
    void keepTypedNamesOf(const SpeakerReview& review);

    ControllerModel& model_;
    ActivityWindowHost& host_;
    std::optional<SpeakerTimelineSpan> hoveredSpan_;
    std::shared_ptr<SpeakerTypedNames> typedNames_ = std::make_shared<SpeakerTypedNames>();
    std::optional<QString> typedSession_;
    QVBoxLayout* column_;
    QWidget* header_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* footer_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    QList<KivButton*> headerButtons_;
    QList<SpeakerReviewVoiceRow*> rows_;
    QShortcut* nextShortcut_;
    // The header's, the content's and the footer's, in that order.
    QList<ModelFollower*> followers_;
};
