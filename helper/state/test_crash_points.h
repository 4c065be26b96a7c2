#pragma once
// A test-only way to stop the helper dead right after it persisted a point of a lifecycle change,
// so that tests can prove that whatever a crash leaves on disk is finished or undone later.
// Inert unless the helper runs under an honoured test home (the rule of KIV_CONTROL_TEST_HOME):
// then KIV_CONTROL_TEST_STOP_AT_PHASE=<point> makes the helper send itself SIGKILL at that point,
// once a run of the recovery job that is under way has ended.
//
// Points, in the order an install or update reaches them:
//   "staged"               the transaction with phase "staged" is on disk
//   "commit-answered"      the server answered the commit of a new operation; its receipt is not
//                          yet saved (what the helper kept when it asked is on disk)
//   "lease-saved"          a newly granted drain lease's receipt is on disk (before the drain wait)
//   "switching"            the transaction with phase "switching" is on disk
//   "manifest-saved"       "active.json" names the candidate
//   "launch-agent-written" the server launch agent names the candidate
//   "service-loaded"       launchd was asked to start the candidate
//   "gate-passed"          the candidate passed the health gate; the lease is not yet released
//   "release-confirmed"    the server confirmed the lease's release; its receipt is not yet deleted
//   "lease-released"       the lease is released; the transaction is not yet cleared
//   "transaction-cleared"  the transaction is cleared; old generations are not yet pruned
// A rollback reaches "lease-saved", then "rollback" (its transaction, phase "rollback", is on
// disk), then the points from "manifest-saved" to "transaction-cleared". Start, which presents a
// stop's receipt to the new server, reaches "release-confirmed" too.
// A settings change of the managed server reaches its staged phase ("provider_env_staged" or
// "workdir_staged"), "lease-saved", its switching phase ("provider_env_switching" or
// "workdir_switching"), then the points from "manifest-saved" to "transaction-cleared"; the
// setting is verified between "gate-passed" and "lease-released". A settings change of an adopted
// server reaches "staged" and "switching" (its "in-place-configuration.json" in that phase),
// "launch-agent-written", "service-loaded", "gate-passed", "lease-released" and
// "transaction-cleared", with "lease-saved" between the first two.

// KIV_CONTROL_TEST_PAUSE_AT=<point> instead makes the helper send itself SIGSTOP at that point, so
// that a test can change the world (fill the disk) between two steps and let it go on with SIGCONT:
//   "commit-asked"         the helper is about to ask the server to commit a new operation

#include <string_view>

class KivControlHelper;

// Kills the process with SIGKILL when `point` is the one the test named; returns otherwise.
void crashPointReached(const KivControlHelper& helper, std::string_view point);
// Stops the process with SIGSTOP when `point` is the one the test named to pause at; returns once it
// is continued, or at once otherwise.
void pausePointReached(const KivControlHelper& helper, std::string_view point);
