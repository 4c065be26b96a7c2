// The root's layout, its moves and its window-level presentations.
#include "activity/activity_window.h"
#include "design/access/kiv_accessible_rows.h"
#include "design/access/kiv_reading_order.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

#include "activity/activity_cells.h"
#include "activity/activity_home.h"
#include "activity/activity_motion.h"
#include "activity/activity_navigation_bar.h"
#include "activity/activity_rail.h"
#include "activity/activity_section_list.h"
#include "activity/held_undo_confirm.h"
#include "controller/controller_model.h"
#include "controller/core/model_follower.h"
#include "surfaces/alert_surfaces.h"
#include "design/cards/kiv_confirm.h"
#include "design/look/kiv_motion.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"
#include "models/status/server_state_words.h"

ActivityHeldNamingOverlay::ActivityHeldNamingOverlay(QWidget* parent) : KivSheetLayer(parent), card_(new QWidget(this)) {
    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(0, 0, 0, 0);
    card_->setAutoFillBackground(false);
    hide();
}

void ActivityHeldNamingOverlay::setSheet(QWidget* sheet) {
    if (sheet_ == sheet) return;
    // A sheet that follows another while the overlay shows opens on its own safe control, as the
    // first did; the one it follows goes out of sight at once, so the focus never passes behind.
    const bool replacing = sheet_ && isVisible();
    if (replacing) setFocus(Qt::OtherFocusReason);
    if (sheet_) {
        sheet_->hide();
        sheet_->deleteLater();
    }
    sheet_ = sheet;
    if (sheet) {
        card_->layout()->addWidget(sheet);
        // At once, not on the layout's next turn: its controls take the focus below.
        if (replacing) sheet->show();
    }
    placeCard();
    if (replacing && sheet) focusSafeControl();
}

void ActivityHeldNamingOverlay::placeCard() {
    const QSize wanted = sheet_ ? sheet_->sizeHint().boundedTo(size() - QSize(48, 48)) : QSize(320, 200);
    card_->resize(wanted);
    card_->move((width() - wanted.width()) / 2, (height() - wanted.height()) / 2);
}

void ActivityHeldNamingOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, int(255 * scrimOpacity)));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(card_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(shape, KivPalette::panel.resolved(this));
    painter.setPen(QPen(KivPalette::line.resolved(this), 1));
    painter.drawPath(shape);
}

void ActivityHeldNamingOverlay::mousePressEvent(QMouseEvent* event) {
    if (!card_->geometry().contains(event->position().toPoint())) emit scrimClicked();
    event->accept();
}

void ActivityHeldNamingOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCard();
}

ActivityWindow::ActivityWindow(ControllerModel& model, ActivityFeatures features, QWidget* parent)
    : QWidget(parent), model_(&model), state_(model.clock().now()), features_(std::move(features)),
      operations_(model, features_) {
    setMinimumSize(minimumContentWidth, minimumContentHeight);
    setFont(KivType::body(13));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    navigationBar_ = new ActivityNavigationBar(this);
    column->addWidget(navigationBar_);
    rail_ = new ActivityRail(this);
    column->addWidget(rail_);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(KivPalette::line.resolved(this).name(QColor::HexArgb)));
    column->addWidget(divider);
    contentArea_ = new QWidget(this);
    contentLayout_ = new QVBoxLayout(contentArea_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    contentLayout_->setSpacing(0);
    column->addWidget(contentArea_, 1);
    home_ = new ActivityHome(state_, contentArea_);
    home_->hide();
    overlay_ = new ActivityHeldNamingOverlay(this);
    errorAlert_ = KivConfirm::on(contentArea_);
    errorAlert_->setSheetKind(KivSheetLayer::Kind::alert);
    connect(errorAlert_, &KivConfirm::presentedChanged, this, [this](bool presented) {
        // However the user closes it (OK, Escape, the scrim), the error goes.
        if (!presented && !withdrawingAlert_ && model_ && model_->core().error.get())
            model_->core().error.set(std::nullopt);
    });
    AlertSurfaces& alertSurfaces = AlertSurfaces::instance();
    alertSurfaces.add(this);
    connect(&alertSurfaces, &AlertSurfaces::surfacesChanged, this, &ActivityWindow::render);

    connect(navigationBar_, &ActivityNavigationBar::homeClicked, this, &ActivityWindow::goHome);
    connect(navigationBar_, &ActivityNavigationBar::backClicked, this, &ActivityWindow::goBack);
    connect(rail_, &ActivityRail::chosen, this, &ActivityWindow::select);
    connect(home_, &ActivityHome::chosen, this, &ActivityWindow::select);
    connect(overlay_, &ActivityHeldNamingOverlay::scrimClicked, this, [this] {
        // A held-voice command that runs keeps the overlay up.
        if (!features_.heldVoiceBusy()) closeHeldNamingOverlay();
    });
    connect(overlay_, &ActivityHeldNamingOverlay::escapePressed, this, &ActivityWindow::closeHeldNamingOverlay);
    connect(&model.core(), &ModelState::changed, this, [this] {
        scheduleLaunchSection();
        render();
    });
    statusTicks_ = model.core().status.watch([this] { retryFailedSection(); });
    for (const auto& feature : features_.all()) feature->attach(*this);
    buildShortcuts();
    render();
}

ActivityWindow::~ActivityWindow() {
    // The views read the features and the window state, members that go before QWidget deletes
    // its children: the views go first. A model change their going causes draws nothing any more.
    model_ = nullptr;
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void ActivityWindow::buildShortcuts() {
    auto* home = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H), this);
    connect(home, &QShortcut::activated, this, &ActivityWindow::goHome);
    // Ctrl+Left moves by word in text fields, so Back takes the platform's own key.
    auto* back = new QShortcut(QKeySequence::Back, this);
    connect(back, &QShortcut::activated, this, &ActivityWindow::goBack);
    int digit = 1;
    for (ActivitySection section : allActivitySections) {
        auto* choose = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + digit++)), this);
        connect(choose, &QShortcut::activated, this, [this, section] { rail_->tab(section)->click(); });
    }
    // An open sheet or confirmation takes Escape itself (the sheet layer's); here it goes back.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &ActivityWindow::goBack);
}

bool ActivityWindow::heldNamingOverlayOpen() const {
    return activityHeldNamingOverlayOpen(state_, features_.heldNamingShowReview());
}

void ActivityWindow::closeHeldNamingOverlay() {
    // Cancelling the preview is the held-naming feature's; it refuses while a command runs.
    if (features_.heldNamingShowReview()) features_.perform(activityCall(ActivityOperation::cancelHeldNamingPreview), {});
    state_.heldNaming.heldNamingResultOpen = false;
    state_.heldNaming.heldNamingHistoryOpen = false;
    render();
}

void ActivityWindow::runTransition(const ActivityTransition& transition) {
    // The underline moves and the new page fades in with an animated change; reduce motion makes
    // both happen at once.
    // The calls run first, so that the page is built on the loads they started: one built before
    // them would show the detail as empty.
    railAnimates_ = pageFades_ = transition.animated && !KivMotion::reduceMotion();
    for (const ActivityCall& call : transition.calls) operations_.perform(call, {});
    render();
    railAnimates_ = pageFades_ = false;
    if (!transition.loads.isEmpty()) {
        // The loads of a transition within a section are its lists' loads: one at a time.
        if (state_.section) loadSection(transition.loads, SectionLoadAsk::user);
        else runActivityLoadSteps(operations_, transition.loads, this);
    }
    render();
}

void ActivityWindow::loadSection(QList<ActivityLoadStep> steps, SectionLoadAsk ask) {
    // The same list is loaded by the same operations, whichever pane or tick asks.
    std::vector<ActivityOperation> list;
    for (const ActivityLoadStep& step : steps) list.push_back(step.operation);
    SectionLoading& loading = sectionLoads_[list];
    if (loading.running) {
        // The running load answers a tick as well; the user's ask runs once it ends, so that the
        // answer shown last is the one to the newest ask.
        if (ask == SectionLoadAsk::user) loading.next = std::move(steps);
        return;
    }
    loading.running = true;
    runActivityLoadSteps(operations_, std::move(steps), this, [this, list] {
        SectionLoading& ended = sectionLoads_[list];
        ended.running = false;
        if (!ended.next) return;
        QList<ActivityLoadStep> next = std::move(*ended.next);
        ended.next.reset();
        loadSection(std::move(next), SectionLoadAsk::user);
    });
}

void ActivityWindow::select(ActivitySection section) { runTransition(activitySelect(state_, section)); }

void ActivityWindow::goBack() { runTransition(activityGoBack(state_, features_.routeFlags(state_))); }

void ActivityWindow::goHome() { runTransition(activityGoHome(state_)); }

void ActivityWindow::scheduleLaunchSection() {
    if (launchScheduled_ || !model_) return;
    const CoreState& core = model_->core();
    if (!core.activityOpenSection.get() && !core.activityOpenSessionID.get()) return;
    // A writer sets the session and then the section; applying on the next turn of the event loop
    // sees the whole request rather than its first half.
    launchScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        launchScheduled_ = false;
        applyLaunchSection();
    });
}

void ActivityWindow::applyLaunchSection() {
    if (!model_ || applyingLaunch_) return;
    CoreState& core = model_->core();
    const ActivityLaunchRequest request{core.activityOpenSection.get(), core.activityOpenSessionID.get()};
    if (request.isEmpty()) return;
    // Both fields are read before either is cleared: clearing one publishes a change that must not
    // see half a request.
    applyingLaunch_ = true;
    core.activityOpenSection.set(std::nullopt);
    core.activityOpenSessionID.set(std::nullopt);
    applyingLaunch_ = false;
    const std::optional<QString> found =
        request.sessionID ? features_.petSession(*request.sessionID) : std::optional<QString>();
    runTransition(activityApplyLaunch(state_, request, found));
}

void ActivityWindow::retryFailedSection() {
    // Before the window appears, its opening load is still to come; a window out of sight loads
    // what it is shown with.
    if (!model_ || !appeared_ || !isVisible() || !state_.section) return;
    if (!model_->core().status->running) return;
    // The section's state is checked against the status just published: one that shows a failed
    // load, or whose rows the server's state stood in place of, loads again, as choosing it would.
    const ActivityFeature* feature = features_.forSection(*state_.section);
    auto* frame = qobject_cast<ActivitySectionListFrame*>(contentView_);
    const bool missed = frame && frame->takeMissedAnswers();
    if (!feature || (!missed && !feature->listShowsFailure(state_))) return;
    loadSection(activitySectionLoad(*state_.section, state_), SectionLoadAsk::tick);
}

void ActivityWindow::runCloseOperations() {
    if (!model_) return;
    for (ActivityOperation operation :
         {ActivityOperation::closeMediaPreview, ActivityOperation::closeSpeakerReview, ActivityOperation::stopGraphBuildPoll,
          ActivityOperation::closeContextDetail, ActivityOperation::closeLibraryDetail,
          ActivityOperation::closeClaudeSession}) {
        if (!model_) return;
        operations_.perform(activityCall(operation), {});
    }
}

void ActivityWindow::render() {
    if (!model_) return;
    const ActivityRouteFlags flags = features_.routeFlags(state_);
    const bool hasDetail = activityHasDetail(state_, flags);
    navigationBar_->showLook(ActivityNavigationBarLook{activityCanGoBack(state_, flags), state_.section, hasDetail,
                                                       activityDetailTitle(state_, features_.detailFacts(state_)),
                                                       model_->core().status->running,
                                                       server_state_words::barLine(model_->core().status.get())});
    rail_->setSelected(state_.section, railAnimates_);
    home_->setMetrics(features_.homeFacts(model_->core().status.get()));
    showContent(activityContent(state_, flags));
    if (auto* frame = qobject_cast<ActivitySectionListFrame*>(contentView_))
        frame->showServerState(server_state_words::sectionWords(model_->core().status.get()));
    renderOverlay();
    renderErrorAlert();
    renderUndoConfirmation();
    restartWindowTasks();
}

void ActivityWindow::showContent(const ActivityContent& content) {
    // The same row keeps its view, so what is typed into it survives the redraws.
    if (contentView_ && content == shownContent_ && state_.section == shownSection_) return;
    shownContent_ = content;
    shownSection_ = state_.section;
    QWidget* const focused = QApplication::focusWidget();
    const bool keyboardInView = contentView_ && focused && (focused == contentView_ || contentView_->isAncestorOf(focused));
    if (contentView_) retireContent(contentView_);
    const std::optional<ActivitySection> listed =
        content.kind == ActivityContentKind::sectionList && !content.placeholder ? state_.section : std::nullopt;
    const bool opensPage = std::ranges::find(allActivityDetailKinds, content.kind) != std::end(allActivityDetailKinds);
    const auto kept = listed ? keptLists_.find(*listed) : keptLists_.end();
    if (kept != keptLists_.end() && kept->second.view) {
        contentView_ = kept->second.view;
        // Brought up to date before it shows: what was published while it was away, redrawn once.
        followWhileShown(*contentView_, true);
    } else {
        contentView_ = buildContent(content);
        if (listed && qobject_cast<ActivitySectionListFrame*>(contentView_)) keptLists_[*listed] = {contentView_, {}};
        if (opensPage) kivMarkAccessiblePage(contentView_);
    }
    contentLayout_->addWidget(contentView_);
    contentView_->show();
    // A list the user comes back to is where they left it: its scroll, its rows and its focused
    // field, which holds the control that opened the page just closed.
    if (kept != keptLists_.end() && kept->second.view) kept->second.place.restore(contentView_);
    // A page that opens takes the keyboard, and so does the view that follows one the keyboard was
    // in when nothing else took it back (Back to the home): the focus never stays on nothing.
    const QWidget* now = QApplication::focusWidget();
    if (opensPage || (keyboardInView && (!now || now->window() != this))) kivFocusOpenedView(contentView_);
    if (pageFades_) fadeIn(contentView_);
}

void ActivityWindow::retireContent(QWidget* view) {
    contentLayout_->removeWidget(view);
    for (auto& [section, list] : keptLists_) {
        if (list.view != view) continue;
        // A section's list stays built while the user is elsewhere in the window; only its focus
        // is taken out first, so that hiding it hands the focus to nothing and scrolls nothing.
        list.place = KivPlace::take(view);
        KivPlace::releaseFocus(view);
        view->hide();
        followWhileShown(*view, false);
        return;
    }
    // Its focus is let go first too: hiding it would hand the focus to the window's next stop,
    // which a screen reader would read before the view that follows takes it.
    KivPlace::releaseFocus(view);
    view->hide();
    if (view != home_) view->deleteLater();
}

void ActivityWindow::followWhileShown(QWidget& list, bool shown) {
    // Up to six lists are kept out of sight at a time: none redraws for a model it does not show.
    for (ModelFollower* follower : list.findChildren<ModelFollower*>()) follower->setPaused(!shown);
}

void ActivityWindow::fadeIn(QWidget* page) {
    constexpr int kPageFadeMilliseconds = 160;
    auto* effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(0);
    page->setGraphicsEffect(effect);
    auto* fade = new QVariantAnimation(page);
    fade->setDuration(kPageFadeMilliseconds);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant& progress) { effect->setOpacity(activityEaseOut(progress.toDouble(), 1.0)); });
    // An effect renders the page through an offscreen pixmap: drop it once the page is opaque.
    connect(fade, &QVariantAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget* ActivityWindow::buildContent(const ActivityContent& content) {
    if (content.kind == ActivityContentKind::home) return home_;
    const ActivitySection section = state_.section.value_or(ActivitySection::messages);
    if (content.placeholder) return activityCenteredProgress(*content.placeholder, contentArea_);
    ActivityFeature* feature = features_.forSection(section);
    if (!feature) return activityEmptyState(section, sectionSummary(section), contentArea_);
    if (content.kind == ActivityContentKind::sectionList) {
        QWidget* body = feature->listBody(*this);
        // The Memories surface has no header of its own: the native pane heads itself.
        std::optional<ActivitySectionHeaderArguments> header =
            section == ActivitySection::memories ? std::nullopt : feature->listHeader(*this);
        if (!body && !header) return activityEmptyState(section, sectionSummary(section), contentArea_);
        auto* frame = new ActivitySectionListFrame(section, std::move(header), body, feature->listOverlay(*this), contentArea_);
        connect(frame, &ActivitySectionListFrame::serverRefreshRequested, this, [this] {
            if (model_) model_->statusRefresh().refresh(true);
        });
        return frame;
    }
    QWidget* pane = feature->detailPane(content.kind, *this);
    if (!pane) return activityEmptyState(section, sectionSummary(section), contentArea_);
    return activityDetailHead(content.kind, pane, contentArea_);
}

void ActivityWindow::renderOverlay() {
    const bool open = heldNamingOverlayOpen();
    // The card holds one sheet: a due review, else the result, else the history; it is chosen
    // again whenever one of the three changes.
    const std::optional<std::tuple<bool, bool, bool>> sheetKey =
        open ? std::optional(std::tuple(features_.heldNamingShowReview(), state_.heldNaming.heldNamingResultOpen,
                                        state_.heldNaming.heldNamingHistoryOpen))
             : std::nullopt;
    const bool sheetChanged = shownSheet_.changed(sheetKey);
    if (open) {
        overlay_->setGeometry(rect());
        if (sheetChanged) {
            QWidget* sheet = nullptr;
            for (const auto& feature : features_.all())
                if ((sheet = feature->heldNamingSheet(*this))) break;
            overlay_->setSheet(sheet);
        }
        overlay_->show();
        overlay_->raise();
    } else if (!overlay_->isHidden()) {
        overlay_->hide();
        overlay_->setSheet(nullptr);
    }
}

void ActivityWindow::renderErrorAlert() {
    const std::optional<QString> error = model_->core().error.get();
    if (AlertSurfaces::instance().holder(error.has_value()) != this) {
        // No error, or one the control panel shows: closing here answers nothing.
        withdrawingAlert_ = true;
        errorAlert_->setPresented(false);
        withdrawingAlert_ = false;
        return;
    }
    if (!errorAlert_->isPresented() || errorAlert_->message() != *error)
        errorAlert_->setContent(QStringLiteral("Kiv Control"), *error, {KivConfirmAction::cancel(QStringLiteral("OK"))});
    errorAlert_->setPresented(true);
}

void ActivityWindow::renderUndoConfirmation() {
    const std::optional<QString> handle = state_.heldNaming.heldNamingUndoHandle;
    if (handle == undoShown_) return;
    undoShown_ = handle;
    if (!handle) {
        if (undoConfirm_) undoConfirm_->setPresented(false);
        return;
    }
    const QString batch = *handle;
    undoConfirm_ = heldUndoConfirm(
        this, [this, batch] { features_.perform(activityCall(ActivityOperation::undoHeldNaming, batch), {}); });
    connect(undoConfirm_, &KivConfirm::presentedChanged, this, [this](bool presented) {
        if (presented) return;
        state_.heldNaming.heldNamingUndoHandle.reset();
        undoShown_.reset();
    }, Qt::UniqueConnection);
    undoConfirm_->setPresented(true);
}

void ActivityWindow::restartWindowTasks() {
    QStringList keys;
    for (const auto& feature : features_.all()) keys << feature->windowTaskKey(state_);
    if (keys == windowTaskKeys_) return;
    const QStringList previous = windowTaskKeys_;
    windowTaskKeys_ = keys;
    for (std::size_t index = 0; index < features_.all().size(); ++index)
        if (previous.value(qsizetype(index)) != keys[qsizetype(index)] && !keys[qsizetype(index)].isEmpty())
            features_.all()[index]->restartWindowTask(state_);
}

void ActivityWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (appeared_) return;
    appeared_ = true;
    applyLaunchSection();
    if (model_ && model_->backgroundWorkEnabled()) runActivityLoadSteps(operations_, activityOverviewPlan(), this);
    render();
}

bool ActivityWindow::focusNextPrevChild(bool next) {
    // Every page passes here: the navigation bar, the rail and whatever the page shows (a section's
    // header, its pickers and its rows, which arrive and are built again in any order) are walked
    // as they are read, not in the order their widgets were made.
    return kivFocusInReadingOrder(this, next);
}

void ActivityWindow::closeEvent(QCloseEvent* event) {
    emit closing();
    QWidget::closeEvent(event);
}

void ActivityWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), KivPalette::panel.resolved(this));
}

void ActivityWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    overlay_->setGeometry(rect());
}
