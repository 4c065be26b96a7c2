#pragma once
// Tells the desktop's accessibility bus (AT-SPI) that a state of one of the application's own
// objects changed, for the states Qt's bridge tells nothing of: on Qt 6.4 a button's "expanded", so
// that a screen reader hears a fold open or shut as it changes, not only when it next reads it.
// The signal goes out on the bridge's own connection and at the object's own path, so a screen
// reader reads it as the object's; where the bridge is not up (no screen reader asked for it),
// nothing is sent.

class QAccessibleInterface;
class QString;

void tellAtspiStateChange(QAccessibleInterface* object, const QString& state, bool on);
