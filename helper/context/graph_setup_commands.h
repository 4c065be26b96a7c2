#pragma once
// How the server builds its knowledge graph on this Mac: the setup state, the source folders, the
// ingestion owner, the embedding and extraction choices, and the scheduled indexing batches.

#include "frame/command_arguments.h"

class KivControlHelper;

void emitContextGraphSetup(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphSetupSources(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphSetupOwner(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphSetupEmbedding(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphSetupExtraction(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphSchedule(const KivControlHelper& helper, const CommandArguments& args);
