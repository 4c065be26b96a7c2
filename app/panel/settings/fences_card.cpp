// The fences card's header, explanation, rows (or the failure of the last load) and release outcome.
#include "panel/settings/fences_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "controller/controller_model.h"
#include "design/look/kiv_type.h"
#include "panel/widgets/busy_spinner.h"
#include "panel/widgets/column_widgets.h"
#include "controller/core/model_follower.h"
#include "panel/widgets/panel_widgets.h"

namespace {

// Draws the fence state as a header with the count, an explanation, one clickable row per record
// and the outcome of the last release. Data flows one way: the card reads the state on each
// refresh, and clicks only call loadFences or askReleaseFence on it. What those calls change comes
// back through the ModelFollower, which redraws the whole column. The click handlers hold a
// reference to the FenceState, so it must outlive the widgets.
const QString explanation = QStringLiteral(
    "Kiv sent a turn and never learned whether it arrived, so it stopped writing to the thread. Open it on your computer "
    "before releasing.");
const QString degradedWarning =
    QStringLiteral("These will not survive a server restart \u2014 the server could not write them to disk.");

QWidget* header(const FenceState& fences, QObject* context) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    PanelLabel* title = cardHeading(QStringLiteral("Fenced threads \u00B7 ") + QString::number(fences.fenceRecords->size()));
    layout->addWidget(title);
    layout->addStretch(1);
    // The spinner takes the button's place, so a second load can't be started from here while one
    // is running.
    if (fences.fenceRecordsLoading.get()) {
        layout->addWidget(new BusySpinner);
    } else {
        KivButton* refresh = panelButton(QStringLiteral("Refresh"), StatusControlSize::small);
        // With the card as context, Qt drops the connection when the card is destroyed.
        QObject::connect(refresh, &QAbstractButton::clicked, context, [&fences] {
            // The cast is valid because refresh passes in a FenceState it holds by non-const
            // reference; a caller with a truly const object would break this.
            const_cast<FenceState&>(fences).loadFences();
        });
        layout->addWidget(refresh);
    }
    return row;
}

// The whole row is the button: provider and time on the left, "Release ›" on the right.
QWidget* fenceRow(FenceState& fences, const FenceRecord& record) {
    auto* button = new PanelRowButton;
    button->setToolTip(QStringLiteral("Release this fence so Kiv can write to the thread again"));
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    // A record without a provider still gets a readable first line, "thread".
    auto* provider = new PanelLabel(record.provider.isEmpty() ? QStringLiteral("thread") : record.provider,
                                    KivType::body(11.5, KivType::Weight::medium), PanelTone::primary);
    provider->setMaxLines(1);
    texts->addWidget(provider);
    texts->addWidget(new PanelLabel(QStringLiteral("fenced ") + record.fencedAtLabel(), KivType::mono(9.5),
                                    PanelTone::tertiary));
    layout->addLayout(texts, 1);
    layout->addSpacing(4);
    layout->addWidget(new PanelLabel(QStringLiteral("Release"), KivType::body(10, KivType::Weight::medium),
                                     PanelTone::secondary));
    layout->addWidget(panelSymbol(QStringLiteral("chevron.right"), PanelTone::tertiary, 9));
    button->finishContent();
    // The record is captured by value, since the list it came from can be replaced by a later load
    // while this row still exists. The click only asks for the release; it doesn't remove the row.
    QObject::connect(button, &QAbstractButton::clicked, button, [&fences, record] { fences.askReleaseFence(record); });
    return button;
}

QWidget* fenceNote(const QString& text, PanelTone tone) { return new PanelLabel(text, KivType::body(10), tone); }

}  // namespace

FencesCard::FencesCard(ControllerModel& model, QWidget* parent) : KivCard(spacing, parent), model_(model) {
    new ModelFollower(this, {&model.fences()}, [this] { refresh(); });
    refresh();
}

void FencesCard::refresh() {
    FenceState& fences = model_.fences();
    QList<ColumnWidget> widgets{{header(fences, this)}, {fenceNote(explanation, PanelTone::secondary)}};
    // Tested apart from the load error, so the warning can stand above either the rows or the
    // failure.
    if (fences.fenceDegraded.get())
        widgets.append({symbolCaption(QStringLiteral("exclamationmark.triangle"), degradedWarning, KivType::body(10),
                                      PanelTone::amber)});
    // After a failed load the rows may no longer be true, so the failure stands in their place.
    if (fences.fenceRecordsError.get())
        widgets.append({fenceNote(*fences.fenceRecordsError.get(), PanelTone::amber)});
    else
        for (const FenceRecord& record : fences.fenceRecords.get()) widgets.append({fenceRow(fences, record)});
    // Note and error are tested separately and outside the choice above, so a release outcome
    // stays visible when no fence is left or when the last load failed.
    if (fences.fenceReleaseNote.get()) widgets.append({fenceNote(*fences.fenceReleaseNote.get(), PanelTone::secondary)});
    if (fences.fenceReleaseError.get()) widgets.append({fenceNote(*fences.fenceReleaseError.get(), PanelTone::amber)});
    replaceColumnWidgets(column(), widgets);
}
