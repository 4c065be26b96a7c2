#pragma once
// The Activity window's motion curves as pure functions of time, which the views drive through
// QVariantAnimation and tests read directly.

// A spring released at 0 towards 1 after `seconds`: `response` is its period in seconds, `damping`
// the damping fraction (below 1 it overshoots slightly). 0 before it starts.
double activitySpringProgress(double seconds, double response, double damping);
// The ease-out of a change that takes `duration` seconds and starts after `delay`: 0 to 1.
double activityEaseOut(double seconds, double duration, double delay = 0);
// The glyph's drawing curve: a cubic with control points (0.42, 0) and (0.22, 1).
double activityDrawCurve(double progress);
