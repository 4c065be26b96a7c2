# kiv-tests builds every test executable (and, through their dependencies, the programs they run)
# without the benchmarks and galleries of `all`, in any configuration: the other Debian release's CI
# step builds and runs the tests in the release configuration (scripts/other-debian says why).
function(kiv_add_to_tests target)
  if(NOT TARGET kiv-tests)
    add_custom_target(kiv-tests)
  endif()
  add_dependencies(kiv-tests ${target})
endfunction()

# How CTest runs a GoogleTest executable: in a few shards, each a process that runs its share of the
# executable's tests one after another (GoogleTest's own sharding deals them out in turn, so the
# slow rows of one suite land in different shards). A sanitized test process takes a tenth of a
# second of CPU to start and to check for leaks at its exit, and with several thousand tests that
# start alone cost more than all the tests together; a shard pays it once for its share. Every
# fixture still sets up and tears down per test. To run one test, run the executable with
# --gtest_filter.
#
# The shard count grows with the executable's source files, from four (so that an executable of a
# few long end-to-end rows still spreads over the cores) up to eight. An executable whose tests are
# mostly such rows, each seconds of CPU, names its own count in KIV_TEST_SHARDS_<target>, so that a
# shard holds a few of them and stays well within its time-out on two cores.
#
# Every sanitized program also starts with the runtime options of
# shared/sanitizer_options/sanitizer_options.c, whatever environment a test gives it.
#
# A test runs on loopback against fakes with certificates of its own, so it takes nothing of the
# machine's trust settings: a machine-wide NODE_EXTRA_CA_CERTS would have every Node program the
# tests start (the fakes, npm, the managed server, about 1,200 a run) parse the whole system CA
# bundle first, a tenth of a CPU-second each.
#
# Usage: kiv_add_test_shards(<target> <source-count> [<name>=<value> environment...])
function(kiv_add_test_shards target source_count)
  kiv_add_to_tests(${target})
  math(EXPR shards "(${source_count} + 5) / 6")
  if(shards LESS 4)
    set(shards 4)
  elseif(shards GREATER 8)
    set(shards 8)
  endif()
  if(DEFINED KIV_TEST_SHARDS_${target})
    set(shards ${KIV_TEST_SHARDS_${target}})
  endif()
  math(EXPR last "${shards} - 1")
  set(environment "")
  foreach(variable ${ARGN})
    string(APPEND environment ";${variable}")
  endforeach()
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name "${target}.${number}-of-${shards}")
    # Brief output: a failing shard's log holds its failures, not the names of its passing tests.
    add_test(NAME "${name}" COMMAND ${target} --gtest_brief=1)
    set_tests_properties("${name}" PROPERTIES ENVIRONMENT
      "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};ASAN_OPTIONS=detect_leaks=1${environment}"
      ENVIRONMENT_MODIFICATION "NODE_EXTRA_CA_CERTS=unset:")
  endforeach()
endfunction()
