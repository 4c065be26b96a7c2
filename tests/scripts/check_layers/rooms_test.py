#!/usr/bin/env python3
"""The room model every include and link check shares (scripts/layers/rooms.py), on orders of the
test's own."""

import unittest

import layers_test_support  # noqa: F401  (puts scripts/ on the path)
from layers.rooms import Rooms


class NestedRoomsTest(unittest.TestCase):
    """A folder of rooms inside a room of rooms, or inside a plain folder, keeps its order and stands
    where its folder does."""

    def test_nested_rooms_keep_their_order_and_stand_where_their_folder_does(self):
        order = {"frame": 0, "sessions": 1, "pet": 1, "commands": 2}
        rooms = Rooms("commands", order, lambda source, target: order[target] < order[source],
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


if __name__ == "__main__":
    unittest.main()
