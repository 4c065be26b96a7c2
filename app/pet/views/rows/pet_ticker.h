#pragma once
// Metrics of the pet's one-line ticker: a text's width in the ticker's face, whether it must scroll
// in a width, and how long one scroll loop lasts. Needs a running QGuiApplication for measuring.

#include <QFont>
#include <QString>

namespace PetTicker {

// Advance of one monospaced character, as a fraction of the font size.
constexpr double advanceRatio = 0.6;
// Space between the end of the text and its repeated copy while scrolling, in points.
constexpr double gap = 30;
constexpr double speed = 26;  // points per second
constexpr double startHold = 1.4;  // seconds before a text begins to scroll

enum class Face { mono, body };

// The face's regular weight, the one measured whatever weight the ticker draws in; the system's
// monospaced (bold) or general (semibold) font when the carried family did not register.
QFont measuringFont(Face face, double size);

// ASCII in the monospaced face is counted, not laid out; anything else is measured.
double width(const QString& text, double fontSize, Face face = Face::mono);
double measuredWidth(const QString& text, double fontSize, Face face = Face::mono);
bool scrolls(const QString& text, double fontSize, double container, Face face = Face::mono);
double loopDuration(const QString& text, double fontSize, Face face = Face::mono);

}  // namespace PetTicker
