#pragma once
// The messages archive of past glasses conversations, read-only: the archived days
// ("archive-dates"), the keyword search over them ("archive-search"), the chats of one day
// with where a query occurs in each ("archive-day") and the messages of one chat ("archive-chat").
// A server without the archive routes gets the update hint, not an error; a chat the server no
// longer has is the "absent" state.

#include "frame/command_arguments.h"

class KivControlHelper;

void emitArchiveDates(const KivControlHelper& helper, const CommandArguments& args);
void emitArchiveSearch(const KivControlHelper& helper, const CommandArguments& args);
void emitArchiveDay(const KivControlHelper& helper, const CommandArguments& args);
void emitArchiveChat(const KivControlHelper& helper, const CommandArguments& args);
