#pragma once
// Brings one of the application's windows to the user as a launcher does: shown, restored when
// minimised (a maximised one stays maximised), raised, focused and on the workspace in front.

class QWidget;

void bringWindowToUser(QWidget& window);
