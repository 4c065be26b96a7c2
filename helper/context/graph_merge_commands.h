#pragma once
// Folding one knowledge-graph entity into another that names the same thing: the groups of
// possible duplicates, a preview of a merge, the merge itself (only when confirmed), and the
// receipt of the last merge.

#include "frame/command_arguments.h"

class KivControlHelper;

void emitContextGraphDuplicates(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphMergePreview(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphMerge(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphMergeStatus(const KivControlHelper& helper, const CommandArguments& args);
