"""The room model every include and link check shares: the parts of a checked folder (its floors,
its rooms and the rooms inside rooms), where each file stands, and what each part may include."""


def levels(order):
    """Each room of an order (lowest first, the rooms of one entry side by side) with its level."""
    return {room: level for level, rooms in enumerate(order) for room in rooms}


class Rooms:
    """The parts of a checked folder and what each may include. A file directly in the folder lies
    on `top`, a file in one of its folders on that folder; but a folder of `inner_rooms` (named by
    its path, "<folder>" or "<folder>/<subfolder>", at any depth) is a folder of rooms, each room
    (<path>/<room>/) named "<path>/<room>" and ordered lowest first, so that it includes its own and
    the rooms below it. The files directly in a folder of `composing` stand above its rooms and may
    include them all; in any other folder of rooms they lie on no part. A folder of rooms stands, to
    every file outside it, where the folder holding it does (app/pet/views/<room> where app/pet
    does, helper/sessions/commands/<room> where the room sessions/commands does); between two
    folders of the top `outer_may_include` says."""

    def __init__(self, top, outer_parts, outer_may_include, inner_rooms, composing=()):
        self.top = top
        self.outer_may_include = outer_may_include
        self.inner_level = {folder: levels(order) for folder, order in inner_rooms.items()}
        self.composing = set(composing)
        rooms = {f"{folder}/{room}" for folder, level in self.inner_level.items() for room in level}
        self.known = (set(outer_parts) | rooms | self.composing) - (set(inner_rooms) - self.composing)

    def part_of(self, relative_path):
        folders = relative_path.split("/")[:-1]
        if not folders:
            return self.top
        if "/".join(folders) in self.inner_level:
            return "/".join(folders)
        return self.standing_of(folders)

    def standing_of(self, folders):
        """The part of a file in `folders` (a list of folder names) that is no folder of rooms: the
        innermost room holding it, else its first folder."""
        part = folders[0]
        for depth in range(1, len(folders)):
            folder = "/".join(folders[:depth])
            if folder in self.inner_level:
                part = f"{folder}/{folders[depth]}"
        return part

    def room_of(self, part):
        """The folder of rooms `part` is a room of, and the room's name; None for any other part."""
        folder, _, room = part.rpartition("/")
        if folder in self.inner_level and room in self.inner_level[folder]:
            return folder, room
        return None

    def chain(self, part):
        """`part`, then each part it stands on from further out, ending on a part of the top."""
        chain = [part]
        while True:
            last = chain[-1]
            held = self.room_of(last)
            if held is not None and held[0] in self.composing:
                # A room stands beneath the files that compose its folder.
                outer = held[0]
            elif held is not None:
                outer = self.standing_of(held[0].split("/"))
            elif last in self.inner_level:
                outer = self.standing_of(last.split("/"))
            else:
                return chain
            if outer == last:
                return chain
            chain.append(outer)

    def may_include(self, source_part, target_part):
        if target_part == source_part:
            return True
        sources, targets = self.chain(source_part), self.chain(target_part)
        if target_part in sources:
            # Its own folder: the files that compose a folder of rooms are above each of its rooms.
            return target_part not in self.inner_level
        if source_part in targets:
            return True
        for source in sources:
            held = self.room_of(source)
            if held is None:
                continue
            for target in targets:
                beside = self.room_of(target)
                if beside is not None and beside[0] == held[0]:
                    # A room reaches neither a room beside nor a room above its own.
                    level = self.inner_level[held[0]]
                    return level[beside[1]] < level[held[1]]
        if sources[-1] == targets[-1]:
            return True
        return self.outer_may_include(sources[-1], targets[-1])
