# What a Windows build made on Linux needs beyond the toolchain file: Wine to
# run its tests, and a deploy step that lays out a folder that runs on a
# Windows machine with nothing else installed, and zips it.

# Qt WebSockets and Qt HttpServer, which the guests' server is built on, are
# there when tools/windows/build-qt could cross-build them; without them the
# Windows build leaves out what needs them and builds everything else.
find_package(Qt6 6.4 OPTIONAL_COMPONENTS WebSockets HttpServer)
foreach(module WebSockets HttpServer)
    if(TARGET Qt6::${module})
        message(STATUS "porukano: Qt ${module} for Windows: found")
    else()
        message(STATUS "porukano: Qt ${module} for Windows: not found (run tools/windows/build-qt again)")
    endif()
endforeach()

# CTest runs every Windows program of a test under Wine, in a Wine prefix of
# this build folder's own, and shows a Qt Test program's log as on Linux;
# tests that start the programs themselves run them inside Wine as Windows
# processes.
set(PORUKANO_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine CACHE PATH "Wine prefix for the tests")
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${PROJECT_SOURCE_DIR}/tools/windows/wine-run --prefix ${PORUKANO_WINE_PREFIX} --qtest)

# The folder and zip: porukano.exe, porukano-check.exe, the Qt DLLs and
# plugins they load, the MinGW runtime DLLs, Qt's Japanese translations, the
# HTML help and the sample data. windeployqt of the cross Qt is a Windows
# program itself, so the same work is done here by a CMake script that reads
# the DLL imports with objdump.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
    OUTPUT_VARIABLE porukano_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(porukano_mingw_runtime_dir ${porukano_libgcc} DIRECTORY)
find_program(PORUKANO_MINGW_OBJDUMP ${PORUKANO_MINGW_TRIPLE}-objdump REQUIRED)
find_program(PORUKANO_MINGW_STRIP ${PORUKANO_MINGW_TRIPLE}-strip REQUIRED)
get_target_property(porukano_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(porukano_qt_bin_dir ${porukano_qt_core_dll} DIRECTORY)
get_filename_component(porukano_qt_prefix ${porukano_qt_bin_dir} DIRECTORY)

# The game's icon for Windows: its file icon in Explorer, the shortcuts' and
# the setup program's, made from the same PNGs the Linux icon theme gets.
find_program(PORUKANO_ICOTOOL icotool REQUIRED)
set(PORUKANO_ICON_FILE ${CMAKE_BINARY_DIR}/porukano.ico)
set(porukano_icon_pngs)
foreach(size 16 24 32 48 64 128)
    list(APPEND porukano_icon_pngs ${PROJECT_SOURCE_DIR}/data/icons/porukano-${size}.png)
endforeach()
# The largest size stays PNG-compressed, as Windows reads it.
execute_process(COMMAND ${PORUKANO_ICOTOOL} -c -o ${PORUKANO_ICON_FILE} ${porukano_icon_pngs}
        -r ${PROJECT_SOURCE_DIR}/data/icons/porukano-256.png
    RESULT_VARIABLE porukano_icon_failed)
if(porukano_icon_failed)
    message(FATAL_ERROR "icotool could not make ${PORUKANO_ICON_FILE}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${porukano_icon_pngs} ${PROJECT_SOURCE_DIR}/data/icons/porukano-256.png)

set(PORUKANO_DEPLOY_DIR ${CMAKE_BINARY_DIR}/deploy/porukano-${PROJECT_VERSION}-win64)
set(PORUKANO_DEPLOY_ZIP ${CMAKE_BINARY_DIR}/deploy/porukano-${PROJECT_VERSION}-win64.zip)
add_custom_target(windows_deploy ALL
    COMMAND ${CMAKE_COMMAND}
        -DOUTPUT=${PORUKANO_DEPLOY_DIR}
        -DZIP=${PORUKANO_DEPLOY_ZIP}
        "-DPROGRAMS=$<TARGET_FILE:porukano>|$<TARGET_FILE:porukano-check>"
        -DHELP=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/help
        "-DDATA=${PROJECT_SOURCE_DIR}/data/sample.DAT|${PROJECT_SOURCE_DIR}/data/starter-1-school.DAT|${PROJECT_SOURCE_DIR}/data/starter-2-office.DAT|${PROJECT_SOURCE_DIR}/data/starter-3-folktale.DAT|${PROJECT_SOURCE_DIR}/data/starter-4-seasons.DAT|${PROJECT_SOURCE_DIR}/data/starter-5-family.DAT|${PROJECT_SOURCE_DIR}/data/README.TXT|${PROJECT_SOURCE_DIR}/LICENSE|${PROJECT_SOURCE_DIR}/README.md"
        -DQT_PREFIX=${porukano_qt_prefix}
        "-DDLL_DIRS=${porukano_qt_bin_dir}|${porukano_mingw_runtime_dir}|/usr/${PORUKANO_MINGW_TRIPLE}/lib"
        -DTRANSLATIONS=${QT_HOST_PATH}/share/qt6/translations
        -DOBJDUMP=${PORUKANO_MINGW_OBJDUMP}
        -DSTRIP=${PORUKANO_MINGW_STRIP}
        -P ${CMAKE_CURRENT_LIST_DIR}/WindowsDeploy.cmake
    DEPENDS porukano porukano-check porukano_html_help
    COMMENT "Laying out ${PORUKANO_DEPLOY_DIR} and its zip"
    VERBATIM)

# The folder runs on its own: its programs start under Wine with nothing of
# the build on their search path, and the checker reads the sample beside it.
if(BUILD_TESTING)
    add_test(NAME windows_deployed_folder
        COMMAND ${PROJECT_SOURCE_DIR}/tools/windows/check-deployed-folder
                --prefix ${PORUKANO_WINE_PREFIX} ${PORUKANO_DEPLOY_DIR} ${PORUKANO_DEPLOY_ZIP})
    # Five Wine start-ups; a loaded machine takes minutes over them.
    set_tests_properties(windows_deployed_folder PROPERTIES TIMEOUT 300)
endif()

# The setup program: the same deployed folder, installed per user or for all
# users, with Start-menu shortcut and uninstaller (tools/windows/setup.nsi).
# makensis (Debian's nsis) runs here; the version text it registers is asked
# of the deployed checker, under Wine.
find_program(PORUKANO_MAKENSIS makensis REQUIRED)
set(PORUKANO_SETUP_EXE ${CMAKE_BINARY_DIR}/deploy/porukano-${PROJECT_VERSION}-setup.exe)
add_custom_target(windows_setup ALL
    COMMAND ${CMAKE_COMMAND}
        -DDEPLOY_DIR=${PORUKANO_DEPLOY_DIR}
        -DOUTPUT=${PORUKANO_SETUP_EXE}
        -DWORK_DIR=${CMAKE_BINARY_DIR}/setup
        -DMAKENSIS=${PORUKANO_MAKENSIS}
        -DSCRIPT=${PROJECT_SOURCE_DIR}/tools/windows/setup.nsi
        -DVERSION=${PROJECT_VERSION}
        "-DVERSION_COMMAND=${PROJECT_SOURCE_DIR}/tools/windows/wine-run|--prefix|${PORUKANO_WINE_PREFIX}|--bare|porukano-check.exe|--version"
        -DAPP_ID=${PORUKANO_APP_ID}
        -DICON=${PORUKANO_ICON_FILE}
        -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
        -P ${CMAKE_CURRENT_LIST_DIR}/WindowsSetup.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/windows/setup.nsi ${CMAKE_CURRENT_LIST_DIR}/WindowsSetup.cmake
    COMMENT "Making ${PORUKANO_SETUP_EXE}"
    VERBATIM)
add_dependencies(windows_setup windows_deploy)
