# Checks that every tracked C++ file but the generated ones (marked in
# .gitattributes) is laid out as .clang-format says.
#
#   cmake -DSOURCE_DIR=<tree> [-DCLANG_FORMAT=<program>] -P CheckFormat.cmake
#
# Says "format check skipped" (the test's skip pattern) when clang-format or
# the list of tracked files cannot be had, as in a source package built
# outside git: the check is about the tree's style, not about the program.
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "CheckFormat.cmake: SOURCE_DIR is required")
endif()

if(NOT CLANG_FORMAT)
    find_program(CLANG_FORMAT NAMES clang-format clang-format-14)
endif()
if(NOT CLANG_FORMAT)
    message("format check skipped: clang-format is not installed (Debian package clang-format)")
    return()
endif()

find_program(GIT NAMES git)
if(GIT)
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} ls-files -- ":(attr:!linguist-generated)*.cpp" ":(attr:!linguist-generated)*.h"
        OUTPUT_VARIABLE files RESULT_VARIABLE listed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
if(NOT GIT OR NOT listed EQUAL 0)
    message("format check skipped: ${SOURCE_DIR} is not a git work tree, and only tracked files are checked")
    return()
endif()
string(REPLACE "\n" ";" files "${files}")

set(paths)
foreach(file IN LISTS files)
    # A file deleted in the work tree but not yet in the index is no longer there to check.
    if(EXISTS ${SOURCE_DIR}/${file})
        list(APPEND paths ${SOURCE_DIR}/${file})
    endif()
endforeach()
list(LENGTH paths count)

execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror --style=file ${paths}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE formatted)
if(NOT formatted EQUAL 0)
    message(FATAL_ERROR "Some of the ${count} tracked C++ files are not laid out as .clang-format says. "
        "Run tools/format and commit the result.")
endif()
message("${count} tracked C++ files checked against .clang-format")
