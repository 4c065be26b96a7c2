// Drawing the server controls and following the model.
#include "panel/server/server_controls_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "panel/widgets/column_widgets.h"
#include "controller/core/model_follower.h"
#include "panel/widgets/panel_widgets.h"
#include "panel/server/server_status_section.h"

// Draws a ServerControls description as a column of widgets and turns clicks into actions. With a
// model, each change leads through refreshFromModel to setControls, which rebuilds the column if
// the description differs; a click travels back through actionTriggered to runOnModel, which runs
// the action or asks for a confirmation. Without a model, the same drawing works from whatever
// setControls is given, and clicks end at the signal. The description in controls_ is the shared
// state: it must be stored before the row is built, because buttonRow reads it from there.
ServerControlsView::ServerControlsView(ControllerModel& model, QWidget* parent) : ServerControlsView(parent) {
    model_ = &model;
    new ModelFollower(this, {&model.core()}, [this] { refreshFromModel(); });
    connect(this, &ServerControlsView::actionTriggered, this, &ServerControlsView::runOnModel);
    // Draws the current state at once instead of waiting for the first change.
    refreshFromModel();
}

ServerControlsView::ServerControlsView(QWidget* parent) : QWidget(parent), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(spacing);
}

void ServerControlsView::setControls(const ServerControls& controls) {
    // drawn_ is needed because controls_ starts as a default description: a first call with an
    // equal one would otherwise return here and leave the column without even its empty row.
    if (drawn_ && controls == controls_) return;
    drawn_ = true;
    controls_ = controls;
    QList<ColumnWidget> widgets{{buttonRow()}};
    if (controls_.situation) {
        // The foreground note is a caption without buttons, so it is centred; the other two kinds
        // carry buttons and take the default alignment.
        const bool centred = controls_.situation->kind == ServerSituationNote::Kind::foregroundProcess;
        widgets.append({situationNote(*controls_.situation), centred ? Qt::AlignHCenter : Qt::Alignment()});
    }
    if (controls_.ownerConflictWarning)
        widgets.append({symbolCaption(QStringLiteral("exclamationmark.octagon.fill"), *controls_.ownerConflictWarning,
                                      panel_type::caption(), PanelTone::red),
                        Qt::AlignHCenter});
    if (controls_.progressLine)
        widgets.append({new PanelLabel(*controls_.progressLine, panel_type::caption(), PanelTone::secondary)});
    // Each redraw makes new widgets, so a button pointer kept from an earlier one no longer refers
    // to what is shown.
    replaceColumnWidgets(column_, widgets);
}

void ServerControlsView::refreshFromModel() {
    if (model_) setControls(describeServerControls(server_status_section::serverControlsInputs(*model_)));
}

void ServerControlsView::runOnModel(ServerControlAction action) {
    if (!model_) return;
    if (const std::optional<PanelConfirmation> confirmation = server_status_section::run(*model_, action))
        emit confirmationRequested(*confirmation);
}

KivButton* ServerControlsView::buttonFor(const ServerControlButton& button) {
    KivButtonStyle style = KivQuietButtonStyle{button.destructive ? KivQuietButtonStyle::Tone::destructive
                                                                  : KivQuietButtonStyle::Tone::standard};
    // Prominent wins over destructive: this replaces the quiet style chosen above.
    if (button.look == ServerControlButton::Look::prominent) style = KivPrimaryButtonStyle{};
    KivButton* made = panelButton(button.label, button.small ? StatusControlSize::small : StatusControlSize::regular,
                                  style);
    if (!button.symbol.isEmpty()) made->setSymbol(button.symbol);
    made->setEnabled(button.enabled);
    // Copied out so that the click handler does not refer to the button description, which the
    // next redraw replaces.
    const ServerControlAction action = button.action;
    connect(made, &QAbstractButton::clicked, this, [this, action] { emit actionTriggered(action); });
    return made;
}

QWidget* ServerControlsView::buttonRow() {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const ServerControlButton& button : controls_.leadingButtons) layout->addWidget(buttonFor(button));
    // Either the sentence or an empty stretch takes the spare width, so the trailing buttons stay
    // at the far end in both cases.
    if (controls_.wayBack)
        layout->addWidget(new PanelLabel(*controls_.wayBack, panel_type::caption(), PanelTone::amber), 1);
    else
        layout->addStretch(1);
    for (const ServerControlButton& button : controls_.trailingButtons) layout->addWidget(buttonFor(button));
    // Disabling the holder disables its children in Qt; enabling it again leaves a button disabled
    // that was disabled on its own.
    holder->setEnabled(controls_.rowEnabled);
    return holder;
}

QWidget* ServerControlsView::situationNote(const ServerSituationNote& note) {
    using Kind = ServerSituationNote::Kind;
    switch (note.kind) {
    case Kind::foregroundProcess:
        return symbolCaption(note.symbol, note.text, panel_type::caption(), PanelTone::amber);
    case Kind::legacyStopped: {
        auto* holder = new QWidget;
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(symbolCaption(note.symbol, note.text, panel_type::caption(), PanelTone::amber), 1);
        for (const ServerControlButton& button : note.buttons) layout->addWidget(buttonFor(button), 0, Qt::AlignVCenter);
        return holder;
    }
    case Kind::legacyService: {
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(legacyServiceSpacing);
        layout->addWidget(symbolCaption(note.symbol, note.text, panel_type::caption(), PanelTone::secondary));
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(legacyServiceSpacing);
        for (const ServerControlButton& button : note.buttons) buttons->addWidget(buttonFor(button));
        buttons->addStretch(1);
        layout->addLayout(buttons);
        return holder;
    }
    }
    // Reached only with a kind outside the enum; an empty widget keeps the result non-null for the
    // column.
    return new QWidget;
}
