# Runs lupdate over the sources into copies of translations/*.ts and fails when a source text of
# ours has no Russian translation, or an empty one, or one still marked unfinished; and when the
# English file lacks the singular and plural of a text that counts. The files in the repository
# stay as they are: tools/update-translations.sh brings them up to date.
#   cmake -DLUPDATE=... -DSOURCE_DIR=... -DWORK_DIR=... -P check-translations.cmake
# SOURCE_DIR is the tree: its source folders and its translations/.
set(sources db formats core controls forms admin app)
file(MAKE_DIRECTORY ${WORK_DIR})
set(failures "")

function(check_file name language extra)
    set(present "")
    foreach(folder IN LISTS sources)
        if(IS_DIRECTORY ${SOURCE_DIR}/${folder})
            list(APPEND present ${folder})
        endif()
    endforeach()
    configure_file(${SOURCE_DIR}/translations/${name} ${WORK_DIR}/${name} COPYONLY)
    execute_process(
        COMMAND ${LUPDATE} -silent -locations none -I ${SOURCE_DIR} ${extra} ${present}
                -source-language en -target-language ${language} -ts ${WORK_DIR}/${name}
        WORKING_DIRECTORY ${SOURCE_DIR}
        RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "lupdate failed on ${name} (status ${status})")
    endif()
    file(READ ${WORK_DIR}/${name} text)
    # One message a list element: the semicolons of the texts are no separators here.
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "<message" ";<message" messages "${text}")
    list(REMOVE_AT messages 0)
    set(found "")
    foreach(message IN LISTS messages)
        string(REGEX MATCH "<source>([^<]*)</source>" source "${message}")
        set(source "${CMAKE_MATCH_1}")
        if(message MATCHES "type=\"(unfinished|vanished|obsolete)\"")
            set(why "${CMAKE_MATCH_1}")
            if(why STREQUAL "unfinished" AND message MATCHES "<translation type=\"unfinished\">(</translation>|[ \n]*<numerusform></numerusform>)")
                set(why "has no translation")
            elseif(why STREQUAL "unfinished")
                set(why "is marked unfinished")
            else()
                set(why "is no longer in the sources")
            endif()
            string(APPEND found "\n  ${name}: \"${source}\" ${why}")
        elseif(message MATCHES "<translation></translation>|<numerusform></numerusform>")
            string(APPEND found "\n  ${name}: \"${source}\" has an empty translation")
        endif()
    endforeach()
    string(REPLACE "<semicolon>" ";" found "${found}")
    set(failures "${failures}${found}" PARENT_SCOPE)
endfunction()

check_file(gai_ru.ts ru "")
check_file(gai_en.ts en -pluralonly)
if(NOT failures STREQUAL "")
    message(FATAL_ERROR "Texts without a finished translation (run tools/update-translations.sh, "
                        "then translate them in translations/):${failures}")
endif()
message(STATUS "Every source text has its translation.")
