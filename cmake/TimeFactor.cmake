# The suite's time limits follow one factor, as every wait of the scripts that run the program on a virtual display
# does (scripts/xsession.sh): the environment variable SANDREL_TIME_FACTOR, a positive number, 4 unless set, read when
# CTest runs. A limit is only there to end a test that hangs; on a busy machine every test takes many times longer.
#
# Included before the folders that add tests: set_tests_properties() notes each TIMEOUT it is given, the limit for a
# factor of 1. sandrel_scale_test_timeouts(), after the last such folder, writes a file that CTest reads once every
# test exists, which sets each noted TIMEOUT again multiplied by the factor of the run. The same file hands the
# factor to every test, so that a test's own waits follow it too.

set(SANDREL_DEFAULT_TIME_FACTOR 4)

# Qt's, CMake's and the project's own calls all come through here; the built-in command does the work.
function(set_tests_properties)
    # Each argument is passed on whole: ${ARGV} would split a list value (an ENVIRONMENT of several variables).
    set(call "_set_tests_properties(")
    math(EXPR last "${ARGC} - 1")
    foreach(index RANGE ${last})
        string(APPEND call " [==[${ARGV${index}}]==]")
    endforeach()
    cmake_language(EVAL CODE "${call})")
    list(FIND ARGV PROPERTIES properties_at)
    if(properties_at LESS 0)
        return()
    endif()
    list(SUBLIST ARGV 0 ${properties_at} tests)
    math(EXPR first_property "${properties_at} + 1")
    list(SUBLIST ARGV ${first_property} -1 properties)
    list(FIND properties TIMEOUT timeout_at)
    if(timeout_at LESS 0)
        return()
    endif()
    math(EXPR timeout_at "${timeout_at} + 1")
    list(GET properties ${timeout_at} seconds)
    foreach(test IN LISTS tests)
        set_property(GLOBAL APPEND PROPERTY SANDREL_TEST_TIMEOUTS "sandrel_scale_timeout([==[${test}]==] ${seconds})")
    endforeach()
endfunction()

function(sandrel_scale_test_timeouts)
    get_property(calls GLOBAL PROPERTY SANDREL_TEST_TIMEOUTS)
    string(JOIN "\n" calls ${calls})
    # math() counts in whole numbers: the factor is taken in hundredths, each limit rounded up to a second.
    set(script [==[
# Written by cmake/TimeFactor.cmake: every TIMEOUT of the suite times SANDREL_TIME_FACTOR.
if("$ENV{SANDREL_TIME_FACTOR}" STREQUAL "")
    set(ENV{SANDREL_TIME_FACTOR} @SANDREL_DEFAULT_TIME_FACTOR@)
endif()
if("$ENV{SANDREL_TIME_FACTOR}" MATCHES "^[0.]*$" OR NOT "$ENV{SANDREL_TIME_FACTOR}" MATCHES "^([0-9]*)\\.?([0-9]*)$")
    message(FATAL_ERROR "SANDREL_TIME_FACTOR must be a positive number, not '$ENV{SANDREL_TIME_FACTOR}'")
endif()
set(sandrel_whole "${CMAKE_MATCH_1}")
string(SUBSTRING "${CMAKE_MATCH_2}00" 0 2 sandrel_hundredths)
if(sandrel_whole STREQUAL "")
    set(sandrel_whole 0)
endif()
math(EXPR sandrel_factor_hundredths "${sandrel_whole} * 100 + 1${sandrel_hundredths} - 100")
macro(sandrel_scale_timeout test seconds)
    math(EXPR sandrel_seconds "(${seconds} * ${sandrel_factor_hundredths} + 99) / 100")
    set_tests_properties("${test}" PROPERTIES TIMEOUT ${sandrel_seconds})
endmacro()
]==])
    # Written only when it changes, so that CTest's file does not look new to the build.
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/SandrelTimeFactor.cmake CONTENT "${script}${calls}\n" @ONLY)
    # A folder of no tests of its own, the last CTest reads: every other folder's tests exist by then.
    add_subdirectory(${PROJECT_SOURCE_DIR}/cmake/timefactor ${CMAKE_BINARY_DIR}/timefactor)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR}/cmake/timefactor APPEND PROPERTY TEST_INCLUDE_FILES
        ${CMAKE_BINARY_DIR}/SandrelTimeFactor.cmake)
endfunction()
