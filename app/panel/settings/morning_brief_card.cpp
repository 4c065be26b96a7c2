// The brief card's content, its draft synchronisation and its editors.
#include "panel/settings/morning_brief_card.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

#include "controller/controller_model.h"
#include "design/fields/kiv_field.h"
#include "panel/widgets/column_widgets.h"
#include "controller/core/model_follower.h"
#include "panel/settings/morning_brief_card_rules.h"
#include "panel/settings/utilities_card_parts.h"
#include "panel/widgets/panel_wheel_turns.h"
#include "panel/widgets/panel_widgets.h"

namespace {

using namespace morning_brief_card;
using Settings = MorningBriefSettings;

// Widths, heights, gaps and indents below are in Qt's device-independent pixels.
constexpr int scheduleSpacing = 8;
constexpr int timeFieldWidth = 58;
constexpr int weekdaySpacing = 4;
constexpr int weekdayWidth = 26;
// The open source list grows with its rows up to this height and scrolls beyond it; sources() also
// caps the list's minimum height with it.
constexpr int sourcesMaximumHeight = 230;
constexpr int sourceRowsSpacing = 8;
constexpr int sourceRowsTopPadding = 4;
constexpr int sourceRowSpacing = 4;
constexpr int optionIndent = 22;
constexpr int actionSpacing = 8;

const QString scheduleNote = QStringLiteral(
    "Lands in the inbox as a numbered reply before you open Kiv. One run a day; a computer asleep at the slot still "
    "fires within three hours.");

// Puts the items side by side without margins. The layout makes the row their parent, so they live
// as long as it does; the row itself has no parent yet, so the caller must place it. The trailing
// stretch takes the spare width, which keeps the items packed at the leading edge at their own
// size.
QWidget* rowOf(const QList<QWidget*>& items, int spacing, bool trailingStretch = true) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) layout->addWidget(item);
    if (trailingStretch) layout->addStretch(1);
    return row;
}

// The vertical counterpart of rowOf(), with the same ownership. `indent` and `top` become the left
// and top margins; sourceRow() uses the indent to set a source's options in under its toggle.
QWidget* columnOf(const QList<QWidget*>& items, int spacing, int indent = 0, int top = 0) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(indent, top, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) layout->addWidget(item);
    return column;
}

// A state other than the two named here, including one this code does not know, gets the neutral
// tone and so raises no alarm.
PanelTone coverageTone(const QString& state) {
    if (state == QLatin1String("unavailable")) return PanelTone::amber;
    if (state == QLatin1String("ready")) return PanelTone::green;
    return PanelTone::secondary;
}

// The weekday buttons: checkable bordered buttons at the smallest size.
KivButton* weekdayButton(const QString& label, bool on) {
    // The style is picked once, from the state at creation. A click therefore changes the look
    // only because it changes the draft's days, which are part of drawnState(), and refresh() then
    // builds new buttons.
    KivButton* button = panelButton(label, StatusControlSize::mini,
                                    on ? KivButtonStyle(KivPrimaryButtonStyle{}) : KivButtonStyle(KivQuietButtonStyle{}));
    button->setFixedWidth(weekdayWidth);
    button->setCheckable(true);
    // Set before weekdays() connects `toggled`, so giving the button its first state does not
    // count as an edit of the draft.
    button->setChecked(on);
    return button;
}

}  // namespace

MorningBriefCard::MorningBriefCard(ControllerModel& model, QWidget* parent)
    : KivCard(spacing, parent), model_(model) {
    // Settings the model already holds are marked as seen but not copied: the draft stays empty
    // until showEvent() takes it, and followModel() sees no stamp change for them in the meantime.
    const std::optional<Settings>& loaded = model_.morningBrief().morningBrief.get();
    if (loaded) observedStamp_ = loaded->updatedAt;
    // Both models are followed because the card mixes them: settings and load state come from the
    // brief's model, the server status and the busy flag from the core.
    new ModelFollower(this, {&model.morningBrief(), &model.core()}, [this] { followModel(); });
    refresh();
}

// An existing draft is kept when the card is shown again, so edits outlive hiding it. The copy
// comes first, so settings already in the model can be edited while the new load runs; what that
// load brings passes through followModel().
void MorningBriefCard::showEvent(QShowEvent* event) {
    KivCard::showEvent(event);
    syncMorningBriefDraft(copiesOnAppearance(draft_.has_value()));
    model_.morningBrief().loadMorningBrief(true);
}

void MorningBriefCard::setSourcesExpanded(bool expanded) {
    sourcesExpanded_ = expanded;
    refresh();
}

// Does nothing without loaded settings, so a draft is never emptied here. The stamp is stored
// together with the copy and tells which loaded settings the draft began from; followModel()
// relies on the two belonging together.
void MorningBriefCard::syncMorningBriefDraft(bool force) {
    const std::optional<Settings>& loaded = model_.morningBrief().morningBrief.get();
    if (!force || !loaded) return;
    draftStamp_ = loaded->updatedAt;
    setDraft(*loaded);
}

// Compares the loaded stamp with the last one seen, then with the draft's own. Say the draft came
// from stamp A: if the settings vanish and return as A, the stamp changes twice but the draft and
// its edits stay. If they come back as B, the draft is replaced, edits included.
void MorningBriefCard::followModel() {
    const std::optional<Settings>& loaded = model_.morningBrief().morningBrief.get();
    const std::optional<QString> stamp = loaded ? std::optional<QString>(loaded->updatedAt) : std::nullopt;
    if (stamp != observedStamp_) {
        observedStamp_ = stamp;
        syncMorningBriefDraft(copiesOnStampChange(stamp, draftStamp_));
    }
    // Needed even when the stamp is unchanged, as the status, the busy flag, the runs or the
    // coverage may have moved; refresh() drops the call if nothing drawn differs.
    refresh();
}

// Edits that can change the drawing come through here, so that the refresh follows. Typing a time
// bypasses it, because the field already shows the new text.
void MorningBriefCard::setDraft(Settings draft) {
    draft_ = std::move(draft);
    refresh();
}

// The change is applied to a copy of the draft, which then replaces it. References into the old
// draft's sources must not be used afterwards, which is why the editors capture IDs and keys by
// value.
void MorningBriefCard::updateSource(const QString& sourceID, const std::function<void(Settings::Source&)>& change) {
    if (draft_) setDraft(withSource(*draft_, sourceID, change));
}

// Gathers the values the widgets are built from into one string that refresh() compares with the
// previous one. A widget that shows a further value needs that value added here, or it will go on
// showing the old one.
QString MorningBriefCard::drawnState() const {
    const MorningBriefState& brief = model_.morningBrief();
    QStringList parts{statusLine(model_.core().status.get(), draft_, brief.morningBrief.get()),
                      brief.morningBriefState.get(),
                      QString::number(model_.core().busy()),
                      QString::number(runNowEnabled(false, model_.core().status.get())),
                      QString::number(sourcesExpanded_)};
    if (brief.morningBrief.get()) {
        const Settings& loaded = *brief.morningBrief.get();
        if (!loaded.runs.isEmpty()) parts << runLabel(loaded.runs.first());
        for (auto entry = loaded.coverage.cbegin(); entry != loaded.coverage.cend(); ++entry)
            parts << entry.key() << entry->state << entry->summary;
    }
    if (draft_) {
        // Every edit but typed text changes what is drawn; a typed text is already on screen.
        parts << QString::number(draft_->enabled) << draft_->timezone;
        // Days are stored sorted by toggledDays(), so selecting the same days in another order
        // gives the same text and no needless rebuild.
        for (const qint64 day : draft_->days) parts << QString::number(day);
        for (const Settings::Source& source : draft_->sources) {
            parts << source.id << QString::number(source.enabled);
            // Strings are left out, key and all, so typing in an option's field does not rebuild
            // it. Booleans and numbers are written as numbers: switching an option from true to
            // false turns its entry from 1 to 0 and causes a redraw.
            for (auto option = source.options.cbegin(); option != source.options.cend(); ++option)
                if (option->kind() != JSONValue::Kind::string)
                    parts << option.key() << QString::number(option->kind() == JSONValue::Kind::boolean
                                                                 ? double(option->boolValue().value_or(false))
                                                                 : option->doubleValue().value_or(0));
        }
    }
    // The separator keeps neighbouring entries apart: days 1 and 2 do not read the same as a
    // single 12.
    return parts.join(QChar(0x1F));
}

// Rebuilds the whole column or does nothing. While the user types 08:30 as the time, a model
// update that changes nothing drawn yields the same string and returns early, so the field keeps
// its focus and cursor.
void MorningBriefCard::refresh() {
    const QString state = drawnState();
    if (everDrawn_ && state == drawn_) return;
    everDrawn_ = true;
    drawn_ = state;
    QList<ColumnWidget> widgets{{header()}};
    // schedule(), sources() and actions() are built only once there is a draft; the first two read
    // it without checking.
    if (!draft_) {
        widgets.append({placeholder()});
    } else {
        widgets.append({schedule()});
        widgets.append({sources()});
        widgets.append({actions()});
    }
    replaceColumnWidgets(column(), widgets);
}

QWidget* MorningBriefCard::header() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cardHeading(QStringLiteral("MORNING BRIEF")), 0, Qt::AlignBaseline);
    layout->addStretch(1);
    auto* status = new PanelLabel(
        statusLine(model_.core().status.get(), draft_, model_.morningBrief().morningBrief.get()),
        panel_type::caption2(), PanelTone::secondary);
    status->setMaxLines(1);
    layout->addWidget(status, 0, Qt::AlignBaseline);
    return row;
}

// Stands in for the editors until the first draft exists. Only an error offers Retry; when
// settings then arrive, followModel() copies them and the refresh replaces this widget.
QWidget* MorningBriefCard::placeholder() {
    const Placeholder shown = morning_brief_card::placeholder(model_.morningBrief().morningBriefState.get());
    if (!shown.isError) return new PanelLabel(shown.text, panel_type::caption2(), PanelTone::secondary);
    KivButton* retry = panelButton(QStringLiteral("Retry"), StatusControlSize::small);
    connect(retry, &QAbstractButton::clicked, this, [this] { model_.morningBrief().loadMorningBrief(false); });
    return columnOf({new PanelLabel(shown.text, panel_type::caption2(), PanelTone::amber), rowOf({retry}, 0)},
                    scheduleSpacing);
}

QWidget* MorningBriefCard::schedule() {
    QCheckBox* enabled = panelToggle(QStringLiteral("Brief every"), panel_type::caption(), draft_->enabled);
    // The edit works on a copy handed to setDraft(), which redraws, so the status line in the
    // header turns to Off before anything is saved, unless a server gate outranks it.
    connect(enabled, &QCheckBox::toggled, this, [this](bool on) {
        if (!draft_) return;
        Settings changed = *draft_;
        changed.enabled = on;
        setDraft(changed);
    });
    auto* time = new QLineEdit(draft_->time);
    time->setPlaceholderText(QStringLiteral("07:00"));
    time->setAlignment(Qt::AlignCenter);
    // `textEdited` fires for the user's input only, not for text set by code. Each keystroke is
    // kept as it stands, so the draft can hold an unfinished time such as 08: for a moment.
    connect(time, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (draft_) draft_->time = text;
    });
    KivField* field = kivField(time);
    field->setFixedWidth(timeFieldWidth);
    auto* zone = new PanelLabel(draft_->timezone, panel_type::caption2(), PanelTone::secondary);
    zone->setMaxLines(1);
    zone->setElidesInMiddle(true);
    auto* row = rowOf({enabled, field, zone}, scheduleSpacing);
    return columnOf({row, weekdays(), new PanelLabel(scheduleNote, panel_type::caption2(), PanelTone::secondary)},
                    scheduleSpacing);
}

QWidget* MorningBriefCard::weekdays() {
    QList<QWidget*> buttons;
    for (const Weekday& weekday : weekdayOrder()) {
        KivButton* button = weekdayButton(weekday.label, draft_ && draft_->days.contains(weekday.day));
        // Copied so that the lambda holds the number itself. It is the stored day number, not the
        // button's position: Sunday is the last button but day 0.
        const qint64 day = weekday.day;
        connect(button, &QAbstractButton::toggled, this, [this, day](bool on) {
            if (!draft_) return;
            Settings changed = *draft_;
            changed.days = toggledDays(changed.days, day, on);
            setDraft(changed);
        });
        buttons.append(button);
    }
    return rowOf(buttons, weekdaySpacing);
}

QWidget* MorningBriefCard::sources() {
    auto* disclosure = new KivButton(sourcesLabel(*draft_), KivTextButtonStyle{});
    disclosure->setSymbol(sourcesExpanded_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    disclosure->setFont(panel_type::caption());
    connect(disclosure, &QAbstractButton::clicked, this, [this] { setSourcesExpanded(!sourcesExpanded_); });
    // While the list is closed its rows are not built at all; opening it goes through
    // setSourcesExpanded(), whose refresh creates them from the draft.
    if (!sourcesExpanded_) return rowOf({disclosure}, 0);

    QList<QWidget*> rows;
    for (const Settings::Source& source : draft_->sources) rows.append(sourceRow(source));
    QWidget* list = columnOf(rows, sourceRowsSpacing, 0, sourceRowsTopPadding);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which switches the background fill of its widget on; otherwise
    // the list would paint over the card's background.
    list->setAutoFillBackground(false);
    scroll->setMaximumHeight(sourcesMaximumHeight);
    // A list that wants 120 gets a minimum of 120 and shows in full; one that wants 600 gets 230,
    // equal to the maximum, and scrolls.
    scroll->setMinimumHeight(std::min(sourcesMaximumHeight, list->sizeHint().height()));
    return columnOf({rowOf({disclosure}, 0), scroll}, 0);
}

QWidget* MorningBriefCard::sourceRow(const Settings::Source& source) {
    // The spec supplies label, description and options. A source without one is still listed,
    // under its ID, and can be switched, but has no option editors.
    const std::optional<Settings::SourceSpec> spec = draft_->spec(source.id);
    QFont titleFont = panel_type::caption();
    titleFont.setWeight(QFont::DemiBold);
    QCheckBox* toggle = panelToggle(spec ? spec->label : source.id, titleFont, source.enabled);
    const QString id = source.id;
    connect(toggle, &QCheckBox::toggled, this,
            [this, id](bool on) { updateSource(id, [on](Settings::Source& changed) { changed.enabled = on; }); });
    QList<QWidget*> lines{toggle};
    if (spec && !spec->description.isEmpty())
        lines.append(new PanelLabel(spec->description, panel_type::caption2(), PanelTone::secondary));
    // Coverage is taken from the loaded settings, not from the draft, so it follows each reload
    // even when unsaved edits keep the draft in place.
    const std::optional<Settings>& loaded = model_.morningBrief().morningBrief.get();
    if (loaded && loaded->coverage.contains(source.id)) {
        const Settings::Coverage coverage = loaded->coverage.value(source.id);
        lines.append(new PanelLabel(coverage.summary, panel_type::caption2(), coverageTone(coverage.state)));
    }
    QList<QWidget*> parts{columnOf(lines, 1)};
    // Switching a source off only hides its editors; the stored options stay in the draft and show
    // again when it is switched on.
    if (source.enabled && spec && !spec->options.isEmpty()) {
        QList<QWidget*> editors;
        for (const Settings::OptionSpec& option : spec->options) {
            const auto stored = source.options.constFind(option.key);
            // Passing nothing for a missing key lets the rules fall back on the option's default
            // or placeholder.
            editors.append(optionEditor(source.id, option,
                                        stored == source.options.constEnd() ? std::nullopt
                                                                            : std::optional<JSONValue>(*stored)));
        }
        parts.append(columnOf(editors, sourceRowSpacing, optionIndent));
    }
    return columnOf(parts, sourceRowSpacing);
}

QWidget* MorningBriefCard::optionEditor(const QString& sourceID, const Settings::OptionSpec& option,
                                        const std::optional<JSONValue>& value) {
    const OptionEditor editor = morning_brief_card::optionEditor(option, value);
    const QString key = option.key;
    // Shared by the three editors. It owns copies of the source ID and key, as the arguments are
    // gone by the time a signal arrives; insert() adds the option or replaces its earlier value.
    auto store = [this, sourceID, key](JSONValue stored) {
        updateSource(sourceID, [key, stored](Settings::Source& source) { source.options.insert(key, stored); });
    };
    switch (editor.kind) {
    case OptionEditor::Kind::toggle: {
        QCheckBox* toggle = panelToggle(editor.label, panel_type::caption2(), editor.checked);
        connect(toggle, &QCheckBox::toggled, this, [store](bool on) { store(storedToggle(on)); });
        return toggle;
    }
    // The caption is a plain label beside the spin box. It follows a step because the stored
    // number alters drawnState() and the editor is built again.
    case OptionEditor::Kind::stepper: {
        // A value outside the range is shown as it is; the first step brings it into the range.
        auto* caption = new PanelLabel(editor.stepperCaption(option.unit), panel_type::caption2(), PanelTone::primary);
        auto* stepper = new QSpinBox;
        stepper->setFont(panel_type::caption2());
        stepper->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        stepper->setFixedWidth(18);
        letWheelTurnsScrollPast(*stepper);
        constexpr qint64 widest = std::numeric_limits<int>::max();
        stepper->setRange(int(std::clamp(editor.minimum, -widest, widest)), int(std::clamp(editor.maximum, -widest, widest)));
        {
            // Shown without writing: only a step the user takes stores a number.
            const QSignalBlocker quiet(stepper);
            // With a stored 400 and a maximum of 365 the box holds 365 while the caption still
            // says 400; one step down stores 364.
            stepper->setValue(int(std::clamp(editor.number, editor.minimum, editor.maximum)));
        }
        connect(stepper, &QSpinBox::valueChanged, this, [store](int number) { store(storedNumber(number)); });
        return rowOf({caption, stepper}, actionSpacing);
    }
    case OptionEditor::Kind::text: {
        auto* field = new QLineEdit(editor.text);
        field->setPlaceholderText(editor.placeholder);
        connect(field, &QLineEdit::textEdited, this, [store](const QString& text) { store(storedText(text)); });
        KivField* framed = kivField(field);
        // The option's text stands at the option labels' size, not the field's usual one.
        field->setFont(panel_type::caption2());
        return framed;
    }
    }
    // Reached only by a kind outside the three cases; callers put the result in a layout, so they
    // get an empty widget and not null.
    return new QWidget;
}

QWidget* MorningBriefCard::actions() {
    const bool busy = model_.core().busy();
    KivButton* apply = panelButton(QStringLiteral("Apply"), StatusControlSize::small);
    apply->setSymbol(QStringLiteral("checkmark"));
    apply->setAccessibleName(utilities_card::applyName(QStringLiteral("Morning brief")));
    apply->setEnabled(applyEnabled(busy, draft_.has_value()));
    // Hands over the whole draft, not just the changed parts. The draft stays as it is here; only
    // a new stamp in the model replaces it.
    connect(apply, &QAbstractButton::clicked, this, [this] {
        if (draft_) model_.morningBrief().saveMorningBrief(*draft_);
    });
    KivButton* runNow = panelButton(QStringLiteral("Run Now"), StatusControlSize::small);
    runNow->setSymbol(QStringLiteral("sunrise"));
    runNow->setEnabled(runNowEnabled(busy, model_.core().status.get()));
    runNow->setToolTip(QStringLiteral("Runs the brief right away and drops it in the inbox. Five a day."));
    // No draft is passed along, so edits not yet applied are not part of this request.
    connect(runNow, &QAbstractButton::clicked, this, [this] { model_.morningBrief().runMorningBriefNow(); });
    QList<QWidget*> lines{rowOf({apply, runNow}, actionSpacing)};
    const std::optional<Settings>& loaded = model_.morningBrief().morningBrief.get();
    if (loaded && !loaded->runs.isEmpty()) {
        const QString label = runLabel(loaded->runs.first());
        auto* run = new PanelLabel(label, panel_type::caption2(), PanelTone::secondary);
        run->setSelectable(true);
        run->setToolTip(label);
        lines.append(run);
    }
    return columnOf(lines, actionSpacing);
}
