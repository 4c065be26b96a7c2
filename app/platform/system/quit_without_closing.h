#pragma once
// Quit as the user asks for it: the event loop ends, every nested one with it, and the windows stay
// as they stand. Qt's own quit() first closes every window one by one, and closing the Activity
// window runs its close operations, each a change of the model that the other views draw again:
// after a day's use that was most of the time from the press of Quit to the process's end, spent on
// work the ending process throws away. What must be kept is saved once the loop has ended (main).
void quitWithoutClosingWindows();
