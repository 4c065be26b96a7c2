#pragma once
// Indexing documents into the knowledge graph and asking it a question: the full index build, the
// next queued batch, a small sample, the progress of a run, and one question with its answer. The
// helper only starts the work on the server; it never waits for a run to end.

#include "frame/command_arguments.h"

class KivControlHelper;

void emitContextGraphIndexBuild(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphIngest(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphIngestSample(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphIngestProgress(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphAsk(const KivControlHelper& helper, const CommandArguments& args);
