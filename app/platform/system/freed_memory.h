#pragma once
// Hands the pages of memory the program has freed back to the system. The C library keeps freed
// memory for the program's next allocations, and gives back on its own only what lies at the top
// of its heap: a window's thousands of small objects and the helper replies parsed for it, freed
// among the few objects that live on (the model's rows, caches), leave tens of MB of free pages
// that the process's resident size keeps counting after the window is gone, a step at each
// opening that never came down.

// Returns every whole free page to the system; the memory stays the program's to allocate again.
// Does nothing where the C library offers no such call.
void returnFreedMemory();
