# The client library's 43 names, as the installer binds them: read from the
# tests' one list, one quoted name a line; a change to it configures again.
set(fb_client_names_header ${CMAKE_CURRENT_LIST_DIR}/../common/expected/fb_client_names.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${fb_client_names_header})
file(STRINGS ${fb_client_names_header} FB_CLIENT_NAMES REGEX "^    \"[a-z0-9_]+\",$")
list(TRANSFORM FB_CLIENT_NAMES REPLACE "^    \"([a-z0-9_]+)\",$" "\\1")
list(LENGTH FB_CLIENT_NAMES fb_client_name_count)
if(NOT fb_client_name_count EQUAL 43)
    message(FATAL_ERROR "${fb_client_names_header}: ${fb_client_name_count} names read, not 43")
endif()

# fb_client_def(<def file> <unused function> SERVED <names> [OWN <names>] [LACKING <names>]):
# a module-definition file that exports every name of the client library
# but the lacking ones -- the served ones as themselves, the rest all as the
# unused function -- and the library's own control names.
function(fb_client_def def_file unused)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SERVED;OWN;LACKING")
    set(def "EXPORTS\n")
    foreach(name IN LISTS arg_OWN)
        string(APPEND def "    ${name}\n")
    endforeach()
    foreach(name IN LISTS FB_CLIENT_NAMES)
        if(name IN_LIST arg_LACKING)
            continue()
        elseif(name IN_LIST arg_SERVED)
            string(APPEND def "    ${name}\n")
        else()
            string(APPEND def "    ${name} = ${unused}\n")
        endif()
    endforeach()
    file(CONFIGURE OUTPUT ${def_file} CONTENT "${def}")
endfunction()
