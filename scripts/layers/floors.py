"""The floors and rooms of the three trees the checks hold: app/ (its floors and the rooms of
each), helper/ and tools/kiv-launchd/.

The app's floors, lowest first (a folder is named by its first component under app/), and what each
may include besides its own folder:
  models                       plain values, the pet's among them: nothing; its rooms
                               (MODELS_ROOMS below) stand in an order of their own
  design                       palette, type, controls, markdown: models
  helper_client                running the helper: models
  platform                     the desktop: models; its rooms (PLATFORM_ROOMS) likewise
  pet_sprites                  the pet art files: models, platform (its log)
  jump                         the jump to a coding session, over the platform's interfaces:
                               models, helper_client, platform, pet_sprites
  controller                   the model the views read: those and jump (not design); its rooms
                               (CONTROLLER_ROOMS below) stand in an order of their own
  surfaces                     the application's policy over its windows (which one shows the
                               alert, whether one is on screen): models, platform
  panel | activity | pet       the views, three rooms of one floor that never include one another:
                               those, controller, design and surfaces; the panel's own rooms
                               (PANEL_ROOMS) stand in an order beneath the panel window
  shell                        the application's start-up, which joins the rooms (main.cpp too):
                               the views' floors and the three rooms
  modules                      the libraries opened at run time (audio, the Memories web view),
                               beside the shell: they fill interfaces the rooms and the platform name
  galleries                    the pictures for make screenshots, above everything they draw
The build keeps the same floors (cmake/app_floors.cmake): each library's include path holds only
the folders this table names for its floor (check-layers --folders-of) and the Qt modules it
links, so an upward include fails to compile too; the include check also catches one the compiler
would resolve beside the file ("../controller/x.h") and names every fault at once, in a second.
"""

import sys

from layers.rooms import Rooms, levels


# The floors a folder's files may include besides their own folder's.
BELOW = {
    "models": set(),
    "design": {"models"},
    "helper_client": {"models"},
    "platform": {"models"},
    "pet_sprites": {"models", "platform"},
    "jump": {"models", "helper_client", "platform", "pet_sprites"},
    "controller": {"models", "helper_client", "platform", "pet_sprites", "jump"},
    "surfaces": {"models", "platform"},
}
VIEW_BASE = BELOW["controller"] | {"controller", "design", "surfaces"}
for room in ("panel", "activity", "pet"):
    BELOW[room] = VIEW_BASE
BELOW["shell"] = VIEW_BASE | {"panel", "activity", "pet"}
BELOW["modules"] = VIEW_BASE | {"panel", "activity", "pet"}
BELOW["galleries"] = VIEW_BASE | {"panel", "activity", "pet"}

# Files directly in app/ (main.cpp) start the application.
ROOT_FLOOR = "shell"
# Folders that hold no code of their own.
NOT_CODE = {"resources"}

# The controller's rooms (app/controller/<room>/), lowest first; the rooms of one entry stand side
# by side and never include one another. Each includes only its own and the rooms below it: the
# model's plumbing (published members, the services, the shared core, helper calls), the status
# and the foreground operations that refresh it, the features on their own, the voices (which play
# media's files) and the coding sessions, and the pet, which shows the sessions and speaks to them.
# The files directly in app/controller/ (the model that composes every room) stand above them all.
# From outside, every room stands where the controller does.
CONTROLLER_ROOMS = [
    {"core"},
    {"status"},
    {"media", "meetings", "memories", "messages", "settings", "tasks", "updates"},
    {"sessions", "voices"},
    {"pet"},
]

# The helper's rooms (helper/<room>/), lowest first; the rooms of one entry stand side by side and
# never include one another. Each room includes only its own and the rooms below it: the frame (the
# helper object, errors, the reply and its JSON writer, the arguments) beneath every room, and the
# command table, which names every room's commands, with the process entry (helper/main.cpp) on top.
HELPER_ROOMS = [
    {"frame"},
    {"platform"},
    {"text"},
    {"encoding"},
    {"process"},
    {"files"},
    {"http", "records"},
    {"json"},
    {"clipboard"},
    {"generations"},
    {"pairing"},
    {"launch"},
    {"state"},
    {"server_answers"},
    {"space", "whisper"},
    {"lease_calls"},
    {"unrecorded"},
    {"lease_opening"},
    {"gate"},
    {"verbs"},
    {"server_folders"},
    {"in_place"},
    {"install"},
    {"lifecycle"},
    {"settings"},
    {"status"},
    {"sessions", "tasks", "updates"},
    {"context"},
    {"meetings"},
    {"selftest"},
    {"commands"},
]
# The self-test's rooms (helper/selftest/<room>/), lowest first: the run scope and the declarations
# of every check; the fixtures the checks build; the checks side by side, by what they check; the
# catalogue and the subcommand, which name them all.
SELFTEST_ROOMS = [
    {"run"},
    {"fixtures"},
    {"learning", "meetings", "pet", "server", "sessions"},
    {"command"},
]
# The meetings' rooms (helper/meetings/<room>/), lowest first: the library's rows and ids beside the
# archive and its search; then the capture, the audio and the sync, each on its own.
MEETINGS_ROOMS = [
    {"archive", "library"},
    {"audio", "capture", "sync"},
]
# The session commands' rooms (helper/sessions/commands/<room>/), lowest first: the chat beside the
# live rows; the list, search and detail over the live rows; the stream, which lists again.
SESSION_COMMANDS_ROOMS = [
    {"chat", "live"},
    {"list"},
    {"stream"},
]
HELPER_TOP = "commands"
# Rooms that are folders of rooms, each inner room (helper/<room>/<inner>/) named "<room>/<inner>"
# and ordered among its neighbours as the rooms are, lowest first: the sessions' rows (their labels,
# ids, time texts and rules) beneath the readers of the agents' files, and those beneath the
# commands; the self-test's, the meetings' and the session commands' rooms (SELFTEST_ROOMS,
# MEETINGS_ROOMS, SESSION_COMMANDS_ROOMS above). From outside, every inner room stands where its room
# does.
HELPER_INNER_ROOMS = {
    "sessions": [{"rows"}, {"discovery"}, {"commands"}],
    "selftest": SELFTEST_ROOMS,
    "meetings": MEETINGS_ROOMS,
    "sessions/commands": SESSION_COMMANDS_ROOMS,
}


# The rooms of the plain values (app/models/<room>/), lowest first, as the controller's are: the
# reading of the helper's JSON, texts and the files on disk beneath everything; the clock and
# dates, and the user's settings; then each feature's values, the coding sessions beneath the
# features that show or search them (the meetings, the memories, the pet).
MODELS_ROOMS = [
    {"json", "storage", "text"},
    {"settings", "time"},
    {"messages", "search", "status", "tasks", "voices"},
    {"sessions"},
    {"meetings", "memories", "pet"},
]
# The control panel's rooms (app/panel/<room>/), lowest first: its widgets and its own state, then
# the cards of one concern each, then the settings section, which holds the pet's card; the files
# directly in app/panel/ (the panel window and its place in the tray) compose them all.
PANEL_ROOMS = [
    {"state", "widgets"},
    {"dialogs", "pet", "server", "updates"},
    {"settings"},
]
# The desktop's rooms (app/platform/<room>/), lowest first: this process (its log, its one copy,
# the process table); the X server's shared readers, what opens things on the desktop, and audio;
# then the windows' place, the hot key and the other applications the jump reads and presses.
PLATFORM_ROOMS = [
    {"system"},
    {"audio", "desktop", "x11"},
    {"hot_key", "other_apps", "windows"},
]
# The design's rooms (app/design/<room>/), lowest first: the look (palette, type, shapes, icons,
# motion), assistive names, layout and the markdown model side by side; the drawings over the look;
# the buttons, fields and cards; the markdown views, which use the controls.
DESIGN_ROOMS = [
    {"access", "layout", "look", "markdown"},
    {"drawings"},
    {"buttons"},
    {"cards", "fields"},
    {"markdown_views"},
]
# The pet views' rooms (app/pet/views/<room>/), lowest first: the pure rules; what every view
# shares, side by side: the actions the lists ask of the world, the window's outline and its shaped
# edges, the pointer's hover and clicks, the repaints timed ahead and the layers' kept drawings, and
# the texts; the motion (a reveal, the ledger's breath, which waits for a coming repaint); the small
# widgets (a dot that breathes, the lists' card, the symbol buttons); the rows, the message card and
# the sprite side by side.
PET_VIEWS_ROOMS = [
    {"rules"},
    {"actions", "outline", "pointer", "repaints", "text"},
    {"motion"},
    {"widgets"},
    {"card", "rows", "sprite"},
]
# The meetings section's rooms (app/activity/meetings/<room>/), lowest first, beneath the feature
# that composes them: merges, suggestions and imports; the library, which shows merged records.
ACTIVITY_MEETINGS_ROOMS = [
    {"merge"},
    {"library"},
]
# The messages section's rooms (app/activity/messages/<room>/), lowest first, beneath the feature
# that composes them: the list and a message's detail; the archive, which draws messages as the list
# does.
ACTIVITY_MESSAGES_ROOMS = [
    {"list"},
    {"archive"},
]
# The memories section's rooms (app/activity/memories/<room>/), side by side beneath the files that
# compose the section: the context; the learnings and the knowledge graph.
ACTIVITY_MEMORIES_ROOMS = [
    {"context", "learning"},
]
APP = Rooms(ROOT_FLOOR, BELOW, lambda source, target: target in BELOW[source],
            {"controller": CONTROLLER_ROOMS, "models": MODELS_ROOMS, "panel": PANEL_ROOMS,
             "platform": PLATFORM_ROOMS, "design": DESIGN_ROOMS, "pet/views": PET_VIEWS_ROOMS,
             "activity/meetings": ACTIVITY_MEETINGS_ROOMS, "activity/messages": ACTIVITY_MESSAGES_ROOMS,
             "activity/memories": ACTIVITY_MEMORIES_ROOMS},
            composing={"controller", "panel", "activity/meetings", "activity/messages", "activity/memories"})
# The service manager's rooms (tools/kiv-launchd/<room>/), lowest first: the header another program
# includes, which includes nothing of the rest; the frame (failures, the job environment, the boot
# id, stored integers, file sync, process identities); the job store and the run's logs side by
# side; the supervisor, which loads jobs and runs them with their logs; the verbs, which load and
# report; main.cpp on top.
LAUNCHD_ROOMS = [
    {"interface"},
    {"frame"},
    {"logs", "store"},
    {"supervisor"},
    {"verbs"},
]
LAUNCHD_TOP = "main"
LAUNCHD_LEVEL = levels(LAUNCHD_ROOMS + [{LAUNCHD_TOP}])
LAUNCHD = Rooms(LAUNCHD_TOP, LAUNCHD_LEVEL, lambda source, target: LAUNCHD_LEVEL[target] < LAUNCHD_LEVEL[source], {})
HELPER_LEVEL = levels(HELPER_ROOMS)
HELPER = Rooms(HELPER_TOP, HELPER_LEVEL, lambda source, target: HELPER_LEVEL[target] < HELPER_LEVEL[source],
               HELPER_INNER_ROOMS)


def folders_of(floor):
    """The app folders the files of `floor` may include, its own first."""
    if floor not in BELOW:
        print(f"check-layers: no floor named {floor}", file=sys.stderr)
        return 1
    print(";".join([floor] + sorted(BELOW[floor])))
    return 0
