# The layers of the tree, as the build itself links them. Each library of
# the project may link only the project's libraries and the Qt modules its
# row names: a feature never reaches up into the game's window, the engine
# never reaches a window, and the editor's document links no widgets. The
# check runs at the end of every configure, on the links the folders
# declare, so a link that breaks the layering stops the build before it
# starts. A new library gets a row here, beside the comment at the top of
# its CMakeLists.txt that says what it may use.
#
# Each row: <library> <the project's libraries it may link...> QT <Qt modules...>
#           [ICU <ICU components...>]
set(porukano_layers
    "porukano_engine            QT Core"
    "porukano_version           QT Core"
    "porukano_phrases           QT Core"
    "porukano_state             porukano_engine QT Core"
    "porukano_editor_document   porukano_engine porukano_version porukano_phrases QT Core ICU uc"
    "porukano_uikit             porukano_version porukano_phrases QT Widgets"
    "porukano_sound_interface   QT Core"
    "porukano_sound_mixer       porukano_sound_interface QT Core"
    "porukano_sounds            QT Core"
    "porukano_help_launcher     porukano_uikit QT Widgets"
    "porukano_viewer            porukano_uikit QT Widgets Help Sql Network"
    "porukano_editor_window     porukano_engine porukano_editor_document porukano_uikit QT Widgets"
    "porukano_guests_room       porukano_editor_document porukano_uikit QT Core"
    "porukano_guests_server     porukano_guests_room QT Network HttpServer WebSockets"
    "porukano_party             porukano_engine porukano_state porukano_uikit porukano_sound_interface
                                porukano_guests_room porukano_guests_server porukano_editor_document QT Widgets"
    "porukano_game              porukano_engine porukano_state porukano_uikit porukano_party
                                porukano_editor_window porukano_help_launcher QT Widgets"
    "porukano_app               porukano_game porukano_party porukano_state porukano_engine QT Widgets"
    "porukano_tools             porukano_engine porukano_version QT Core"
)

# The libraries a target links directly, with generator expressions such as
# $<LINK_ONLY:x> and $<TARGET_NAME_IF_EXISTS:x> reduced to the name inside.
function(porukano_direct_links target out)
    set(links)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(values ${target} ${property})
        if(values)
            list(APPEND links ${values})
        endif()
    endforeach()
    set(names)
    foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
        list(APPEND names "${link}")
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${out} ${names} PARENT_SCOPE)
endfunction()

function(porukano_check_layers)
    set(problems)
    set(known)
    foreach(row IN LISTS porukano_layers)
        string(REGEX REPLACE "[ \t\n]+" ";" row "${row}")
        list(POP_FRONT row library)
        list(APPEND known ${library})
        list(FIND row QT qt_at)
        list(SUBLIST row 0 ${qt_at} allowed)
        math(EXPR qt_from "${qt_at} + 1")
        set(icu_components)
        list(FIND row ICU icu_at)
        if(icu_at EQUAL -1)
            list(SUBLIST row ${qt_from} -1 qt_modules)
        else()
            math(EXPR qt_count "${icu_at} - ${qt_from}")
            list(SUBLIST row ${qt_from} ${qt_count} qt_modules)
            math(EXPR icu_from "${icu_at} + 1")
            list(SUBLIST row ${icu_from} -1 icu_components)
        endif()
        # What a module rests on may be linked beside it.
        list(APPEND qt_modules Core)
        if(Widgets IN_LIST qt_modules OR Help IN_LIST qt_modules)
            list(APPEND qt_modules Gui)
        endif()
        if(NOT TARGET ${library})
            continue() # not part of this build (no Multimedia, no QtHelp)
        endif()
        porukano_direct_links(${library} links)
        foreach(link IN LISTS links)
            if(link MATCHES "^${library}_resources_[0-9]+$")
                # The library's own Qt resources, compiled beside it.
            elseif(link MATCHES "^porukano_")
                if(NOT link IN_LIST allowed)
                    list(APPEND problems "${library} links ${link}")
                endif()
            elseif(link MATCHES "^Qt6?::(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST qt_modules)
                list(APPEND problems "${library} links Qt ${CMAKE_MATCH_1}")
            elseif(link MATCHES "^ICU::(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST icu_components)
                list(APPEND problems "${library} links ICU ${CMAKE_MATCH_1}")
            endif()
        endforeach()
    endforeach()

    # Every static library of the project's folders must have a row.
    get_property(folders DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
    set(pending ${folders})
    while(pending)
        list(POP_FRONT pending folder)
        get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND pending ${children})
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
        # Tests, benchmarks and fuzzers link whatever they test.
        if(relative MATCHES "^(tests|bench|fuzz)(/|$)")
            continue()
        endif()
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type MATCHES "^(STATIC_LIBRARY|INTERFACE_LIBRARY)$" AND target MATCHES "^porukano_"
               AND NOT target IN_LIST known)
                list(APPEND problems "${target} (in ${relative}/) has no row in cmake/CheckLayers.cmake")
            endif()
        endforeach()
    endwhile()

    if(problems)
        list(JOIN problems "\n  " text)
        message(FATAL_ERROR "The libraries break the tree's layers:\n  ${text}\n"
            "Each library may link only what its row in cmake/CheckLayers.cmake allows.")
    endif()
endfunction()
