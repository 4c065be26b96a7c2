#pragma once
// The nine task changes: each checks its options in a fixed order, sends one small JSON body
// through taskRequest and answers with a short message; the server does the work and keeps the
// tasks. The command table runs the text, stage, finish-line and check changes inside the
// operation lock.

#include "frame/locked_step.h"
#include "frame/command_arguments.h"

class KivControlHelper;

// The text comes from "--text", or on standard input when that option is not given; it is read
// before the operation lock, and what changes the task is returned to run inside it.
LockedStep taskSetTextBeforeLock(const KivControlHelper& helper, const CommandArguments& args);
void emitTaskSetStage(const KivControlHelper& helper, const CommandArguments& args);
// The finish line comes from "--done-when", or on standard input when that option is not given.
LockedStep taskSetDoneWhenBeforeLock(const KivControlHelper& helper, const CommandArguments& args);
void emitTaskCheck(const KivControlHelper& helper, const CommandArguments& args);
// The task text comes on standard input.
void emitTaskCapture(const KivControlHelper& helper, const CommandArguments& args);
void emitTaskSchedule(const KivControlHelper& helper, const CommandArguments& args);
void emitTaskMove(const KivControlHelper& helper, const CommandArguments& args);
void emitTaskRun(const KivControlHelper& helper, const CommandArguments& args);
void emitTaskSetCap(const KivControlHelper& helper, const CommandArguments& args);
