#pragma once
// The `self-test` subcommand, a fixed sequence of deterministic checks of the helper's own rules,
// and `self-test-lock-crash`, the child one lock check starts to prove that a holder's crash
// releases the operation lock. Both write only under an isolated temporary test home.

class KivControlHelper;

// Runs every check in order; replies "<N> deterministic helper tests passed" with {"tests": N}, or
// ends with the first failure's text.
void selfTest(KivControlHelper& helper);

// Takes the operation lock, writes "locked\n" to "lock-holder-crashed" in the runtime folder, and
// dies by SIGKILL while still holding the lock.
void selfTestLockCrash(KivControlHelper& helper);
