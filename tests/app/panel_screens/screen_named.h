#pragma once
// A screen of the test desktop (tests/fixtures/offscreen-screens.json) by its name; nothing when the
// desktop has none of that name.
#include <QGuiApplication>
#include <QScreen>

inline QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name) return screen;
    return nullptr;
}
