#pragma once
// The memory and thread browsers: a bounded list with its counts, one record in full with the path
// of its plain file, and the keyword and meaning search of either store. Read-only.

#include "frame/command_arguments.h"

class KivControlHelper;

void emitContextMemories(const KivControlHelper& helper, const CommandArguments& args);
void emitContextThreads(const KivControlHelper& helper, const CommandArguments& args);
// `kind` "thread" searches the threads, any other the memories.
void emitContextSearch(const KivControlHelper& helper, const std::string& kind, const CommandArguments& args);
