#pragma once
// The strict launchd steps on an adopted server, for changes that must know the old process is
// gone before the next one is loaded: restart, the restore of a failed configuration change and
// the in-place settings commands. Every launchctl status other than 0 is a failure here.

class KivControlHelper;

// Nothing when the server job is not loaded. Otherwise boots it out, waits up to 5 seconds for
// launchd to drop it and up to 12 seconds for the ports to clear. Throws "launchd could not unload
// the adopted server: " + launchctl's output, "launchd still reports the adopted server as
// loaded." or the sentence of waitForPortsClear.
void strictBootoutInPlace(const KivControlHelper& helper);

// Bootstraps the canonical server launch agent; does not wait for the server. Throws the sentence
// of canonicalInPlacePlist or "launchd could not load the adopted server: " + launchctl's output.
void strictBootstrapInPlace(const KivControlHelper& helper);
