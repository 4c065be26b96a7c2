#pragma once
// Taking over a legacy server's life cycle where it stands ("Manage in place") and handing it
// back: the "adopt-in-place" and "release-in-place" subcommands. Neither touches the server's
// files, its launch agent or its process.

class KivControlHelper;

// Refuses unless the recognised legacy launch agent is loaded and owns every listener, no managed
// generation is installed and the server is healthy; then writes "in-place.json", installs the
// stable helper copy and the recovery agent, and emits "Kiv Control now manages your server in
// place" with the status report. A failed installation is the error and leaves the record.
void adoptLegacyInPlace(const KivControlHelper& helper);

// Removes the record and the recovery agent, ignoring every failure, and emits "Kiv Control
// released your server; it keeps running untouched" with the status report.
void releaseInPlace(const KivControlHelper& helper);
