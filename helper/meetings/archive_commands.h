#pragma once
// The messages archive of past glasses conversations, read-only: the archived days
// ("archive-dates"), the keyword search over them ("archive-search") and the chats of one day
// with where a query occurs in each ("archive-day"). A server without the archive routes gets
// the update hint, not an error.

#include "frame/environment.h"

class KivControlHelper;

void emitArchiveDates(const KivControlHelper& helper, const Arguments& args);
void emitArchiveSearch(const KivControlHelper& helper, const Arguments& args);
void emitArchiveDay(const KivControlHelper& helper, const Arguments& args);
