// Drawing the status card's elements with the panel's pieces, and following the model.
#include "panel/server/status_card_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_shapes.h"
#include "models/json/overloaded.h"
#include "panel/widgets/column_widgets.h"
#include "controller/core/model_follower.h"
#include "panel/widgets/panel_widgets.h"
#include "panel/server/server_status_section.h"

namespace {

// Turns a list of card elements into a column of widgets and routes button presses back out. With
// a model, a change leads through refreshFromModel and buildStatusCard to setElements, which
// rebuilds the column only if the list differs. A press emits actionTriggered, which runOnModel
// carries out or turns into confirmationRequested. Without a model the same drawing code runs, but
// lists come from the caller and presses end at the signal.
constexpr int lineSpacing = 8;
constexpr int captureListSpacing = 6;
constexpr int folderDetailSpacing = 2;

// The holder takes ownership of the layout, and widgets already added to it become the holder's
// children at setLayout. The margins are cleared because a widget's top-level layout otherwise
// gets the style's default margins, which would indent the row against its neighbours.
QWidget* row(QBoxLayout* layout) {
    auto* holder = new QWidget;
    holder->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    return holder;
}

QWidget* statusRow(const StatusRow& element) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(lineSpacing);
    layout->addWidget(new PanelLabel(element.label, panel_type::row(), PanelTone::secondary));
    // The stretch takes up the spare width and pushes the dot and the value to the right edge.
    layout->addStretch(1);
    layout->addWidget(new StatusDot(element.good), 0, Qt::AlignVCenter);
    auto* value = new PanelLabel(element.value, panel_type::rowValue(), PanelTone::primary);
    value->setTrailing(true, true);
    layout->addWidget(value);
    return row(layout);
}

QWidget* note(const StatusNote& element) {
    auto* label = new PanelLabel(element.text, panel_type::caption2(), element.tone);
    label->setMaxLines(element.maxLines);
    label->setElidesInMiddle(element.elidesInMiddle);
    label->setTrailing(true, element.wrapsToTrailingEdge);
    label->setSelectable(element.selectable);
    return label;
}

QWidget* meetingSyncLine(const StatusMeetingSyncLine& element) {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(lineSpacing);
    auto* title = new PanelLabel(element.title, panel_type::caption(), PanelTone::secondary);
    // Title and stage are both held to one line, so a long meeting title cannot make its row
    // taller.
    title->setMaxLines(1);
    layout->addWidget(title);
    layout->addStretch(1);
    auto* stage =
        new PanelLabel(element.stage, panel_type::caption(), element.waiting ? PanelTone::secondary : PanelTone::primary);
    stage->setMaxLines(1);
    stage->setTrailing(true);
    layout->addWidget(stage);
    return row(layout);
}

QWidget* folderRow(const StatusFolderRow& element) {
    auto* layout = new QHBoxLayout;
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(new PanelLabel(element.title, panel_type::caption(), PanelTone::secondary), 0, Qt::AlignTop);
    layout->addStretch(1);
    auto* values = new QVBoxLayout;
    values->setSpacing(folderDetailSpacing);
    auto* value = new PanelLabel(element.value, panel_type::caption(), PanelTone::primary);
    value->setMaxLines(2);
    value->setTrailing(true, true);
    value->setSelectable(true);
    values->addWidget(value);
    if (element.detail) {
        auto* detail = new PanelLabel(*element.detail, panel_type::caption(), PanelTone::secondary);
        detail->setTrailing(true, true);
        values->addWidget(detail);
    }
    // The factor 3 against the stretch's 1 gives the value column the larger share of the width,
    // which long folder paths need.
    layout->addLayout(values, 3);
    return row(layout);
}

}  // namespace

// The delegated constructor runs first, so the column exists before the first refresh. model_ must
// be set before refreshFromModel, which does nothing while it is null.
StatusCardView::StatusCardView(ControllerModel& model, QWidget* parent) : StatusCardView(parent) {
    model_ = &model;
    new ModelFollower(this, {&model.core(), &model.captureHealth(), &model.captureActions()},
                      [this] { refreshFromModel(); });
    // Presses go through the public signal even when following a model, so outside listeners to
    // actionTriggered hear them too.
    connect(this, &StatusCardView::actionTriggered, this, &StatusCardView::runOnModel);
    refreshFromModel();
}

StatusCardView::StatusCardView(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(inset, inset, inset, inset);
    column_->setSpacing(spacing);
}

void StatusCardView::setElements(const QList<StatusCardElement>& elements) {
    // drawn_ lets the first call through even if the list is empty and thus equal to the initial
    // elements_. Later equal lists keep the existing widgets, so model changes that do not affect
    // the card leave its buttons untouched.
    if (drawn_ && elements == elements_) return;
    drawn_ = true;
    elements_ = elements;
    QList<ColumnWidget> widgets;
    for (const StatusCardElement& element : elements_) {
        // Only alert lines are centred; the empty alignment lets the other elements fill the
        // column's width.
        const bool centred = std::holds_alternative<StatusAlertLine>(element);
        widgets.append({widgetFor(element), centred ? Qt::AlignHCenter : Qt::Alignment()});
    }
    replaceColumnWidgets(column_, widgets);
}

void StatusCardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel border on pixel centres: at a width of 200 the path
    // runs from 0.5 to 199.5 and the stroke covers 0 to 200, so it is not clipped at the edge.
    const QPainterPath surface = kivContinuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius);
    // Filling comes before stroking, otherwise the surface would cover the inner half of the
    // border.
    painter.fillPath(surface, KivPalette::card.resolved(this));
    painter.strokePath(surface, QPen(KivPalette::line.resolved(this), 1));
}

void StatusCardView::refreshFromModel() {
    // The pointer is null in a view built without a model and becomes null if the model is
    // destroyed, in which case the last drawn elements stay.
    if (model_) setElements(buildStatusCard(server_status_section::statusCardInputs(*model_)));
}

void StatusCardView::runOnModel(const StatusCardAction& action) {
    if (!model_) return;
    // A returned confirmation is passed on for the panel to show; without one there is nothing to
    // emit.
    if (const std::optional<PanelConfirmation> confirmation = server_status_section::run(*model_, action))
        emit confirmationRequested(*confirmation);
}

QWidget* StatusCardView::buttonFor(const StatusCardButton& button) {
    KivButton* made = panelButton(button.title, button.size);
    made->setEnabled(button.enabled);
    // Copied because the button description belongs to elements_, which the next setElements
    // replaces; the click handler must not hold a reference into it.
    const StatusCardAction action = button.action;
    connect(made, &QAbstractButton::clicked, this, [this, action] { emit actionTriggered(action); });
    return made;
}

QWidget* StatusCardView::widgetFor(const StatusCardElement& element) {
    // Each element type needs its own handler here, so a new one without a handler fails to
    // compile. All handlers must return the same type, hence the explicit QWidget* for the
    // divider.
    return std::visit(
        Overloaded{
            [](const StatusRow& shown) { return statusRow(shown); },
            [](const StatusNote& shown) { return note(shown); },
            [](const StatusMeetingSyncLine& shown) { return meetingSyncLine(shown); },
            [](const StatusFolderRow& shown) { return folderRow(shown); },
            [](const StatusDivider&) -> QWidget* { return new PanelDivider; },
            [](const StatusAlertLine& shown) {
                return symbolCaption(shown.symbol, shown.text, panel_type::caption(), shown.tone);
            },
            [this](const StatusButtonLine& shown) {
                auto* layout = new QHBoxLayout;
                // Either the caption or an empty stretch takes the spare width, so the button sits
                // at the right edge in both cases.
                if (shown.caption) {
                    auto* caption = new PanelLabel(*shown.caption, panel_type::caption2(), PanelTone::amber);
                    layout->addWidget(caption, 1);
                } else {
                    layout->addStretch(1);
                }
                layout->addWidget(buttonFor(shown.button), 0, Qt::AlignVCenter);
                return row(layout);
            },
            [this](const StatusCaptureList& shown) {
                auto* layout = new QVBoxLayout;
                layout->setSpacing(captureListSpacing);
                if (shown.allButton) layout->addWidget(buttonFor(*shown.allButton), 0, Qt::AlignRight);
                for (const StatusCaptureLine& line : shown.lines) {
                    auto* lineLayout = new QHBoxLayout;
                    lineLayout->setSpacing(lineSpacing);
                    auto* label = new PanelLabel(line.label, panel_type::caption2(), shown.labelTone);
                    label->setMaxLines(1);
                    label->setTrailing(true);
                    lineLayout->addWidget(label, 1);
                    // A line without a button leaves the full width to its label.
                    if (line.button) lineLayout->addWidget(buttonFor(*line.button), 0, Qt::AlignVCenter);
                    layout->addLayout(lineLayout);
                }
                return row(layout);
            },
        },
        element);
}
