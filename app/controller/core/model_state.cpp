// The observable base of the model's state objects.
#include "controller/core/model_state.h"

ModelState::ModelState(QObject* parent) : QObject(parent) {}
