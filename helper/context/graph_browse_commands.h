#pragma once
// The read-only looks into the knowledge graph: its status, a lookup of entities by name, one
// entity with its neighbours, and the passages behind an entity or a relationship.

#include "frame/command_arguments.h"

class KivControlHelper;

void emitContextGraphStatus(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphSearch(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphEntity(const KivControlHelper& helper, const CommandArguments& args);
void emitContextGraphPassages(const KivControlHelper& helper, const CommandArguments& args);
