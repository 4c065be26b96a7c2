#pragma once
// Presses and releases a mouse button on the X server DISPLAY names, as a user's hand would,
// through the XTest extension, loaded at run time so that the build needs no XTest headers.

// False when the libraries or the display are missing.
bool fakeXButton(unsigned button, bool pressed);
// A press and its release.
bool fakeXClick(unsigned button);
