// The unsaved-captures banner.
#include "activity/meetings/library/meeting_capture_banner.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "activity/meetings/library/meeting_library_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "controller/controller_model.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"

namespace {

using W = KivType::Weight;

KivButton* meetingBannerButton(const QString& title, QWidget* parent) {
    auto* button = new KivButton(title, KivQuietButtonStyle{}, parent);
    button->setFont(KivType::body(11));
    return button;
}

}  // namespace

// Reads and decodes the list anew on each call, with no cache here, so a caller that needs one
// consistent view should take the result once, as render() does.
QList<OrphanCapture> MeetingCaptureBanner::recoverableOrphans(ControllerModel& model) {
    return OrphanCapture::recoverableAmong(OrphanCapture::decodeList(model.captureHealth().orphanCaptures.get()));
}

QList<StrandedCapture> MeetingCaptureBanner::strandedCaptures(ControllerModel& model) {
    return StrandedCapture::decodeList(model.captureHealth().strandedCaptures.get());
}

// The title and the explanation are built once here and stay; render() replaces what lies below
// them. rows_ must be set before render() runs, because render() adds its host widget to that
// layout. Either callback may be empty, since the bulk buttons test it when clicked.
MeetingCaptureBanner::MeetingCaptureBanner(ControllerModel& model, std::function<void()> askRecoverAll,
                                           std::function<void()> askSaveAll, QWidget* parent)
    : QWidget(parent), model_(model), askRecoverAll_(std::move(askRecoverAll)), askSaveAll_(std::move(askSaveAll)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 10, 24, 10);
    column->setSpacing(8);
    auto* title = new SessionsText(QStringLiteral("Unsaved captures"), KivType::body(11, W::semibold),
                                   [](const QWidget* widget) { return KivPalette::amber.resolved(widget); }, this);
    column->addWidget(title);
    auto* explanation = new SessionsText(
        QStringLiteral("Audio that never became a meeting. This is not Speakers’ Meetings to review."),
        KivType::body(11), sessionsSecondaryColor(), this);
    explanation->setWraps();
    column->addWidget(explanation);
    rows_ = column;
    render();
}

// Works from one snapshot of the lists and flags, so the look, the rows and their enabled states
// agree with each other. All rows live inside rowsHost_, which lets a rebuild drop them by
// replacing a single widget instead of tracking each row.
void MeetingCaptureBanner::render() {
    const QList<OrphanCapture> orphans = recoverableOrphans(model_);
    const QList<StrandedCapture> stranded = strandedCaptures(model_);
    const bool busy = model_.core().busy();
    const bool orphanBusy = model_.captureActions().orphanBusy.get();
    const MeetingCaptureBannerLook look = meetingCaptureBanner(orphans.size(), stranded.size(), busy, orphanBusy);
    setVisible(look.shown);
    // The old host is taken out of the layout and hidden at once, so it never shows beside the new
    // one, but its deletion waits for the event loop. If a click on one of its buttons leads to a
    // render before the handler returns, the button that sent the signal still exists.
    if (rowsHost_) {
        rows_->removeWidget(rowsHost_);
        rowsHost_->hide();
        rowsHost_->deleteLater();
    }
    // These pointers refer to buttons inside the old host, so they are reset before the new rows
    // are made. The accessors then can't hand out a button that is about to be deleted.
    rowButtons_.clear();
    recoverAll_ = nullptr;
    saveAll_ = nullptr;
    rowsHost_ = new QWidget(this);
    auto* column = new QVBoxLayout(rowsHost_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    CaptureActions& actions = model_.captureActions();
    const auto addRow = [&](const QString& label, SessionsTextColor color, const QString& action, bool enabled,
                            std::function<void()> run) {
        auto* row = new QHBoxLayout;
        auto* text = new SessionsText(label, KivType::body(11), std::move(color), rowsHost_);
        row->addWidget(text, 1);
        KivButton* button = meetingBannerButton(action, rowsHost_);
        button->setEnabled(enabled);
        connect(button, &KivButton::clicked, this, std::move(run));
        row->addWidget(button);
        column->addLayout(row);
        rowButtons_ << button;
    };
    // A Recover button also depends on its own orphan's recovering flag, while the Save rows and
    // the bulk buttons share look.buttonsEnabled. The click handler keeps a copy of the session id
    // because the orphans list ends with this call.
    for (const OrphanCapture& orphan : orphans)
        addRow(orphan.label(), sessionsPrimaryColor(), QStringLiteral("Recover"),
               meetingOrphanRecoverEnabled(busy, orphanBusy, orphan.recovering),
               [&actions, id = orphan.sessionId] { actions.recoverOrphan(id); });
    // Bulk buttons are not added to rowButtons_, so that list holds just the per-capture buttons.
    // The handler keeps its own copy of the callback.
    const auto addBulk = [&](const QString& title, const std::function<void()>& ask) {
        KivButton* button = meetingBannerButton(title, rowsHost_);
        button->setEnabled(look.buttonsEnabled);
        connect(button, &KivButton::clicked, this, [ask] {
            if (ask) ask();
        });
        column->addWidget(button, 0, Qt::AlignLeft);
        return button;
    };
    // Added between the two loops, so it sits under the orphan rows it covers and above the
    // still-live ones.
    if (look.recoverAll) recoverAll_ = addBulk(QStringLiteral("Recover all"), askRecoverAll_);
    for (const StrandedCapture& capture : stranded)
        addRow(capture.label(), sessionsTertiaryColor(), QStringLiteral("Save"), look.buttonsEnabled,
               [&actions, id = capture.sessionId] { actions.saveStranded(id); });
    if (look.saveAll) saveAll_ = addBulk(QStringLiteral("Save all still-live"), askSaveAll_);
    rows_->addWidget(rowsHost_);
}

// Tints the whole strip with amber at 8 percent opacity and then draws a one pixel line along the
// bottom edge. Colours are resolved on each paint, so none is stored that could go stale.
void MeetingCaptureBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor amber = KivPalette::amber.resolved(this);
    amber.setAlphaF(0.08f);
    painter.fillRect(rect(), amber);
    painter.fillRect(QRect(0, height() - 1, width(), 1), KivPalette::line.resolved(this));
}
