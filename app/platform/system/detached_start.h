#pragma once
// Starting a program that outlives the application (a file manager, a terminal) with the user's own
// environment: the zone variables as the user gave them, whatever the application reads by.

#include <QString>
#include <QStringList>

// Whether the program started.
bool startDetachedProgram(const QString& program, const QStringList& arguments);
