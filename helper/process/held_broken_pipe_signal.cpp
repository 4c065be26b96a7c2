#include "process/held_broken_pipe_signal.h"

#include <pthread.h>
#include <time.h>

namespace {

sigset_t brokenPipeSignalSet() {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    return pipeSignal;
}

}  // namespace

HeldBrokenPipeSignal::HeldBrokenPipeSignal() {
    const sigset_t pipeSignal = brokenPipeSignalSet();
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous_);
}

HeldBrokenPipeSignal::~HeldBrokenPipeSignal() {
    const sigset_t pipeSignal = brokenPipeSignalSet();
    const timespec noWait{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &noWait) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}
