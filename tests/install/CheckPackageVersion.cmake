# The Debian package carries the project's version: the newest entry of
# debian/changelog names the version of the project() call.
#   cmake -DCHANGELOG=<debian/changelog> -DVERSION=<project version> -P CheckPackageVersion.cmake
file(STRINGS "${CHANGELOG}" first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^porukano \\(([^)]+)\\) ")
    message(FATAL_ERROR "debian/changelog does not begin with a porukano entry: ${first_line}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "debian/changelog is at ${CMAKE_MATCH_1}, the project at ${VERSION}: "
                        "add a changelog entry for ${VERSION} (dch -v ${VERSION})")
endif()
