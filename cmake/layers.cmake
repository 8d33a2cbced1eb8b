# velkaris_layer(<target> <folder>... [BELOW <lower layer>...]): the static
# library of a layer's code. Its include root, in the build tree, holds links
# to the given folders only, and the layers below add theirs through the
# library's link, so that a file sees its own layer and those below it, and a
# higher layer's header is not found.
function(velkaris_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "" BELOW)
    set(root ${CMAKE_BINARY_DIR}/layers/${target})
    file(MAKE_DIRECTORY ${root})
    foreach(folder ${layer_UNPARSED_ARGUMENTS})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    add_library(${target} STATIC)
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${layer_BELOW})
endfunction()
