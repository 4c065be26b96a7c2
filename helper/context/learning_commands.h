#pragma once
// The learning events: the recent feed with paging, the queue waiting for review, one event, the
// status block, and the user's decision on a proposed lesson.

#include "frame/command_arguments.h"

class KivControlHelper;

void emitContextLearning(const KivControlHelper& helper, const CommandArguments& args);
void emitContextLearningStatus(const KivControlHelper& helper, const CommandArguments& args);
void emitContextLearningDecide(const KivControlHelper& helper, const CommandArguments& args);
