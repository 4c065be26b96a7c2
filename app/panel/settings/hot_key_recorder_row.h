#pragma once
// The settings row that shows the global hot key that opens the Activity window, records a new
// combination, or switches the hot key off. While it records, its field holds the keyboard focus and
// swallows every press the panel gets, so a press types nothing in the panel; once the keyboard
// goes elsewhere (the panel's window is no longer active, or the user focuses another control) the
// recording ends, so the other window or control gets its keys. The row stores nothing itself: a
// recorded combination goes to the model, which keeps, saves and registers it. Where the desktop
// passes no global keys to applications the row says so in place of a recording that could not work.

#include <QString>
#include <QWidget>
#include <optional>

#include "panel/settings/hot_key_recorder_row_content.h"

class ControllerModel;
class KivButton;
class QLabel;
class HotKeyField;

class HotKeyRecorderRow : public QWidget {
    Q_OBJECT
public:
    explicit HotKeyRecorderRow(ControllerModel& model, QWidget* parent = nullptr);

    bool isRecording() const { return recording_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void start();
    void stop();
    // Runs on the turn of the event loop after the press was seen.
    void handle(const RecorderKeyPress& press);
    void refresh();

    ControllerModel& model_;
    bool recording_ = false;
    std::optional<QString> note_;
    HotKeyField* field_;
    KivButton* record_;
    KivButton* off_;
    QLabel* noteLabel_;
    // The field and its buttons, hidden where the desktop passes no global keys.
    QWidget* controls_;
    // What the desktop said of the hot key, or why there is none.
    QLabel* desktopNoteLabel_;
};
