# Lays out the help as plain HTML pages for a web browser, for builds without
# QtHelp: the topics of the help project, as they are, and a keyword index
# page, keywords.html, with the keywords of the same project.
#
#   cmake -DPROJECT=<file.qhp> -DOUTPUT=<folder> -P MakeHtmlHelp.cmake
#
# The folder is made under a second name and moved into place, so that a
# failed run never leaves half a help behind.
cmake_minimum_required(VERSION 3.25)
if(NOT PROJECT OR NOT OUTPUT)
    message(FATAL_ERROR "MakeHtmlHelp.cmake: PROJECT and OUTPUT are required")
endif()
get_filename_component(project_dir ${PROJECT} DIRECTORY)
set(partial ${OUTPUT}.partial)
file(REMOVE_RECURSE ${partial})
file(MAKE_DIRECTORY ${partial})

file(READ ${PROJECT} text)
# CMake lists are separated by ";", which a keyword may hold: it travels as
# a stand-in through the lists and comes back in the page.
set(semicolon "{porukano-semicolon}")
string(REPLACE ";" "${semicolon}" text "${text}")

string(REGEX MATCHALL "<file>[^<]*</file>" entries "${text}")
foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^<file>[ \t\r\n]*" "" name "${entry}")
    string(REGEX REPLACE "[ \t\r\n]*</file>$" "" name "${name}")
    if(name STREQUAL "")
        continue()
    endif()
    file(GLOB matched RELATIVE ${project_dir} ${project_dir}/${name})
    if(NOT matched)
        message(FATAL_ERROR "MakeHtmlHelp.cmake: ${name} of ${PROJECT} does not exist")
    endif()
    foreach(file IN LISTS matched)
        get_filename_component(sub ${file} DIRECTORY)
        file(COPY ${project_dir}/${file} DESTINATION ${partial}/${sub})
    endforeach()
endforeach()

# Attribute values stay as the project has them: XML and HTML escape the
# same characters the same way.
string(REGEX MATCHALL "<keyword[ \t\r\n][^>]*>" keywords "${text}")
set(rows)
foreach(keyword IN LISTS keywords)
    if(NOT keyword MATCHES "name=\"([^\"]*)\"")
        continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    if(NOT keyword MATCHES "ref=\"([^\"]*)\"")
        continue()
    endif()
    list(APPEND rows "${name}\t${CMAKE_MATCH_1}")
endforeach()
list(SORT rows CASE INSENSITIVE)

string(REGEX MATCH "<section[ \t\r\n]+title=\"([^\"]*)\"[ \t\r\n]+ref=\"([^\"]*)\"" first "${text}")
set(contents_title "${CMAKE_MATCH_1}")
set(contents_ref "${CMAKE_MATCH_2}")

set(page "<!DOCTYPE html>
<html lang=\"ja\">
<head>
<meta charset=\"utf-8\" />
<title>キーワード</title>
<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\" />
</head>
<body>
<p class=\"nav\"><a href=\"${contents_ref}\">${contents_title}</a> ｜ キーワード</p>

<h1>キーワード</h1>

<ul class=\"keywords\">
")
foreach(row IN LISTS rows)
    string(FIND "${row}" "\t" tab)
    string(SUBSTRING "${row}" 0 ${tab} name)
    math(EXPR at "${tab} + 1")
    string(SUBSTRING "${row}" ${at} -1 ref)
    string(APPEND page "<li><a href=\"${ref}\">${name}</a></li>\n")
endforeach()
string(APPEND page "</ul>
</body>
</html>
")
string(REPLACE "${semicolon}" ";" page "${page}")
file(WRITE ${partial}/keywords.html "${page}")

file(REMOVE_RECURSE ${OUTPUT})
file(RENAME ${partial} ${OUTPUT})
