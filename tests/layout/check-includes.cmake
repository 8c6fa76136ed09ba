# Keeps the layers apart: reads every #include "folder/file" of the sources under ROOT and fails
# on one that runs against the direction db <- core <- controls <- forms <- app, with formats beside
# db (neither uses the other) and below core. The tools beside
# the program (admin, bench, tools) and the tests may use the layers below them. The examiner's desk
# (office) uses db, formats, core and controls, never the exam program's fixed windows (forms), and
# nothing but its own main and the tests uses it. Inside forms/, the
# six numbered windows reach each other through their globals, and only they and the start-up that
# creates them include a window's unit: any other window is given what it needs.
#
#   cmake -DROOT=<source tree> -P check-includes.cmake

cmake_minimum_required(VERSION 3.22)

if(NOT ROOT)
    message(FATAL_ERROR "ROOT is not set")
endif()

# What each folder may include besides itself. A folder missing here may include nothing of ours.
set(allowed_db "")
set(allowed_formats "")
set(allowed_core db formats)
set(allowed_controls db formats core)
set(allowed_forms db formats core controls)
set(allowed_app db formats core controls forms)
set(allowed_admin db formats core)
set(allowed_office db formats core controls)
set(allowed_tools db formats core)
set(allowed_fuzz db formats core)
set(allowed_bench db formats core controls forms admin)
set(allowed_tests db formats core controls forms admin office fuzz)
set(ours db formats core controls forms app admin office tools fuzz bench tests)

set(sources "")
foreach(folder IN LISTS ours)
    file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    list(APPEND sources ${found})
endforeach()
# The check's own example of a tree that breaks the layers.
list(FILTER sources EXCLUDE REGEX "^tests/layout/")
set(faults "")
foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" folder "${source}")
    file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
        if(NOT included MATCHES "/")
            continue() # a file of the same folder, or a generated one
        endif()
        if(included MATCHES "^forms/Unit[0-9]+\\.h$" AND folder STREQUAL "forms"
           AND NOT source MATCHES "^forms/(Unit[0-9]+\\.(h|cpp)|Program\\.cpp)$")
            list(APPEND faults "${source}: #include \"${included}\": only the numbered windows and the start-up reach a window through its global")
        endif()
        string(REGEX MATCH "^[^/]+" target "${included}")
        if(target STREQUAL folder OR NOT target IN_LIST ours)
            continue()
        endif()
        if(NOT target IN_LIST allowed_${folder})
            list(APPEND faults "${source}: #include \"${included}\": ${folder}/ may not use ${target}/")
        endif()
    endforeach()
endforeach()

# The program file's own folder holds main.cpp only: everything else is a library.
file(GLOB app_sources RELATIVE ${ROOT}/app ${ROOT}/app/*.h ${ROOT}/app/*.cpp)
list(REMOVE_ITEM app_sources main.cpp)
foreach(extra IN LISTS app_sources)
    list(APPEND faults "app/${extra}: app/ holds main.cpp only")
endforeach()

if(faults)
    list(JOIN faults "\n" text)
    message(FATAL_ERROR "Includes against the layers:\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources checked; every include runs with the layers")
