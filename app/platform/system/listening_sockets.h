#pragma once
// Where this computer's processes listen on local sockets bound to a path, as the kernel's table of
// them (/proc/net/unix) lists the paths: a copy of an earlier build, which listened beside its lock
// in whatever runtime folder its session gave it, is found there by its socket's name alone.

#include <QString>
#include <QStringList>

// The folders of the listening sockets named `socketName` (a file name) that the table at
// `tablePath` lists, each once, in the table's order; none where it cannot be read. The table is
// read line by line, each line and the whole within a bound.
QStringList foldersListeningAs(const QString& socketName, const QString& tablePath = QStringLiteral("/proc/net/unix"));
