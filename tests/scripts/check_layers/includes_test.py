#!/usr/bin/env python3
"""scripts/check-layers' include check fails on an include, quoted or angled, that points to a floor
above or to a room beside its own, naming the file, line and include, and passes the app as it is;
with --helper it holds the helper's rooms to their order the same way, and with --launchd the
service manager's; and it names the folders an app floor may include for the build."""

import os
import tempfile
import unittest

from layers_test_support import SOURCE_ROOT, run_check, write_tree


# A tree whose every include stays on its floor or goes below.
SOUND_TREE = {
    "main.cpp": '#include "shell/app.h"\n',
    "shell/app.h": '#include "panel/card.h"\n#include "activity/window.h"\n',
    "models/json/value.h": "#include <QString>\n",
    "models/time/clock.h": '#include "models/json/value.h"\n',
    "models/sessions/row.h": '#include "models/time/clock.h"\n',
    "models/pet/pet_lines.h": '#include "models/sessions/row.h"\n',
    "platform/x11/windows.h": '#include "platform/system/log.h"\n',
    "platform/windows/to_front.h": '#include "platform/x11/windows.h"\n',
    "panel/widgets/tone.h": '#include "design/look/look.h"\n',
    "panel/updates/row.h": '#include "panel/widgets/tone.h"\n',
    "models/text/words.h": "",
    "panel/server/status_card.h": '#include "panel/widgets/tone.h"\n',
    "panel/settings/utilities_card.h": '#include "panel/server/status_card.h"\n',
    "platform/system/log.h": '#include "models/json/value.h"\n',
    "pet_sprites/art.h": '#include "platform/system/log.h"\n',
    "controller/model.h": '#include "pet_sprites/art.h"\n#include "models/json/value.h"\n'
                          '#include "controller/pet/pet_state.h"\n',
    "controller/core/model_state.h": '#include "models/json/value.h"\n',
    "controller/status/status_refresh.h": '#include "controller/core/model_state.h"\n',
    "controller/media/fetch_gate.h": '#include "controller/core/model_state.h"\n',
    "controller/meetings/library.h": '#include "controller/status/status_refresh.h"\n',
    "controller/sessions/list.h": '#include "controller/core/model_state.h"\n',
    "controller/voices/voice_state.h": '#include "controller/media/fetch_gate.h"\n',
    "controller/pet/pet_state.h": '#include "controller/sessions/list.h"\n#include "controller/media/fetch_gate.h"\n',
    "panel/card.h": '#include "controller/model.h"\n#include "design/look/look.h"\n'
                    '#include "panel/settings/utilities_card.h"\n',
    "activity/window.h": '#include "controller/model.h"\n',
    "design/look/look.h": '#include "models/json/value.h"\n',
    "design/buttons/button.h": '#include "design/look/look.h"\n',
    "pet/views/rules/row_rules.h": '#include "models/json/value.h"\n',
    "pet/views/rows/row.h": '#include "pet/views/rules/row_rules.h"\n#include "design/buttons/button.h"\n',
    "activity/meetings/merge/merge_card.h": '#include "design/look/look.h"\n',
    "activity/meetings/library/library_body.h": '#include "activity/meetings/merge/merge_card.h"\n',
    "activity/meetings/meetings_feature.h": '#include "activity/meetings/library/library_body.h"\n',
}


class CheckLayersTest(unittest.TestCase):
    def test_the_apps_own_tree_passes(self):
        run = run_check(os.path.join(SOURCE_ROOT, "app"))
        self.assertEqual(run.returncode, 0, run.stderr)

    def test_a_sound_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, SOUND_TREE)
            run = run_check(root)
            self.assertEqual(run.returncode, 0, run.stderr)

    def test_an_include_upward_across_the_rooms_or_between_the_outside_floors_fails(self):
        cases = [
            ("upward", "models/json/value.h", '#include <QString>\n#include "controller/model.h"\n',
             'app/models/json/value.h:2: includes "controller/model.h" (controller), which models/json may not use'),
            ("across the view rooms", "panel/card.h", '#include "activity/window.h"\n',
             'app/panel/card.h:1: includes "activity/window.h" (activity), which panel may not use'),
            ("platform to the pet art", "platform/system/log.h", '#include "pet_sprites/art.h"\n',
             'app/platform/system/log.h:1: includes "pet_sprites/art.h" (pet_sprites), which platform/system may not use'),
            ("the helper client to the platform", "helper_client/run.h", '#include "platform/system/log.h"\n',
             'app/helper_client/run.h:1: includes "platform/system/log.h" (platform/system), which helper_client may not use'),
            ("the controller to design", "controller/model.h", '#include "design/look/look.h"\n',
             'app/controller/model.h:1: includes "design/look/look.h" (design/look), which controller may not use'),
            ("the design's look up to its buttons", "design/look/look.h", '#include "design/buttons/button.h"\n',
             'app/design/look/look.h:1: includes "design/buttons/button.h" (design/buttons), '
             'which design/look may not use'),
            ("the pet views' rules up to their rows", "pet/views/rules/row_rules.h", '#include "pet/views/rows/row.h"\n',
             'app/pet/views/rules/row_rules.h:1: includes "pet/views/rows/row.h" (pet/views/rows), '
             'which pet/views/rules may not use'),
            ("a meetings room up to the feature composing it", "activity/meetings/merge/merge_card.h",
             '#include "activity/meetings/meetings_feature.h"\n',
             'app/activity/meetings/merge/merge_card.h:1: includes "activity/meetings/meetings_feature.h" '
             '(activity/meetings), which activity/meetings/merge may not use'),
            ("the meetings' merges up to their library", "activity/meetings/merge/merge_card.h",
             '#include "activity/meetings/library/library_body.h"\n',
             'app/activity/meetings/merge/merge_card.h:1: includes "activity/meetings/library/library_body.h" '
             '(activity/meetings/library), which activity/meetings/merge may not use'),
            ("upward in angle brackets", "models/json/value.h", '#include <QString>\n#include <controller/model.h>\n',
             'app/models/json/value.h:2: includes <controller/model.h> (controller), which models/json may not use'),
            ("upward beside the file", "models/json/value.h", '#include "../../controller/model.h"\n',
             'app/models/json/value.h:1: includes "../../controller/model.h" (controller), '
             'which models/json may not use'),
            ("a controller room up to a room above", "controller/core/model_state.h",
             '#include "controller/pet/pet_state.h"\n',
             'app/controller/core/model_state.h:1: includes "controller/pet/pet_state.h" (controller/pet), '
             'which controller/core may not use'),
            ("a controller room across to the room beside it", "controller/media/fetch_gate.h",
             '#include "controller/meetings/library.h"\n',
             'app/controller/media/fetch_gate.h:1: includes "controller/meetings/library.h" (controller/meetings), '
             'which controller/media may not use'),
            ("a controller room up to the model that composes the rooms, beside the file",
             "controller/pet/pet_state.h", '#include "../model.h"\n',
             'app/controller/pet/pet_state.h:1: includes "../model.h" (controller), which controller/pet may not use'),
            ("a controller room to design", "controller/sessions/list.h", '#include <design/look/look.h>\n',
             'app/controller/sessions/list.h:1: includes <design/look/look.h> (design/look), '
             'which controller/sessions may not use'),
            ("a room of the values up to a room above", "models/time/clock.h", '#include "models/sessions/row.h"\n',
             'app/models/time/clock.h:1: includes "models/sessions/row.h" (models/sessions), '
             'which models/time may not use'),
            ("a room of the values across to the room beside it", "models/json/value.h",
             '#include "models/text/words.h"\n',
             'app/models/json/value.h:1: includes "models/text/words.h" (models/text), which models/json may not use'),
            ("a panel room up to the panel window that composes the rooms", "panel/widgets/tone.h",
             '#include "panel/card.h"\n',
             'app/panel/widgets/tone.h:1: includes "panel/card.h" (panel), which panel/widgets may not use'),
            ("a panel room across, beside the file", "panel/server/status_card.h", '#include "../updates/row.h"\n',
             'app/panel/server/status_card.h:1: includes "../updates/row.h" (panel/updates), '
             'which panel/server may not use'),
            ("a desktop room up to a room above", "platform/x11/windows.h", '#include "platform/windows/to_front.h"\n',
             'app/platform/x11/windows.h:1: includes "platform/windows/to_front.h" (platform/windows), '
             'which platform/x11 may not use'),
        ]
        for name, path, text, fault in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, SOUND_TREE)
                write_tree(root, {path: text})
                run = run_check(root)
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn(fault, run.stderr.splitlines())

    def test_a_folder_on_no_floor_fails(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, SOUND_TREE)
            write_tree(root, {"extras/thing.h": '#include "models/json/value.h"\n'})
            run = run_check(root)
            self.assertEqual(run.returncode, 1)
            self.assertIn("app/extras/: a folder on no floor; give it one in scripts/layers/floors.py",
                          run.stderr.splitlines())

    def test_a_file_outside_the_rooms_of_a_folder_of_rooms_fails(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, SOUND_TREE)
            write_tree(root, {"models/loose.h": '#include "models/json/value.h"\n'})
            run = run_check(root)
            self.assertEqual(run.returncode, 1)
            self.assertIn("app/models/: a folder on no floor; give it one in scripts/layers/floors.py",
                          run.stderr.splitlines())

    def test_a_controller_room_on_no_floor_fails(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, SOUND_TREE)
            write_tree(root, {"controller/extras/thing.h": '#include "controller/core/model_state.h"\n'})
            run = run_check(root)
            self.assertEqual(run.returncode, 1)
            self.assertIn("app/controller/extras/: a folder on no floor; give it one in scripts/layers/floors.py",
                          run.stderr.splitlines())


    def test_the_floors_a_floor_may_include_are_named_for_the_build(self):
        run = run_check("--folders-of", "pet_sprites")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.strip(), "pet_sprites;models;platform")


# A helper tree whose rooms keep their order: the frame beneath every room, the command table and
# the process entry on top.
SOUND_HELPER = {
    "main.cpp": '#include "commands/command_table.h"\n',
    "commands/command_table.cpp": '#include "status/status_command.h"\n#include "frame/reply.h"\n',
    "commands/command_table.h": '#include "frame/kiv_control_helper.h"\n',
    "frame/kiv_control_helper.h": "#include <string>\n",
    "frame/reply.h": '#include "kiv_control_helper.h"\n',
    "http/http_response.h": '#include "frame/kiv_control_helper.h"\n',
    "records/generation.h": '#include "frame/reply.h"\n',
    "verbs/lifecycle.h": '#include "http/http_response.h"\n#include "records/generation.h"\n',
    "status/status_command.h": '#include "verbs/lifecycle.h"\n',
    "sessions/rows/row_labels.h": '#include "frame/reply.h"\n',
    "sessions/discovery/walk.h": '#include "sessions/rows/row_labels.h"\n#include "verbs/lifecycle.h"\n',
    "sessions/commands/list/list.h": '#include "sessions/discovery/walk.h"\n#include "sessions/rows/row_labels.h"\n',
    "sessions/commands/stream/stream.h": '#include "sessions/commands/list/list.h"\n',
    "meetings/archive/archive.h": '#include "sessions/commands/list/list.h"\n',
    "meetings/sync/merge_actions.h": '#include "meetings/library/meeting_rows.h"\n',
    "meetings/library/meeting_rows.h": '#include "frame/reply.h"\n',
    "selftest/run/self_test_run.h": '#include "frame/reply.h"\n',
    "selftest/meetings/meeting_library_checks.h": '#include "selftest/run/self_test_run.h"\n'
                                                   '#include "meetings/library/meeting_rows.h"\n',
}


class HelperRoomsTest(unittest.TestCase):
    def test_the_helpers_own_tree_keeps_its_order(self):
        run = run_check("--helper", os.path.join(SOURCE_ROOT, "helper"))
        self.assertEqual(run.returncode, 0, run.stderr)

    def test_a_sound_helper_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, SOUND_HELPER)
            run = run_check("--helper", root)
            self.assertEqual(run.returncode, 0, run.stderr)

    def test_an_include_upward_or_across_the_rooms_fails(self):
        cases = [
            ("the frame up to a room", "frame/kiv_control_helper.h", '#include "http/http_response.h"\n',
             'helper/frame/kiv_control_helper.h:1: includes "http/http_response.h" (http), which frame may not use'),
            ("a room up to the command table", "verbs/lifecycle.h", '#include <commands/command_table.h>\n',
             'helper/verbs/lifecycle.h:1: includes <commands/command_table.h> (commands), which verbs may not use'),
            ("across rooms side by side", "http/http_response.h", '#include "records/generation.h"\n',
             'helper/http/http_response.h:1: includes "records/generation.h" (records), which http may not use'),
            ("a lower room up", "verbs/lifecycle.h", '#include "status/status_command.h"\n',
             'helper/verbs/lifecycle.h:1: includes "status/status_command.h" (status), which verbs may not use'),
            ("the session readers up to the session commands", "sessions/discovery/walk.h",
             '#include "sessions/commands/list/list.h"\n',
             'helper/sessions/discovery/walk.h:1: includes "sessions/commands/list/list.h" (sessions/commands/list), '
             'which sessions/discovery may not use'),
            ("the session rows up to the readers, beside the file", "sessions/rows/row_labels.h",
             '#include "../discovery/walk.h"\n',
             'helper/sessions/rows/row_labels.h:1: includes "../discovery/walk.h" (sessions/discovery), '
             'which sessions/rows may not use'),
            ("a room below the sessions into one of their rooms", "status/status_command.h",
             '#include "sessions/rows/row_labels.h"\n',
             'helper/status/status_command.h:1: includes "sessions/rows/row_labels.h" (sessions/rows), '
             'which status may not use'),
            ("a room beside the sessions into one of their rooms", "tasks/board.h",
             '#include "sessions/discovery/walk.h"\n',
             'helper/tasks/board.h:1: includes "sessions/discovery/walk.h" (sessions/discovery), '
             'which tasks may not use'),
            ("the session list up to the stream", "sessions/commands/list/list.h",
             '#include "sessions/commands/stream/stream.h"\n',
             'helper/sessions/commands/list/list.h:1: includes "sessions/commands/stream/stream.h" '
             '(sessions/commands/stream), which sessions/commands/list may not use'),
            ("the meetings' library up to the sync", "meetings/library/meeting_rows.h",
             '#include "meetings/sync/merge_actions.h"\n',
             'helper/meetings/library/meeting_rows.h:1: includes "meetings/sync/merge_actions.h" (meetings/sync), '
             'which meetings/library may not use'),
            ("the self-test's run up to a check", "selftest/run/self_test_run.h",
             '#include "selftest/meetings/meeting_library_checks.h"\n',
             'helper/selftest/run/self_test_run.h:1: includes "selftest/meetings/meeting_library_checks.h" '
             '(selftest/meetings), which selftest/run may not use'),
        ]
        for name, path, text, fault in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, SOUND_HELPER)
                write_tree(root, {path: text})
                run = run_check("--helper", root)
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn(fault, run.stderr.splitlines())
                reported = run_check("--helper", "--report-only", root)
                self.assertEqual(reported.returncode, 0, reported.stderr)
                self.assertIn(fault, reported.stdout.splitlines())

    def test_a_room_outside_the_order_fails(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, SOUND_HELPER)
            write_tree(root, {"extras/thing.h": '#include "frame/reply.h"\n'})
            run = run_check("--helper", root)
            self.assertEqual(run.returncode, 1)
            self.assertIn("helper/extras/: a folder on no floor; give it one in scripts/layers/floors.py",
                          run.stderr.splitlines())

    def test_a_file_directly_in_a_folder_of_rooms_or_in_an_inner_room_outside_the_order_fails(self):
        for path, fault in [("sessions/loose.h", "helper/sessions/: a folder on no floor; give it one in scripts/layers/floors.py"),
                            ("sessions/extras/thing.h",
                             "helper/sessions/extras/: a folder on no floor; give it one in scripts/layers/floors.py")]:
            with self.subTest(path), tempfile.TemporaryDirectory() as root:
                write_tree(root, SOUND_HELPER)
                write_tree(root, {path: '#include "frame/reply.h"\n'})
                run = run_check("--helper", root)
                self.assertEqual(run.returncode, 1)
                self.assertIn(fault, run.stderr.splitlines())


# A service manager tree whose rooms keep their order: the header another program includes beneath
# everything, the frame, the store and the logs side by side, the supervisor, the verbs, main.cpp.
SOUND_LAUNCHD = {
    "main.cpp": '#include "verbs/verbs.h"\n#include "logs/log_relay.h"\n',
    "interface/kiv_launchd_in_process.h": "#include <string>\n",
    "frame/launchd_failure.h": "#include <string>\n",
    "frame/boot_id.cpp": '#include "frame/launchd_failure.h"\n',
    "store/job_store.h": '#include "frame/launchd_failure.h"\n#include "kiv_launchd_in_process.h"\n',
    "logs/log_file.h": '#include "frame/launchd_failure.h"\n',
    "logs/log_relay.h": '#include "log_file.h"\n',
    "supervisor/job_loading.h": '#include "store/job_store.h"\n#include "logs/log_file.h"\n',
    "verbs/verbs.h": '#include "supervisor/job_loading.h"\n#include "../interface/kiv_launchd_in_process.h"\n',
}


class LaunchdRoomsTest(unittest.TestCase):
    def test_the_service_managers_own_tree_and_a_sound_tree_keep_their_order(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, SOUND_LAUNCHD)
            for folder in (os.path.join(SOURCE_ROOT, "tools", "kiv-launchd"), root):
                run = run_check("--launchd", folder)
                self.assertEqual(run.returncode, 0, folder + ": " + run.stderr)

    def test_an_include_upward_or_across_the_rooms_fails(self):
        cases = [
            ("the frame up to the supervisor", "frame/boot_id.cpp", '#include "supervisor/job_loading.h"\n',
             'tools/kiv-launchd/frame/boot_id.cpp:1: includes "supervisor/job_loading.h" (supervisor), '
             'which frame may not use'),
            ("the store across to the logs", "store/job_store.h", '#include "logs/log_file.h"\n',
             'tools/kiv-launchd/store/job_store.h:1: includes "logs/log_file.h" (logs), which store may not use'),
            ("the logs across to the store, beside the file", "logs/log_file.h", '#include "../store/job_store.h"\n',
             'tools/kiv-launchd/logs/log_file.h:1: includes "../store/job_store.h" (store), which logs may not use'),
            ("the supervisor up to the verbs", "supervisor/job_loading.h", '#include <verbs/verbs.h>\n',
             'tools/kiv-launchd/supervisor/job_loading.h:1: includes <verbs/verbs.h> (verbs), '
             'which supervisor may not use'),
            ("the verbs up to the program's entry", "verbs/verbs.h", '#include "../main.cpp"\n',
             'tools/kiv-launchd/verbs/verbs.h:1: includes "../main.cpp" (main), which verbs may not use'),
            ("the header another program includes up to the frame", "interface/kiv_launchd_in_process.h",
             '#include "frame/launchd_failure.h"\n',
             'tools/kiv-launchd/interface/kiv_launchd_in_process.h:1: includes "frame/launchd_failure.h" (frame), '
             'which interface may not use'),
        ]
        for name, path, text, fault in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**SOUND_LAUNCHD, path: text})
                run = run_check("--launchd", root)
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn(fault, run.stderr.splitlines())

    def test_a_room_outside_the_order_or_a_folder_that_is_not_there_fails(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {**SOUND_LAUNCHD, "extras/thing.h": '#include "frame/launchd_failure.h"\n'})
            run = run_check("--launchd", root)
            self.assertEqual(run.returncode, 1)
            self.assertIn("tools/kiv-launchd/extras/: a folder on no floor; give it one in scripts/layers/floors.py",
                          run.stderr.splitlines())
        run = run_check("--launchd", "/nonexistent/kiv-launchd")
        self.assertEqual(run.returncode, 1)
        self.assertIn("no folder at /nonexistent/kiv-launchd", run.stderr)


if __name__ == "__main__":
    unittest.main()
