// The recorder row's layout, its key monitor, and its refresh from the model's hot key.
#include "panel/settings/hot_key_recorder_row.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "controller/controller_model.h"
#include "design/buttons/kiv_button.h"
#include "design/look/kiv_shapes.h"
#include "design/look/kiv_type.h"
#include "panel/widgets/banner_card.h"
#include "controller/core/model_follower.h"
#include "panel/widgets/panel_widgets.h"

// The combination's field: its text on a rounded rectangle of the foreground colour at a low
// opacity, which grows while the row records. While the row records it holds the keyboard focus,
// so that the panel's presses come to it (the row watches them) and a screen reader reads it.
class HotKeyField : public QWidget {
public:
    static constexpr int horizontalPadding = 7;
    static constexpr int verticalPadding = 3;
    static constexpr double cornerRadius = 5;

    HotKeyField() {
        setFont(KivType::body(11, KivType::Weight::semibold));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setFocusPolicy(Qt::NoFocus);
    }

    void setContent(const QString& text, double fillOpacity) {
        text_ = text;
        fillOpacity_ = fillOpacity;
        updateGeometry();
        update();
    }
    QString text() const { return text_; }

    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        return {int(std::ceil(metrics.horizontalAdvance(text_))) + 2 * horizontalPadding,
                int(std::ceil(metrics.height())) + 2 * verticalPadding};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(float(fill.alphaF() * fillOpacity_));
        painter.fillPath(kivContinuousRoundedRect(QRectF(rect()), cornerRadius), fill);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
    double fillOpacity_ = 0.06;
};

HotKeyRecorderRow::HotKeyRecorderRow(ControllerModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      field_(new HotKeyField),
      record_(panelButton(QString(), StatusControlSize::mini)),
      off_(panelButton(HotKeyRecorderRowContent::offTitle, StatusControlSize::mini)),
      noteLabel_(bannerLabel(panel_type::caption2(), false, true)),
      controls_(new QWidget),
      desktopNoteLabel_(bannerLabel(panel_type::caption2(), true, true)) {
    auto* row = new QHBoxLayout(controls_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new PanelLabel(HotKeyRecorderRowContent::label, panel_type::caption(), PanelTone::primary));
    row->addWidget(field_);
    row->addWidget(record_);
    row->addWidget(off_);
    row->addStretch(1);

    // Amber is the same in both appearances.
    QPalette notePalette = noteLabel_->palette();
    notePalette.setColor(QPalette::WindowText, KivPalette::amber.resolved(KivAppearance::light));
    noteLabel_->setPalette(notePalette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(controls_);
    layout->addWidget(noteLabel_);
    layout->addWidget(desktopNoteLabel_);

    connect(record_, &KivButton::clicked, this, [this] { recording_ ? stop() : start(); });
    connect(off_, &KivButton::clicked, this, [this] {
        model_.systemIntegration().setActivityHotKey(std::nullopt);
        note_.reset();
        refresh();
    });
    new ModelFollower(this, {&model_.systemIntegration()}, [this] { refresh(); });
    field_->installEventFilter(this);
    refresh();
}

void HotKeyRecorderRow::start() {
    recording_ = true;
    note_.reset();
    field_->setFocusPolicy(Qt::StrongFocus);
    field_->setFocus(Qt::OtherFocusReason);
    refresh();
}

void HotKeyRecorderRow::stop() {
    if (!recording_) return;
    recording_ = false;
    field_->setFocusPolicy(Qt::NoFocus);
    // The keyboard goes back to the button that started the recording, unless it went elsewhere.
    if (field_->hasFocus() || window()->focusWidget() == field_) record_->setFocus(Qt::OtherFocusReason);
    refresh();
}

bool HotKeyRecorderRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != field_ || !recording_) return false;
    if (event->type() == QEvent::FocusOut) {
        // The panel lost the keyboard (another window is active) or the user focused another
        // control: the presses are no longer the panel's to take. A click that focuses Cancel
        // stops the recording through the click.
        if (QApplication::focusWidget() != record_) stop();
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed, so that no shortcut of the panel (Escape closing a dialog) acts on the press;
        // the press itself then arrives below.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    event->accept();
    if (key->isAutoRepeat()) return true;
    const RecorderKeyPress press = recorderKeyPress(key->key(), key->modifiers());
    QMetaObject::invokeMethod(this, [this, press] { handle(press); }, Qt::QueuedConnection);
    return true;
}

void HotKeyRecorderRow::hideEvent(QHideEvent* event) {
    stop();
    QWidget::hideEvent(event);
}

void HotKeyRecorderRow::handle(const RecorderKeyPress& press) {
    // A press seen just before the row stopped recording no longer counts.
    if (!recording_) return;
    switch (press.outcome) {
    case RecorderKeyPress::Outcome::wait:
        return;
    case RecorderKeyPress::Outcome::cancel:
        stop();
        return;
    case RecorderKeyPress::Outcome::refuse:
        note_ = press.note;
        refresh();
        return;
    case RecorderKeyPress::Outcome::record:
        model_.systemIntegration().setActivityHotKey(press.combo);
        stop();
        return;
    }
}

void HotKeyRecorderRow::refresh() {
    const SystemIntegrationState& integration = model_.systemIntegration();
    const HotKeyRecorderRowContent content = hotKeyRecorderRowContent(
        integration.activityHotKey.get(), recording_, integration.activityHotKeyStanding.get());
    // A desktop that turns out to pass no global keys ends a recording that could not work.
    if (!content.recordable && recording_) return stop();
    controls_->setVisible(content.recordable);
    desktopNoteLabel_->setText(content.desktopNote);
    desktopNoteLabel_->setVisible(!content.desktopNote.isEmpty());
    field_->setContent(content.fieldText, content.fieldFillOpacity);
    field_->setAccessibleName(content.fieldAccessibleName);
    record_->setText(content.recordTitle);
    record_->updateGeometry();
    off_->setVisible(content.offVisible);
    noteLabel_->setText(note_.value_or(QString()));
    noteLabel_->setVisible(note_.has_value());
}
