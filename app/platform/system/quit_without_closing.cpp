/*
 * Ends the event loop with exit code 0, windows left open.
 */
#include "platform/system/quit_without_closing.h"

#include <QCoreApplication>

void quitWithoutClosingWindows() { QCoreApplication::exit(0); }
