#pragma once
// A refusal that already says, for the run that meets it, that the server keeps its admissions
// closed without a receipt on this computer and what opens it: the gate that adds that clause to
// every locked command's refusal leaves it whole, so the state is said once.

#include "frame/helper_error.h"

class ServerKeptClosedError : public HelperError {
public:
    using HelperError::HelperError;
};
