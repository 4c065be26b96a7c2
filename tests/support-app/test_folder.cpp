/*
 * Turns the test home's path into Qt strings, joining names with a slash.
 */
#include "support-app/test_folder.h"

QString TestFolder::path() const { return QString::fromStdString(home_.path().string()); }

QString TestFolder::filePath(const QString& name) const { return path() + QLatin1Char('/') + name; }
