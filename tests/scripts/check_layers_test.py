#!/usr/bin/env python3
"""scripts/check-layers fails on an include, quoted or angled, that points to a floor above or to a
room beside its own, naming the file, line and include, and passes the app as it is; with --helper
it holds the helper's rooms to their order the same way, with --helper-links it reads their
object files for a symbol a room takes from a room above it, and with --class-files it fails on a
class of the app spread over more than three sources or a second source without a header, of a
class or of a header's free functions; with --circles it fails on files of a folder without rooms
(tools/kiv-launchd) that include one another, however long the way round."""

import importlib.machinery
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(SOURCE_ROOT, "scripts", "check-layers")


def run_check(*arguments):
    return subprocess.run([sys.executable, SCRIPT, *arguments], capture_output=True, text=True, check=False)


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as handle:
            handle.write(text)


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
            self.assertIn("app/extras/: a folder on no floor; give it one in scripts/check-layers",
                          run.stderr.splitlines())

    def test_a_file_outside_the_rooms_of_a_folder_of_rooms_fails(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, SOUND_TREE)
            write_tree(root, {"models/loose.h": '#include "models/json/value.h"\n'})
            run = run_check(root)
            self.assertEqual(run.returncode, 1)
            self.assertIn("app/models/: a folder on no floor; give it one in scripts/check-layers",
                          run.stderr.splitlines())

    def test_a_controller_room_on_no_floor_fails(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, SOUND_TREE)
            write_tree(root, {"controller/extras/thing.h": '#include "controller/core/model_state.h"\n'})
            run = run_check(root)
            self.assertEqual(run.returncode, 1)
            self.assertIn("app/controller/extras/: a folder on no floor; give it one in scripts/check-layers",
                          run.stderr.splitlines())


    def test_the_floors_a_floor_may_include_are_named_for_the_build(self):
        run = run_check("--folders-of", "pet_sprites")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.strip(), "pet_sprites;models;platform")


class ClassFilesTest(unittest.TestCase):
    """--class-files: a class of app/ defined over more than three sources, or a source with no
    header that is not the one source of a header's class or free functions, fails."""

    # Small classes, one a file pair: a state, a queue with a nested row type, a class whose one
    # source has no header of its own (a Linux implementation of an interface), a call of another
    # namespace's function inside a body, and a return type that names a template.
    SOUND = {
        "controller/pet/pet_state.h": "class PetState {};\n",
        "controller/pet/pet_state.cpp": "PetState::PetState() {}\nvoid PetState::poll() {\n    other::call();\n}\n",
        "controller/pet/pet_queue.h": "class PetQueue {};\n",
        "controller/pet/pet_queue.cpp": "void PetQueue::load() {}\nQString PetQueue::Row::text() const { return {}; }\n",
        "controller/pet/pet_art.cpp": "std::optional<QImage> PetArt::decode(const QString& path) { return {}; }\n",
        "controller/pet/pet_art_files.cpp": "void PetArtFiles::install() {}\n",
        "main.cpp": "int main() { return 0; }\n",
    }
    # Two more sources of PetState, each with its header: three in all.
    THREE_SOURCES = {"controller/pet/pet_send.h": "", "controller/pet/pet_send.cpp": "void PetState::send() {}\n",
                     "controller/pet/pet_jump.h": "", "controller/pet/pet_jump.cpp": "void PetState::jump() {}\n"}

    def test_small_classes_pass_and_a_class_spread_wider_or_a_header_less_second_source_fails(self):
        cases = [
            ("small classes, one a file pair", {}, None),
            ("a class over three sources", self.THREE_SOURCES, None),
            ("a template's members in their one source",
             {"models/published.h": "", "models/published.cpp": "template <typename T>\n"
                                                               "void Published<T>::set(T value) {}\n"}, None),
            ("the one source of a header's functions, its helpers of internal linkage",
             {"platform/clipboard.h": "class Clipboard {};\nstd::unique_ptr<Clipboard> makeSystemClipboard();\n",
              "platform/clipboard_linux.cpp": "namespace {\nconst char* closing = \"}\";  // and a } here\n"
                                              "QString mode() { return {}; }\n}  // namespace\n"
                                              "static bool ready() { return true; }\n"
                                              "std::unique_ptr<Clipboard> makeSystemClipboard() {\n"
                                              "    return ready() ? nullptr : nullptr;\n}\n"}, None),
            ("a program's entry not named main.cpp",
             {"galleries/pet/pet_gallery.cpp": "namespace {\nQImage drawPage() { return {}; }\n}\n"
                                               "int main(int argc, char** argv) { return 0; }\n"}, None),
            ("a header-less source of free functions no header declares",
             {"panel/card_rows.cpp": "QWidget* cardRow() { return {}; }\n"},
             "app/panel/card_rows.cpp: has no header of its own, and defines cardRow, which no header declares; "
             "declare them in app/panel/card_rows.h, or make them static or put them in an anonymous namespace"),
            ("a header-less second source of a header's functions beside its own source",
             {"panel/server/status_card.h": "namespace parts {\nvoid appendServer(int inputs);\n"
                                     "void appendMeetings(int inputs);\n}\n",
              "panel/server/status_card.cpp": "namespace parts {\nvoid appendServer(int inputs) {}\n}  // namespace parts\n",
              "panel/server/status_card_meetings.cpp": "namespace parts {\nnamespace {\nvoid row() {}\n}  // namespace\n"
                                                "void appendMeetings(int inputs) {\n    row();\n}\n}  // namespace parts\n"},
             "app/panel/server/status_card_meetings.cpp: has no header of its own, and defines appendMeetings of "
             "app/panel/server/status_card.h, whose declarations app/panel/server/status_card.cpp defines too; move them into a "
             "header of its own, app/panel/server/status_card_meetings.h"),
            ("two header-less sources of one header's functions",
             {"galleries/design/gallery_pages.h": "class QWidget;\nnamespace gallery {\nQWidget *palettePage();\n"
                                                  "QWidget *menuPage();\n}\n",
              "galleries/design/foundation_pages.cpp": "namespace gallery {\nQWidget *palettePage()\n{\n"
                                                       "    return nullptr;\n}\n}\n",
              "galleries/design/control_pages.cpp": "namespace gallery {\nQWidget *menuPage()\n{\n"
                                                    "    return nullptr;\n}\n}\n"},
             "app/galleries/design/foundation_pages.cpp: has no header of its own, and defines palettePage of "
             "app/galleries/design/gallery_pages.h, whose declarations app/galleries/design/control_pages.cpp defines "
             "too; move them into a header of its own, app/galleries/design/foundation_pages.h"),
            ("a class over four sources",
             {**self.THREE_SOURCES, "controller/pet/pet_notice.h": "",
              "controller/pet/pet_notice.cpp": "void PetState::notify() {}\n"},
             "app: PetState has its members defined over 4 source files (controller/pet/pet_jump.cpp, "
             "controller/pet/pet_notice.cpp, controller/pet/pet_send.cpp, controller/pet/pet_state.cpp)"),
            ("a header-less second source of a class", {"controller/pet/pet_art_cache.cpp": "void PetArt::cache() {}\n"},
             "app/controller/pet/pet_art_cache.cpp: has no header of its own, and is not the one source of PetArt"),
            ("a header-less second source of a class with a header",
             {"models/claude_session_pet.cpp": "bool ClaudeSession::isPetVisible() const { return true; }\n",
              "models/sessions/claude_session.h": "", "models/sessions/claude_session.cpp": "QString ClaudeSession::title() const {}\n"},
             "app/models/claude_session_pet.cpp: has no header of its own, and is not the one source of ClaudeSession"),
            ("a header-less source of two classes",
             {"panel/card_parts.cpp": "void CardRow::draw() {}\nvoid CardColumn::draw() {}\n"},
             "app/panel/card_parts.cpp: has no header of its own, and is not the one source of CardColumn or CardRow"),
        ]
        for name, files, fault in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, self.SOUND)
                write_tree(root, files)
                run = run_check("--class-files", root)
                if fault is None:
                    self.assertEqual(run.returncode, 0, run.stderr)
                else:
                    self.assertEqual(run.returncode, 1, run.stdout)
                    self.assertIn(fault, run.stderr.splitlines())

    def test_a_folder_that_is_not_there_fails(self):
        run = run_check("--class-files", "/nonexistent/app")
        self.assertEqual(run.returncode, 1)
        self.assertIn("no folder at /nonexistent/app", run.stderr)

    def test_the_apps_own_tree_passes(self):
        run = run_check("--class-files", os.path.join(SOURCE_ROOT, "app"))
        self.assertEqual(run.returncode, 0, run.stderr)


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
            self.assertIn("helper/extras/: a folder on no floor; give it one in scripts/check-layers",
                          run.stderr.splitlines())

    def test_a_file_directly_in_a_folder_of_rooms_or_in_an_inner_room_outside_the_order_fails(self):
        for path, fault in [("sessions/loose.h", "helper/sessions/: a folder on no floor; give it one in scripts/check-layers"),
                            ("sessions/extras/thing.h",
                             "helper/sessions/extras/: a folder on no floor; give it one in scripts/check-layers")]:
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
            self.assertIn("tools/kiv-launchd/extras/: a folder on no floor; give it one in scripts/check-layers",
                          run.stderr.splitlines())
        run = run_check("--launchd", "/nonexistent/kiv-launchd")
        self.assertEqual(run.returncode, 1)
        self.assertIn("no folder at /nonexistent/kiv-launchd", run.stderr)


def check_layers_module():
    """scripts/check-layers read as a module, for its rooms on orders of the test's own."""
    loader = importlib.machinery.SourceFileLoader("check_layers", SCRIPT)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader("check_layers", loader))
    loader.exec_module(module)
    return module


class NestedRoomsTest(unittest.TestCase):
    """A folder of rooms inside a room of rooms, or inside a plain folder, keeps its order and stands
    where its folder does."""

    def test_nested_rooms_keep_their_order_and_stand_where_their_folder_does(self):
        module = check_layers_module()
        order = {"frame": 0, "sessions": 1, "pet": 1, "commands": 2}
        rooms = module.Rooms("commands", order, lambda source, target: order[target] < order[source],
                             {"sessions": [{"rows"}, {"commands"}], "sessions/commands": [{"chat", "live"}, {"list"}],
                              "pet/views": [{"rules"}, {"rows"}], "pet/card": [{"look"}, {"field"}]},
                             composing={"pet/card"})
        cases = [
            ("sessions/commands/list/a.h", "sessions/commands/chat/b.h", True),
            ("sessions/commands/chat/a.h", "sessions/commands/list/b.h", False),
            ("sessions/commands/chat/a.h", "sessions/commands/live/b.h", False),
            ("sessions/commands/chat/a.h", "sessions/rows/b.h", True),
            ("sessions/rows/a.h", "sessions/commands/chat/b.h", False),
            ("sessions/commands/chat/a.h", "frame/b.h", True),
            ("frame/a.h", "sessions/commands/chat/b.h", False),
            ("commands/a.h", "sessions/commands/chat/b.h", True),
            ("pet/views/rows/a.h", "pet/views/rules/b.h", True),
            ("pet/views/rules/a.h", "pet/views/rows/b.h", False),
            ("pet/views/rules/a.h", "pet/panel/b.h", True),
            ("pet/panel/a.h", "pet/views/rows/b.h", True),
            ("pet/views/rows/a.h", "sessions/rows/b.h", False),
            ("commands/a.h", "pet/views/rules/b.h", True),
            ("pet/card/a.h", "pet/card/field/b.h", True),
            ("pet/card/field/a.h", "pet/card/look/b.h", True),
            ("pet/card/look/a.h", "pet/card/a.h", False),
            ("pet/card/look/a.h", "pet/views/rules/b.h", True),
            ("pet/views/rules/a.h", "pet/card/a.h", True),
            ("frame/a.h", "pet/card/a.h", False),
        ]
        for source, target, allowed in cases:
            with self.subTest(f"{source} -> {target}"):
                source_part, target_part = rooms.part_of(source), rooms.part_of(target)
                self.assertIn(source_part, rooms.known)
                self.assertIn(target_part, rooms.known)
                self.assertEqual(rooms.may_include(source_part, target_part), allowed)
        for loose in ("sessions/commands/a.h", "pet/views/a.h", "sessions/commands/extras/a.h"):
            with self.subTest(loose):
                self.assertNotIn(rooms.part_of(loose), rooms.known)


def compile_objects(root, sources):
    """Each source compiled to <path>.o beside where the build would put it, as the release build
    lays out kiv_helper_core's objects by room."""
    compiler = shutil.which("clang++") or shutil.which("c++")
    for path, text in sources.items():
        source = os.path.join(root, "src", path)
        os.makedirs(os.path.dirname(source), exist_ok=True)
        with open(source, "w", encoding="utf-8") as handle:
            handle.write(text)
        target = os.path.join(root, "objects", path + ".o")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        subprocess.run([compiler, "-std=c++20", "-c", source, "-o", target], check=True)
    return os.path.join(root, "objects"), os.path.join(root, "src")


# A frame function, a room's service built on it, and a command above both using each.
SOUND_OBJECTS = {
    "frame/helper.cpp": "int frameValue() { return 1; }\n",
    "http/request.cpp": "int frameValue();\nint serverAnswer() { return frameValue() + 1; }\n",
    "status/report.cpp": "int serverAnswer();\nint frameValue();\n"
                         "inline int shared() { return 3; }\nint report() { return serverAnswer() + frameValue() + shared(); }\n",
    "verbs/start.cpp": "inline int shared() { return 3; }\nint start() { return shared(); }\n",
    "sessions/rows/label.cpp": "int frameValue();\nint label() { return frameValue(); }\n",
    "sessions/commands/list/list.cpp": "int label();\nint report();\nint sessionList() { return label() + report(); }\n",
}


@unittest.skipUnless(shutil.which("nm") and (shutil.which("clang++") or shutil.which("c++")), "needs nm and a compiler")
class HelperLinksTest(unittest.TestCase):
    def test_objects_that_take_only_from_below_pass(self):
        with tempfile.TemporaryDirectory() as root:
            run = run_check("--helper-links", *compile_objects(root, SOUND_OBJECTS))
            self.assertEqual(run.returncode, 0, run.stderr)

    def test_an_object_whose_source_is_gone_is_passed_over(self):
        with tempfile.TemporaryDirectory() as root:
            objects, sources = compile_objects(root, {**SOUND_OBJECTS, "frame/moved.cpp":
                                                      "int serverAnswer();\nint moved() { return serverAnswer(); }\n"})
            os.remove(os.path.join(sources, "frame/moved.cpp"))
            run = run_check("--helper-links", objects, sources)
            self.assertEqual(run.returncode, 0, run.stderr)

    def test_a_symbol_taken_from_a_room_above_or_beside_fails(self):
        cases = [
            ("a frame member defined in a room above", "frame/helper.cpp",
             "int serverAnswer();\nint frameValue() { return serverAnswer(); }\n",
             "helper/frame/helper.cpp.o: takes serverAnswer() from http, which frame may not use"),
            ("a lower room reaching up to status", "verbs/start.cpp",
             "int report();\nint start() { return report(); }\n",
             "helper/verbs/start.cpp.o: takes report() from status, which verbs may not use"),
            ("across rooms side by side", "records/generation.cpp",
             "int serverAnswer();\nint generation() { return serverAnswer(); }\n",
             "helper/records/generation.cpp.o: takes serverAnswer() from http, which records may not use"),
            ("a session reader taking a session command's", "sessions/discovery/walk.cpp",
             "int sessionList();\nint walk() { return sessionList(); }\n",
             "helper/sessions/discovery/walk.cpp.o: takes sessionList() from sessions/commands/list, "
             "which sessions/discovery may not use"),
        ]
        for name, path, text, fault in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                run = run_check("--helper-links", *compile_objects(root, {**SOUND_OBJECTS, path: text}))
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn(fault, run.stderr.splitlines())

    def test_a_missing_object_folder_is_named(self):
        run = run_check("--helper-links", "/nonexistent/objects")
        self.assertEqual(run.returncode, 1)
        self.assertIn("build the release helper first", run.stderr)

    def test_a_folder_with_no_object_of_a_helper_source_fails(self):
        # A check that reads nothing has checked nothing: an empty folder, a unity build's batches
        # (no object stands for one source) and objects of sources that are all gone.
        cases = [
            ("an empty folder", {}, ()),
            ("a unity build's batches", {"Unity/unity_0_cxx.cxx": "int batch() { return 1; }\n"},
             ("Unity/unity_0_cxx.cxx",)),
            ("objects whose sources are all gone", SOUND_OBJECTS, tuple(SOUND_OBJECTS)),
        ]
        for name, sources, removed in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                objects, source_folder = compile_objects(root, sources)
                os.makedirs(objects, exist_ok=True)
                os.makedirs(source_folder, exist_ok=True)
                for path in removed:
                    os.remove(os.path.join(source_folder, path))
                run = run_check("--helper-links", objects, source_folder)
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn("no object file of a helper source", run.stderr)


# A folder without rooms whose files include one another one way: the logs above the relay, both
# above the opening of one log file.
ONE_WAY_TREE = {
    "log_file.h": "#include <string>\n",
    "log_file.cpp": '#include "log_file.h"\n#include "kiv_common/bounded_log.h"\n',
    "log_relay.h": '#include "log_file.h"\n',
    "log_relay.cpp": '#include "log_relay.h"\n#include "log_file.h"\n',
    "job_logs.h": '#include "log_file.h"\n',
    "job_logs.cpp": '#include "job_logs.h"\n#include "log_relay.h"\n',
    "interface/public_face.h": '#include "../job_logs.h"\n',
}


class CirclesTest(unittest.TestCase):
    def test_the_service_managers_own_tree_and_a_tree_that_goes_one_way_pass(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, ONE_WAY_TREE)
            for folder in (os.path.join(SOURCE_ROOT, "tools", "kiv-launchd"), root):
                run = run_check("--circles", folder)
                self.assertEqual(run.returncode, 0, folder + ": " + run.stderr)
                self.assertIn("include one another one way only", run.stdout)

    def test_files_that_include_one_another_fail_however_long_the_way_round(self):
        cases = [
            ("two sources", "log_file.cpp", '#include "log_file.h"\n#include "job_logs.h"\n',
             "job_logs.h:1 includes log_file, ", "log_file.cpp:2 includes job_logs"),
            ("a header", "log_file.h", '#include "log_relay.h"\n',
             "log_file.h:1 includes log_relay, ", "log_relay.cpp:2 includes log_file"),
            ("a folder below", "log_file.cpp", '#include "interface/public_face.h"\n',
             "interface/public_face.h:1 includes job_logs, ", "job_logs.h:1 includes log_file, ",
             "log_file.cpp:1 includes interface/public_face"),
        ]
        for name, path, text, *steps in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**ONE_WAY_TREE, path: text})
                run = run_check("--circles", root)
                self.assertEqual(run.returncode, 1, run.stdout)
                self.assertIn("a circle of includes", run.stderr)
                for step in steps:
                    self.assertIn(step, run.stderr)
                self.assertIn("1 circle(s) of includes", run.stderr)

    def test_a_folder_that_is_not_there_fails(self):
        run = run_check("--circles", "/nonexistent/kiv-launchd")
        self.assertEqual(run.returncode, 1)
        self.assertIn("no folder at /nonexistent/kiv-launchd", run.stderr)


if __name__ == "__main__":
    unittest.main()
