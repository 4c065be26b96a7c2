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

// Keeps every block of 128 KB or more (a helper's reply, its text and its parse) in a mapping of
// its own, unmapped when freed. The C library does so at first, but raises that size to each such
// block freed, up to 32 MB, so that after the first reply every later one came from the heap, and
// the small objects that live on filled the holes the replies left: the heap could give back
// neither. To be called before any thread starts. Does nothing where the C library has no such
// setting.
void keepLargeBlocksInTheirOwnMappings();

// Keeps the allocations of every thread in the heap the main thread uses. The C library gives each
// new thread a heap of its own, up to eight for each core: the helper replies parsed on the worker
// threads left their texts, which the model's rows share, in whichever of those heaps parsed them,
// each heap's pages partly used for good, and how many heaps a run made (how many threads happened
// to ask at once) moved the resident size by some MB from one run to the next. The threads are few
// and allocate between waits, so sharing one lock costs them nothing that shows. To be called
// before any thread starts. Does nothing where the C library has no such setting.
void keepOneHeapForAllThreads();
