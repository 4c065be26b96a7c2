# The app's floors as the compiler sees them (docs/architecture.md, App folders). Each library of
# app/ is given the include path of its floor and nothing more, so that an include upward fails to
# compile whatever its spelling:
# - The app's own headers: no library has app/ itself on its include path. A floor's path is a
#   folder of the build tree that holds one link per app folder the floor may include (its own and
#   those below, as scripts/layers/floors.py, the one table of the floors, names them), so
#   "controller/x.h" and <controller/x.h> are found only from the controller and above.
# - Qt's headers: Qt's own targets put Qt's include root on every target that links any module,
#   so <QtGui/QImage> would compile on a QtCore floor. Each Qt module a library links is swapped for
#   the same module whose include root holds only that module and the modules it is built on.
# - Headers without a source of their own (interfaces, plain structs) are compiled on their floor
#   too, one generated file each, so that a wrong include in one fails there and not only in the
#   floors above that include it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(KIV_APP_FLOORS_ROOT "${CMAKE_BINARY_DIR}/app-floors")

# The folder that holds QtCore/, QtGui/... (Qt's include root).
get_target_property(kiv_qt_core_include_folders Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
list(FILTER kiv_qt_core_include_folders INCLUDE REGEX "/QtCore$")
get_filename_component(KIV_QT_INCLUDE_ROOT "${kiv_qt_core_include_folders}" DIRECTORY)
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" kiv_qt_include_root_pattern "${KIV_QT_INCLUDE_ROOT}")

# The swapped modules name Qt's targets in generator expressions that are evaluated where their
# users are (the tests, the benchmarks): the targets Qt's packages made in this folder are made
# visible everywhere. Call once, in the folder that found Qt, after its last find_package.
function(kiv_qt_targets_everywhere)
  get_directory_property(imported IMPORTED_TARGETS)
  foreach(target ${imported})
    get_target_property(global ${target} IMPORTED_GLOBAL)
    if(NOT global)
      set_target_properties(${target} PROPERTIES IMPORTED_GLOBAL TRUE)
    endif()
  endforeach()
endfunction()

# The Qt modules `module` (a name such as Gui) is built on, itself included, in `out`.
function(kiv_qt_module_closure module out)
  set(closure ${module})
  get_target_property(links Qt6::${module} INTERFACE_LINK_LIBRARIES)
  foreach(link ${links})
    if(link MATCHES "^Qt6?::([A-Za-z]+)$" AND IS_DIRECTORY "${KIV_QT_INCLUDE_ROOT}/Qt${CMAKE_MATCH_1}")
      kiv_qt_module_closure(${CMAKE_MATCH_1} below)
      list(APPEND closure ${below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# kiv_floor_qt_<module>: Qt6::<module> with an include root of its own that holds the module and
# those it is built on, in place of Qt's root; its other usage requirements are Qt's.
function(kiv_floor_qt_module module)
  set(name kiv_floor_qt_${module})
  if(TARGET ${name})
    return()
  endif()
  kiv_qt_module_closure(${module} closure)
  set(root "${KIV_APP_FLOORS_ROOT}/qt/${module}")
  foreach(part ${closure})
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${KIV_QT_INCLUDE_ROOT}/Qt${part}" "${root}/Qt${part}" SYMBOLIC)
  endforeach()
  add_library(${name} INTERFACE)
  set(qt_folders "$<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>")
  target_include_directories(${name} SYSTEM INTERFACE "${root}"
    "$<FILTER:${qt_folders},EXCLUDE,^${kiv_qt_include_root_pattern}/?$>")
  target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:Qt6::${module},INTERFACE_COMPILE_DEFINITIONS>)
  target_compile_options(${name} INTERFACE $<TARGET_PROPERTY:Qt6::${module},INTERFACE_COMPILE_OPTIONS>)
  target_link_libraries(${name} INTERFACE $<LINK_ONLY:Qt6::${module}>)
endfunction()

# Every Qt6::<module> in a link property of `target` swapped for kiv_floor_qt_<module>.
function(kiv_floor_qt_links target)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(links ${target} ${property})
    if(NOT links)
      continue()
    endif()
    set(swapped "")
    foreach(link ${links})
      if(link MATCHES "^(\\$<LINK_ONLY:)?Qt6::([A-Za-z]+)(>?)$")
        kiv_floor_qt_module(${CMAKE_MATCH_2})
        set(link "${CMAKE_MATCH_1}kiv_floor_qt_${CMAKE_MATCH_2}${CMAKE_MATCH_3}")
      endif()
      list(APPEND swapped "${link}")
    endforeach()
    set_property(TARGET ${target} PROPERTY ${property} "${swapped}")
  endforeach()
endfunction()

# The table of the floors is an input of the configure: a change to it configures again.
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${PROJECT_SOURCE_DIR}/scripts/layers/floors.py" "${PROJECT_SOURCE_DIR}/scripts/layers/rooms.py")

# The include root of `floor`: a link to each app folder it may include. The links follow the
# table at every configure (once per floor), so a build folder made before a floor was added or
# moved holds the same links as a fresh one.
function(kiv_app_floor_root floor out)
  set(root "${KIV_APP_FLOORS_ROOT}/${floor}")
  get_property(done GLOBAL PROPERTY KIV_APP_FLOOR_ROOT_MADE_${floor})
  if(NOT done)
    execute_process(COMMAND "${Python3_EXECUTABLE}" "${PROJECT_SOURCE_DIR}/scripts/check-layers" --folders-of "${floor}"
      OUTPUT_VARIABLE folders OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(MAKE_DIRECTORY "${root}")
    file(GLOB present RELATIVE "${root}" "${root}/*")
    foreach(folder ${present})
      if(NOT folder IN_LIST folders)
        file(REMOVE "${root}/${folder}")
      endif()
    endforeach()
    foreach(folder ${folders})
      if(NOT IS_SYMLINK "${root}/${folder}")
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/app/${folder}" "${root}/${folder}" SYMBOLIC)
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY KIV_APP_FLOOR_ROOT_MADE_${floor} TRUE)
  endif()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# kiv_app_floor(<target> <floor> [HEADERS <app folder>...]): `target` compiles on `floor`: its include
# path holds that floor's app folders and Qt modules only, and each header of the named folders
# that has no source beside it is compiled on the floor (target <target>_headers).
function(kiv_app_floor target floor)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" HEADERS)
  kiv_app_floor_root(${floor} root)
  target_include_directories(${target} PUBLIC "${root}")
  kiv_floor_qt_links(${target})
  kiv_app_floor_headers(${target}_headers ${target} ${arg_HEADERS})
endfunction()

# A library `name` that compiles on the floor of `floor_target` one generated source per header
# `header` (a path under app/, or an absolute one for the build's own probes) of the folders given.
function(kiv_app_floor_headers name floor_target)
  set(headers "")
  foreach(folder ${ARGN})
    if(IS_ABSOLUTE "${folder}")
      list(APPEND headers "${folder}")
      continue()
    endif()
    file(GLOB folder_headers CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}/app" "${PROJECT_SOURCE_DIR}/app/${folder}/*.h")
    foreach(header ${folder_headers})
      string(REGEX REPLACE "\\.h$" ".cpp" source "${header}")
      if(NOT EXISTS "${PROJECT_SOURCE_DIR}/app/${source}")
        list(APPEND headers "${header}")
      endif()
    endforeach()
  endforeach()
  if(NOT headers)
    return()
  endif()
  set(sources "")
  foreach(header ${headers})
    string(MAKE_C_IDENTIFIER "${header}" stem)
    set(source "${CMAKE_CURRENT_BINARY_DIR}/floor_headers/${name}/${stem}.cpp")
    file(CONFIGURE OUTPUT "${source}" CONTENT "#include \"${header}\"\n")
    list(APPEND sources "${source}")
  endforeach()
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PRIVATE ${floor_target})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  # Nothing links these objects: only the compile counts, so they carry neither the sanitizers'
  # code nor debug information.
  target_compile_options(${name} PRIVATE -fno-sanitize=all -g0)
endfunction()
