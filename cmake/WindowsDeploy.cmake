# Lays out a folder that runs on Windows with nothing else installed, and
# zips it. Run by the windows_deploy target of a Windows cross build:
#
#   cmake -DOUTPUT=<folder> -DZIP=<file.zip> -DPROGRAMS=<exe|...>
#         -DHELP=<html help folder> -DDATA=<file|...> -DQT_PREFIX=<cross Qt>
#         -DDLL_DIRS=<dir|...> -DTRANSLATIONS=<dir> -DOBJDUMP=<objdump>
#         [-DSTRIP=<strip>] -P WindowsDeploy.cmake
#
# Lists are separated by "|", which survives the shell and CMake's own
# list rules.
#
# The layout is the one windeployqt makes: the programs and every DLL they
# load beside them, the platform and style plugins in folders of their own,
# Qt's translations in "translations" and a qt.conf that tells Qt so.
cmake_minimum_required(VERSION 3.25)
foreach(var OUTPUT ZIP PROGRAMS HELP QT_PREFIX DLL_DIRS TRANSLATIONS OBJDUMP)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "WindowsDeploy.cmake: ${var} is required")
    endif()
endforeach()
foreach(var PROGRAMS DATA DLL_DIRS)
    string(REPLACE "|" ";" ${var} "${${var}}")
endforeach()

# Windows looks names up without regard to letter case, and the imports do
# not always spell a DLL the way its file is named.
set(known_dlls)
foreach(dir IN LISTS DLL_DIRS)
    file(GLOB dlls ${dir}/*.dll)
    foreach(dll IN LISTS dlls)
        get_filename_component(name ${dll} NAME)
        string(TOLOWER ${name} key)
        if(NOT DEFINED dll_${key})
            set(dll_${key} ${dll})
        endif()
    endforeach()
endforeach()

# Every DLL that the given files import, and the ones those import in turn,
# taken from DLL_DIRS. A name found in none of them is the system's own
# (kernel32, user32 and the like) and stays out of the folder.
set(deployed_dlls)
set(system_dlls)
function(collect_imports file)
    execute_process(COMMAND ${OBJDUMP} -p ${file}
        OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "WindowsDeploy.cmake: ${OBJDUMP} cannot read ${file}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
    foreach(import IN LISTS imports)
        string(REGEX REPLACE "^DLL Name: " "" name "${import}")
        string(STRIP "${name}" name)
        string(TOLOWER "${name}" key)
        if(DEFINED dll_${key})
            if(NOT dll_${key} IN_LIST deployed_dlls)
                list(APPEND deployed_dlls ${dll_${key}})
                set(deployed_dlls ${deployed_dlls} PARENT_SCOPE)
                collect_imports(${dll_${key}})
                set(deployed_dlls ${deployed_dlls} PARENT_SCOPE)
                set(system_dlls ${system_dlls} PARENT_SCOPE)
            endif()
        elseif(NOT key IN_LIST system_dlls)
            list(APPEND system_dlls ${key})
            set(system_dlls ${system_dlls} PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT})

set(plugins
    platforms/qwindows.dll
    styles/qwindowsvistastyle.dll)
foreach(program IN LISTS PROGRAMS)
    file(COPY ${program} DESTINATION ${OUTPUT})
    collect_imports(${program})
endforeach()
foreach(plugin IN LISTS plugins)
    set(path ${QT_PREFIX}/plugins/${plugin})
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "WindowsDeploy.cmake: the cross Qt has no ${plugin}")
    endif()
    get_filename_component(sub ${plugin} DIRECTORY)
    file(COPY ${path} DESTINATION ${OUTPUT}/${sub})
    collect_imports(${path})
endforeach()
foreach(dll IN LISTS deployed_dlls)
    file(COPY ${dll} DESTINATION ${OUTPUT})
endforeach()

# The players' copy carries no debugging information: the build folder
# keeps it for the developer.
if(STRIP)
    file(GLOB_RECURSE binaries ${OUTPUT}/*.exe ${OUTPUT}/*.dll)
    foreach(binary IN LISTS binaries)
        execute_process(COMMAND ${STRIP} --strip-debug ${binary} RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "WindowsDeploy.cmake: ${STRIP} cannot strip ${binary}")
        endif()
    endforeach()
endif()

# Qt's own messages (dialog buttons, the file dialog) in Japanese.
file(MAKE_DIRECTORY ${OUTPUT}/translations)
foreach(catalogue qt_ja.qm qtbase_ja.qm)
    if(NOT EXISTS ${TRANSLATIONS}/${catalogue})
        message(FATAL_ERROR "WindowsDeploy.cmake: ${TRANSLATIONS}/${catalogue} is missing")
    endif()
    file(COPY ${TRANSLATIONS}/${catalogue} DESTINATION ${OUTPUT}/translations)
endforeach()
file(WRITE ${OUTPUT}/qt.conf "[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n")

file(COPY ${HELP}/ DESTINATION ${OUTPUT}/help)
foreach(file IN LISTS DATA)
    file(COPY ${file} DESTINATION ${OUTPUT})
endforeach()

list(SORT system_dlls)
string(REPLACE ";" " " system_text "${system_dlls}")
list(LENGTH deployed_dlls count)
message(STATUS "Deployed ${count} DLLs; left to Windows: ${system_text}")

get_filename_component(zip_dir ${ZIP} DIRECTORY)
get_filename_component(folder_name ${OUTPUT} NAME)
get_filename_component(folder_parent ${OUTPUT} DIRECTORY)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${folder_name}
    WORKING_DIRECTORY ${folder_parent} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "WindowsDeploy.cmake: cannot make ${ZIP}")
endif()
message(STATUS "Made ${ZIP}")
