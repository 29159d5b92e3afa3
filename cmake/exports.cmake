# The exports are listed once, in src/exports.txt. From it come the .def file, which the linker and a host's
# import library use, and export_rows.inc, which lists them for the tests as EXPORT_ROW(name, convention, bytes).

set(ZRSKF_EXPORT_TABLE ${PROJECT_SOURCE_DIR}/src/exports.txt)
set(ZRSKF_DEF_FILE ${PROJECT_BINARY_DIR}/generated/zrskf.def)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZRSKF_EXPORT_TABLE})

block()
    set(definitions "; The \"@n\" of the __stdcall functions is for the import library. The DLL exports the bare names.\n")
    string(APPEND definitions "LIBRARY zrskf.dll\nEXPORTS\n")
    set(test_rows "")

    file(STRINGS ${ZRSKF_EXPORT_TABLE} rows REGEX "^[^#]")
    foreach(row IN LISTS rows)
        if(NOT row MATCHES "^([A-Za-z_][A-Za-z0-9_]*) +(stdcall|cdecl) +([0-9]+)$")
            message(FATAL_ERROR "${ZRSKF_EXPORT_TABLE}: \"${row}\" is not a name, stdcall or cdecl, and a number")
        endif()
        set(decoration "")
        if(CMAKE_MATCH_2 STREQUAL "stdcall")
            set(decoration "@${CMAKE_MATCH_3}")
        endif()
        string(APPEND definitions "    ${CMAKE_MATCH_1}${decoration}\n")
        string(APPEND test_rows "EXPORT_ROW(${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3})\n")
    endforeach()

    # Written only when they change, so that configuring again rebuilds nothing.
    file(CONFIGURE OUTPUT ${ZRSKF_DEF_FILE} CONTENT "${definitions}" @ONLY)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/tests/generated/export_rows.inc CONTENT "${test_rows}" @ONLY)
endblock()

add_library(zrskf_export_rows INTERFACE)
target_include_directories(zrskf_export_rows INTERFACE ${PROJECT_BINARY_DIR}/tests/generated)
