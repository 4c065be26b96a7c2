// The panel's layers, its column of sections and the synchronisation of the drafts.
#include "panel/control_panel.h"

#include "design/look/kiv_palette.h"
#include "design/access/kiv_reading_order.h"
#include "design/look/kiv_type.h"
#include "design/drawings/kiv_window_opaquer.h"
#include "panel/control_panel_footer.h"
#include "panel/control_panel_header.h"
#include "panel/settings/doctor_card.h"
#include "panel/settings/domains_card.h"
#include "panel/settings/fences_card.h"
#include "panel/settings/morning_brief_card.h"
#include "panel/updates/notice_banner.h"
#include "panel/dialogs/panel_dialog_presenter.h"
#include "panel/panel_notice_line.h"
#include "panel/panel_scroll_anchor.h"
#include "panel/server/server_controls_view.h"
#include "panel/server/status_card_view.h"
#include "panel/updates/update_row.h"
#include "panel/settings/utilities_card.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The panel's fixed surface in the panel colour of the current appearance.
class PanelSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), KivPalette::panel.resolved(this)); }
};

QWidget* wrapped(QWidget* inner) {
    auto* layer = new QWidget;
    auto* layout = new QVBoxLayout(layer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(inner);
    return layer;
}

}  // namespace

ControlPanel::ControlPanel(ControllerModel& model, OpenActivity openActivity, QWidget* parent)
    : QWidget(parent), model_(model), openActivity_(std::move(openActivity)), observedStatus_(model.core().status.get()) {
    // Each confirmation gets a layer of its own around the previous ones, in stacking order.
    QWidget* layer = buildSyncedPanel();
    QMap<PanelDialog, QWidget*> dialogLayers;
    for (const PanelDialog dialog : PanelDialogs::confirmations()) {
        layer = wrapped(layer);
        dialogLayers.insert(dialog, layer);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(layer);
    setFixedSize(naturalSize());
    // Named from its first showing, at the tray's icon as in a plain window, so that a screen
    // reader says which window took the keyboard.
    setWindowTitle(QStringLiteral("Kiv Control"));
    // Qt shows tool tips only in the active window, and the panel is read without being clicked
    // into: its header's symbols say what they do where the pointer rests all the same.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    dialogs_ = new PanelDialogPresenter(model_, state_, dialogLayers, this);

    buildSections();
    connect(&model_.core(), &ModelState::changed, this, [this] {
        followStatus();
        showConditionalSections();
    });
    connect(&model_.fences(), &ModelState::changed, this, &ControlPanel::showConditionalSections);
}

ControlPanel::~ControlPanel() { delete scrollAnchor_; }

// The sections of the column; placeSection puts each at its place whatever the order here.
void ControlPanel::buildSections() {
    placeSection(PanelSection::header, new ControlPanelHeader(model_, state_));
    placeSection(PanelSection::updateRow,
                 new UpdateRow(model_, [this] { state_.confirmInstallAppUpdate.set(true); }));
    placeSection(PanelSection::noticeBanner, new NoticeBanner(model_));
    if (openActivity_) placeSection(PanelSection::activityLauncher, new ActivityLauncher(model_, openActivity_));

    auto* statusCard = new StatusCardView(model_);
    connect(statusCard, &StatusCardView::confirmationRequested, this,
            [this](PanelConfirmation confirmation) { state_.ask(confirmation); });
    placeSection(PanelSection::statusCard, statusCard);

    auto* controls = new ServerControlsView(model_);
    connect(controls, &ServerControlsView::confirmationRequested, this,
            [this](PanelConfirmation confirmation) { state_.ask(confirmation); });
    placeSection(PanelSection::controls, controls);

    placeSection(PanelSection::morningBriefCard, new MorningBriefCard(model_));
    placeSection(PanelSection::domainsCard, new DomainsCard(model_));
    placeSection(PanelSection::fencesCard, new FencesCard(model_));
    placeSection(PanelSection::doctorCard, new DoctorCard(model_));
    placeSection(PanelSection::utilities, new UtilitiesCard(model_, state_));
    placeSection(PanelSection::footer, new ControlPanelFooter(model_));

    noticeLine_ = new PanelNoticeLine(model_);
    column_->insertWidget(column_->indexOf(section(PanelSection::controls)) + 1, noticeLine_);
    connect(noticeLine_, &PanelNoticeLine::arrived, this, &ControlPanel::placeNotice);
}

void ControlPanel::placeNotice() {
    // The user is where the control that made the notice was pressed: the line stands at the edge
    // of that section nearer the control, and the view follows it where that edge is out of view,
    // so that the sentence is read where the user looks.
    PanelScrollAnchor::UserPlace place = scrollAnchor_->userPlace();
    if (!place.section) place = {section(PanelSection::controls), true};
    column_->removeWidget(noticeLine_);
    column_->insertWidget(column_->indexOf(place.section) + (place.inLowerHalf ? 1 : 0), noticeLine_);
    scrollAnchor_->bringIntoView(noticeLine_);
}

QWidget* ControlPanel::buildSyncedPanel() {
    auto* surface = new PanelSurface;
    // The base face of every text in the panel that does not choose its own.
    surface->setFont(KivType::body(13));

    auto* scroll = new QScrollArea(surface);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    column_->setSpacing(sectionSpacing);
    column_->addStretch(1);

    scroll->setFrameShape(QFrame::NoFrame);
    // The column scrolls to the control that takes the focus; the area itself is no stop of the
    // keyboard, so that the panel opens with the focus on its first control.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scrollAnchor_ = new PanelScrollAnchor(scroll);

    auto* layout = new QVBoxLayout(surface);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    return surface;
}

void ControlPanel::placeSection(PanelSection section, QWidget* view) {
    Q_ASSERT(!sections_.contains(section));
    // Before the first section that follows it, else before the column's closing stretch; the
    // notice line stays beside the section it stands after.
    const auto following = sections_.upperBound(section);
    int index = following != sections_.cend() ? column_->indexOf(following.value()) : column_->count() - 1;
    if (index > 0 && column_->itemAt(index - 1)->widget() == noticeLine_) --index;
    sections_.insert(section, view);
    column_->insertWidget(index, view);
    scrollAnchor_->watch(view);
    showConditionalSections();
}

bool ControlPanel::focusNextPrevChild(bool next) {
    return kivFocusInReadingOrder(this, next);
}

void ControlPanel::showEvent(QShowEvent* event) {
    if (isWindow()) {
        WindowOpaquer::apply(this);
    }
    appeared();
    QWidget::showEvent(event);
}

void ControlPanel::appeared() {
    model_.fences().loadFences();
    model_.localModels().loadOllamaTags();
    const SettingsDrafts drafts = draftsOnAppearance(state_.drafts.get(), model_.core().status.get());
    if (drafts != state_.drafts.get()) {
        state_.drafts.set(drafts);
    }
}

void ControlPanel::followStatus() {
    const ServerStatus& status = model_.core().status.get();
    const SettingsDrafts drafts = draftsOnStatusChange(state_.drafts.get(), observedStatus_, status);
    observedStatus_ = status;
    if (drafts != state_.drafts.get()) {
        state_.drafts.set(drafts);
    }
}

void ControlPanel::showConditionalSections() {
    for (auto placed = sections_.cbegin(); placed != sections_.cend(); ++placed) {
        if (panelSectionIsConditional(placed.key())) {
            placed.value()->setVisible(panelSectionShown(placed.key(), model_));
        }
    }
}
