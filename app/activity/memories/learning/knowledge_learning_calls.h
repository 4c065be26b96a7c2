#pragma once
// The learning feed's and the knowledge graph's share of the Memories feature: the route flags
// and detail facts they own, the window's calls they perform (closing their details, stopping the
// build poll when the window closes, exploring a term, their loads), and their detail panes.

#include <QWidget>
#include <functional>

#include "activity/activity_navigation.h"

class ActivityWindowHost;
class ControllerModel;

void fillLearningKnowledgeRouteFlags(ControllerModel& model, ActivityRouteFlags& flags);
void fillLearningKnowledgeDetailFacts(ControllerModel& model, ActivityDetailFacts& facts);
// False when the call is not one of theirs. `done` runs when the work the call started has ended.
bool performLearningKnowledgeCall(ControllerModel& model, const ActivityCall& call, const std::function<void()>& done);
// The learning detail or entity pane for the window; null for any other kind.
QWidget* learningKnowledgeDetailPane(ActivityContentKind kind, ControllerModel& model, ActivityWindowHost& host);
