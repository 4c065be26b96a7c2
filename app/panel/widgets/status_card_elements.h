#pragma once
// The status card as plain data: the ordered elements (rows, notes, alert lines, button lines,
// capture lists, folder rows) with their texts, colour roles and buttons, so that what the card
// shows is decided and tested without a display. StatusCardView draws them.

#include <QList>
#include <QString>
#include <optional>
#include <variant>

#include "panel/widgets/panel_tone.h"

// The platform's control sizes: regular, small and mini.
enum class StatusControlSize { regular, small, mini };

// What a button of the card does: a model operation or a request for confirmation.
struct StatusCardAction {
    enum class Kind {
        confirmClearStrandedVideoUploads,
        openNotificationSettings,
        runMeetingSyncNow,
        confirmRecoverAllOrphans,
        recoverOrphan,  // of sessionId
        confirmSaveAllStranded,
        saveStranded,  // of sessionId
    };
    Kind kind;
    QString sessionId;

    bool operator==(const StatusCardAction&) const = default;
};

struct StatusCardButton {
    QString title;
    StatusControlSize size = StatusControlSize::regular;
    bool enabled = true;
    StatusCardAction action;

    bool operator==(const StatusCardButton&) const = default;
};

// A label, a state dot (green when good) and a value.
struct StatusRow {
    QString label;
    QString value;
    bool good = false;

    bool operator==(const StatusRow&) const = default;
};

// A small caption aligned to the card's trailing edge.
struct StatusNote {
    QString text;
    PanelTone tone = PanelTone::secondary;
    int maxLines = 0;  // 0: no limit
    bool selectable = false;
    bool wrapsToTrailingEdge = false;  // wrapped lines aligned to the trailing edge too
    bool elidesInMiddle = false;       // one line cut in the middle rather than wrapped

    bool operator==(const StatusNote&) const = default;
};

// A symbol and a caption, centred in the card.
struct StatusAlertLine {
    QString text;
    QString symbol;
    PanelTone tone = PanelTone::amber;

    bool operator==(const StatusAlertLine&) const = default;
};

// An optional amber caption, then a button at the trailing edge.
struct StatusButtonLine {
    std::optional<QString> caption;
    StatusCardButton button;

    bool operator==(const StatusButtonLine&) const = default;
};

// One meeting the server is syncing: its title and its stage (secondary while waiting).
struct StatusMeetingSyncLine {
    QString title;
    QString stage;
    bool waiting = false;

    bool operator==(const StatusMeetingSyncLine&) const = default;
};

struct StatusCaptureLine {
    QString label;
    std::optional<StatusCardButton> button;

    bool operator==(const StatusCaptureLine&) const = default;
};

// Retained captures, each with its button, under an optional button for all of them.
struct StatusCaptureList {
    std::optional<StatusCardButton> allButton;
    PanelTone labelTone = PanelTone::secondary;
    QList<StatusCaptureLine> lines;

    bool operator==(const StatusCaptureList&) const = default;
};

// A folder: its title, its full path (selectable) and an optional line under the path.
struct StatusFolderRow {
    QString title;
    QString value;
    std::optional<QString> detail;

    bool operator==(const StatusFolderRow&) const = default;
};

struct StatusDivider {
    bool operator==(const StatusDivider&) const = default;
};

using StatusCardElement = std::variant<StatusRow, StatusNote, StatusAlertLine, StatusButtonLine,
                                       StatusMeetingSyncLine, StatusCaptureList, StatusFolderRow, StatusDivider>;
