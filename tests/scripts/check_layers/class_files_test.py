#!/usr/bin/env python3
"""scripts/check-layers --class-files fails on a class of the app spread over more than three
sources or a second source without a header, of a class or of a header's free functions."""

import os
import tempfile
import unittest

from layers_test_support import SOURCE_ROOT, run_check, write_tree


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


if __name__ == "__main__":
    unittest.main()
