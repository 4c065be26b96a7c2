#pragma once
// The commands that shape the memory store through the server: the Memories page's free-form
// workspace request, the verdict on one captured memory, the guardrail settings and their sweep,
// and the owner profile. Every call goes through the knowledge set-up path.

#include "frame/command_arguments.h"

class KivControlHelper;

void emitContextMemoryWorkspace(const KivControlHelper& helper, const CommandArguments& args);
void emitContextMemoryReview(const KivControlHelper& helper, const CommandArguments& args);
void emitContextMemoryGuardrails(const KivControlHelper& helper, const CommandArguments& args);
void emitContextMemoryGuardrailsRun(const KivControlHelper& helper, const CommandArguments& args);
void emitProfileOwner(const KivControlHelper& helper, const CommandArguments& args);
