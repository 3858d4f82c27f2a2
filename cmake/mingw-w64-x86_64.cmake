# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (POSIX
# threads variant, so that std::thread and friends work) against the Qt that
# tools/windows/build-qt cross-builds from Debian's own qt6-base source.
#
# The cross Qt's prefix comes from PORUKANO_QT_MINGW_DIR (environment or cache),
# defaulting to the folder tools/windows/build-qt fills.  The host Qt of the
# same version (Debian's qt6-base-dev) supplies moc, rcc and uic.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PORUKANO_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PORUKANO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PORUKANO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PORUKANO_MINGW_TRIPLE}-windres)

if(NOT PORUKANO_QT_MINGW_DIR)
    if(DEFINED ENV{PORUKANO_QT_MINGW_DIR})
        set(PORUKANO_QT_MINGW_DIR "$ENV{PORUKANO_QT_MINGW_DIR}")
    else()
        set(PORUKANO_QT_MINGW_DIR /var/cache/porukano/qt-mingw-6.4.2)
    endif()
endif()
# try_compile() projects run this file again without the cache; hand it on.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PORUKANO_QT_MINGW_DIR)

set(CMAKE_FIND_ROOT_PATH /usr/${PORUKANO_MINGW_TRIPLE})
if(EXISTS "${PORUKANO_QT_MINGW_DIR}/lib/cmake/Qt6")
    list(PREPEND CMAKE_FIND_ROOT_PATH "${PORUKANO_QT_MINGW_DIR}")
    list(PREPEND CMAKE_PREFIX_PATH "${PORUKANO_QT_MINGW_DIR}")
elseif(NOT PORUKANO_QT_MINGW_DIR STREQUAL "/nonexistent")
    # (build-qt itself names that folder: it builds the Qt this file finds.)
    message(FATAL_ERROR "No Qt for Windows in ${PORUKANO_QT_MINGW_DIR}: run tools/windows/build-qt first, "
                        "or set PORUKANO_QT_MINGW_DIR to the folder of one")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt 6 cross builds take their code generators from a host Qt of the same
# version.
if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr)
endif()
if(NOT QT_HOST_PATH_CMAKE_DIR)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
