# Every Debian package that tools/bootstrap installs for building and testing
# is also a build dependency of the Debian package, so that a clean build
# machine builds the same program and runs the same tests: a missing one
# fails the package build, or worse, leaves a feature silently out.
#   cmake -DBOOTSTRAP=<tools/bootstrap> -DCONTROL=<debian/control>
#         "-DDEVELOPMENT_ONLY=<pkg;...>" -P CheckBuildDepends.cmake
cmake_minimum_required(VERSION 3.25)

file(READ "${BOOTSTRAP}" bootstrap)
if(NOT bootstrap MATCHES "\npackages=\\(([^)]*)\\)")
    message(FATAL_ERROR "no packages=( ... ) list in ${BOOTSTRAP}")
endif()
string(REGEX REPLACE "#[^\n]*" "" listed "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "[a-z0-9][a-z0-9+.-]+" set_up "${listed}")

file(READ "${CONTROL}" control)
if(NOT control MATCHES "\nBuild-Depends:([^\n]*(\n[ \t][^\n]*)*)")
    message(FATAL_ERROR "no Build-Depends field in ${CONTROL}")
endif()
# Names only: no version, architecture or profile restrictions.
string(REGEX REPLACE "\\([^)]*\\)|\\[[^]]*\\]|<[^>]*>" "" field "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "[a-z0-9][a-z0-9+.-]+" build_depends "${field}")

set(missing)
foreach(package IN LISTS set_up)
    if(NOT package IN_LIST build_depends AND NOT package IN_LIST DEVELOPMENT_ONLY)
        list(APPEND missing ${package})
    endif()
endforeach()
if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "tools/bootstrap installs ${missing}, which debian/control does not build-depend on: "
                        "add them to Build-Depends (and to Depends when the programs load them at run time), "
                        "or to the development-only list in tests/install/CMakeLists.txt")
endif()
