#pragma once
// Makes a shown window the application's active one, as a click on it would, before a test types
// or moves the keyboard focus in it.

class QWidget;

// Asks for the window's activation and processes events until it is the active window; returns
// whether it became so.
bool activateForTest(QWidget& window);
