# Makes the Windows setup program from the folder WindowsDeploy.cmake laid
# out. Run by the windows_setup target of a Windows cross build:
#
#   cmake -DDEPLOY_DIR=<folder> -DOUTPUT=<setup.exe> -DWORK_DIR=<folder>
#         -DMAKENSIS=<makensis> -DSCRIPT=<setup.nsi> -DVERSION=<1.3.0>
#         -DVERSION_COMMAND=<command|...> -DAPP_ID=<id> -DICON=<.ico>
#         -DLICENSE=<file> -P WindowsSetup.cmake
#
# VERSION_COMMAND ("|"-separated) prints the checker's version line; the
# setup registers the version text the programs themselves show, so it is
# asked of them rather than worked out a second time here.
#
# The setup installs exactly the deployed files, and its uninstaller deletes
# exactly those: both lists are written here from the folder itself.
cmake_minimum_required(VERSION 3.25)
foreach(var DEPLOY_DIR OUTPUT WORK_DIR MAKENSIS SCRIPT VERSION VERSION_COMMAND APP_ID ICON LICENSE)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "WindowsSetup.cmake: ${var} is required")
    endif()
endforeach()
string(REPLACE "|" ";" VERSION_COMMAND "${VERSION_COMMAND}")

execute_process(COMMAND ${VERSION_COMMAND}
    WORKING_DIRECTORY ${DEPLOY_DIR}
    OUTPUT_VARIABLE version_line OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed OR NOT version_line MATCHES "^porukano-check ([0-9]+\\.[0-9][0-9][`a-i]*)$")
    message(FATAL_ERROR "WindowsSetup.cmake: the checker's version line is not one: '${version_line}'")
endif()
set(version_text ${CMAKE_MATCH_1})

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# NSIS reads a licence text as the system's code page unless it starts with
# a byte-order mark, and its text box wants Windows line ends.
file(READ ${LICENSE} license_text)
string(REPLACE "\r\n" "\n" license_text "${license_text}")
string(REPLACE "\n" "\r\n" license_text "${license_text}")
string(ASCII 239 187 191 bom)
file(WRITE ${WORK_DIR}/LICENSE.txt "${bom}${license_text}")

# NSIS reads "$" as the start of a variable.
function(nsis_escape out text)
    string(REPLACE "$" "$$" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${DEPLOY_DIR} ${DEPLOY_DIR}/*)
if(NOT files)
    message(FATAL_ERROR "WindowsSetup.cmake: ${DEPLOY_DIR} is empty")
endif()
list(SORT files)
set(install_text "")
set(uninstall_text "")
set(folders)
set(current_folder "-")
foreach(file IN LISTS files)
    if(file STREQUAL "uninstall.exe")
        message(FATAL_ERROR "WindowsSetup.cmake: the deployed folder holds a file named like the uninstaller")
    endif()
    get_filename_component(folder ${file} DIRECTORY)
    string(REPLACE "/" "\\" windows_file "${file}")
    nsis_escape(windows_file "${windows_file}")
    if(NOT "${folder}" STREQUAL "${current_folder}")
        set(current_folder "${folder}")
        if(folder STREQUAL "")
            string(APPEND install_text "SetOutPath \"$INSTDIR\"\n")
        else()
            string(REPLACE "/" "\\" windows_folder "${folder}")
            nsis_escape(windows_folder "${windows_folder}")
            string(APPEND install_text "SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
            # Every folder up to the top, so that the uninstaller removes
            # each once it is empty.
            set(up ${windows_folder})
            while(NOT up STREQUAL "")
                list(APPEND folders ${up})
                string(FIND "${up}" "\\" cut REVERSE)
                if(cut LESS 0)
                    set(up "")
                else()
                    string(SUBSTRING "${up}" 0 ${cut} up)
                endif()
            endwhile()
        endif()
    endif()
    nsis_escape(source "${DEPLOY_DIR}/${file}")
    string(APPEND install_text "File \"${source}\"\n")
    string(APPEND uninstall_text "Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
# Deepest first: a folder is removed only once what it held is gone.
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
    string(APPEND uninstall_text "RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE ${WORK_DIR}/install-files.nsh "${install_text}")
file(WRITE ${WORK_DIR}/uninstall-files.nsh "${uninstall_text}")

file(REMOVE ${OUTPUT})
execute_process(COMMAND ${MAKENSIS} -V2 -WX -INPUTCHARSET UTF8
        -DOUTFILE=${OUTPUT}
        -DVERSION=${VERSION}
        -DVERSION_TEXT=${version_text}
        -DAPP_ID=${APP_ID}
        -DICON_FILE=${ICON}
        -DLICENSE_FILE=${WORK_DIR}/LICENSE.txt
        -DINSTALL_FILES=${WORK_DIR}/install-files.nsh
        -DUNINSTALL_FILES=${WORK_DIR}/uninstall-files.nsh
        ${SCRIPT}
    RESULT_VARIABLE failed)
if(failed OR NOT EXISTS ${OUTPUT})
    message(FATAL_ERROR "WindowsSetup.cmake: makensis could not make ${OUTPUT}")
endif()
list(LENGTH files count)
message(STATUS "Made ${OUTPUT}: ${count} files, version ${version_text}")
