#pragma once
// The read-only meeting lists: the speaker review inbox ("meetings"), the library by month or day
// ("meetings-library"), its search ("meetings-library-search") and one library meeting in full
// ("meeting-library-detail"). Each makes one call and prints one reply; a call's error passes on.

#include "frame/environment.h"

class KivControlHelper;

void emitMeetings(const KivControlHelper& helper, const Arguments& args);
void emitMeetingsLibrary(const KivControlHelper& helper, const Arguments& args);
void emitMeetingsLibrarySearch(const KivControlHelper& helper, const Arguments& args);
void emitMeetingLibraryDetail(const KivControlHelper& helper, const Arguments& args);

// The --limit value read as a whole number, clamped to 1...`cap`: `absent` without the option,
// `unreadable` when its value does not read as one.
int meetingListLimit(const Arguments& args, int absent, int unreadable, int cap);
