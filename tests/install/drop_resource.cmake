# Copies a resource script without one of its resources:
# cmake -DINPUT=<script> -DOUTPUT=<copy> -DRESOURCE=<name> -P drop_resource.cmake
file(READ ${INPUT} script)
string(REGEX REPLACE "\"${RESOURCE}\" RCDATA [^\n]*\n" "" copy "${script}")
if(copy STREQUAL script)
    message(FATAL_ERROR "${INPUT} has no resource ${RESOURCE}")
endif()
file(WRITE ${OUTPUT} "${copy}")
