#pragma once
// The read-only meeting lists: the speaker review inbox ("meetings"), the library by month or day
// ("meetings-library"), its search ("meetings-library-search") and one library meeting in full
// ("meeting-library-detail"). Each makes one call and prints one reply; a call's error passes on.

#include "frame/command_arguments.h"

class KivControlHelper;

void emitMeetings(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingsLibrary(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingsLibrarySearch(const KivControlHelper& helper, const CommandArguments& args);
void emitMeetingLibraryDetail(const KivControlHelper& helper, const CommandArguments& args);

// The --limit value read as a whole number, clamped to 1...`cap`: `absent` without the option,
// `unreadable` when its value does not read as one.
int meetingListLimit(const CommandArguments& args, int absent, int unreadable, int cap);
