# What keeps builds fast as the code grows: the compiler cache when it is installed, a faster
# linker when one is installed, and precompiled headers for the heavy, stable headers that most
# files include (the standard library, nlohmann-json, GoogleTest, Qt). None of this changes what is
# built; scripts/build-profile shows where a build's time went. The test preset also compiles as
# unity builds (CMakePresets.json): the sources of a target are compiled eight to a translation
# unit, so the templates they share (GoogleTest's, nlohmann-json's, the standard library's, Qt's)
# are instantiated and sanitized once per batch instead of once per file. Which files share a batch
# shifts as files are added, so every name in an anonymous namespace (or `static`) of a .cpp must be
# unique within its target: prefix a file-local helper with its file's topic, or move a helper that
# two files share into one header. The release preset compiles file by file. The test preset keeps
# line tables only (-g1): the sanitizers' reports name every frame's file and line, and full debug
# information would cost a sixth more compile time.

# In a unity batch every source but the batch file itself counts as an included header to GCC, so a
# test fixture in an anonymous namespace draws a warning meant for headers that a unity build
# cannot act on.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# ccache keeps its entries in its own folder in the user's home, outside the checkout. Paths are
# taken relative to the source tree, so two checkouts of the project share entries, and the
# precompiled headers are cached too (ccache needs the two sloppiness settings for them).
find_program(KIV_CCACHE_PROGRAM ccache)
if(KIV_CCACHE_PROGRAM AND NOT DEFINED CMAKE_CXX_COMPILER_LAUNCHER AND NOT DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER})
  set(KIV_COMPILER_LAUNCHER "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" "${KIV_CCACHE_PROGRAM}")
  set(CMAKE_C_COMPILER_LAUNCHER ${KIV_COMPILER_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KIV_COMPILER_LAUNCHER})
endif()

# The compiler sees the source tree's own path only as a prefix it drops: __FILE__ (GoogleTest's
# assertions expand it in every test) and the debug information name files relative to the source
# root, so the same commit compiles to the same bytes in any folder and a second clone hits the
# cache.
add_compile_options("-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=" "-fdebug-prefix-map=${PROJECT_SOURCE_DIR}/=")

# mold links the sanitizer-built test executables several times faster than the default linker.
find_program(KIV_MOLD_PROGRAM mold)
if(KIV_MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

# Precompiled headers: the standard library and nlohmann-json for every C++ target of the helper,
# kiv-launchd and the tests.
set(KIV_STANDARD_PCH_HEADERS <algorithm> <chrono> <cstdint> <filesystem> <functional> <map> <memory>
    <optional> <set> <stdexcept> <string> <string_view> <utility> <vector>)

function(kiv_precompile_standard_headers target)
  target_precompile_headers(${target} PRIVATE ${KIV_STANDARD_PCH_HEADERS} <nlohmann/json.hpp> ${ARGN})
endfunction()

# Qt's headers for the application's targets; the targets with widgets add the widget headers.
set(KIV_QT_CORE_PCH_HEADERS <QByteArray> <QDateTime> <QHash> <QJsonDocument> <QList> <QMap> <QObject>
    <QPointer> <QString> <QStringList> <QTimer> <QVariant> <functional> <memory> <optional> <vector>)
set(KIV_QT_WIDGETS_PCH_HEADERS <QApplication> <QColor> <QFont> <QHBoxLayout> <QLabel> <QPainter>
    <QPushButton> <QVBoxLayout> <QWidget>)

function(kiv_precompile_qt_headers target)
  target_precompile_headers(${target} PRIVATE ${KIV_QT_CORE_PCH_HEADERS} ${ARGN})
endfunction()

# The galleries (`make screenshots`), the benchmarks (`make bench`) and the art tool run from the
# release configuration; no test runs them, so the sanitized test build leaves them out of its
# default target (they still build there when asked for by name).
function(kiv_leave_out_of_test_build target)
  if(KIV_SANITIZE)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()
