# Defines zrskf_mbedtls: built, in every build, from the source that tools/setup unpacked, never a system copy.

set(ZRSKF_MBEDTLS_SOURCE ${PROJECT_SOURCE_DIR}/build/deps/mbedtls CACHE PATH "Source tree of mbed TLS")

# Accepts only the version in the name of the archive that tools/setup pins. A new pin or a new tree configures again.
set(mbedtls_pin ${PROJECT_SOURCE_DIR}/tools/setup)
set(mbedtls_build_info ${ZRSKF_MBEDTLS_SOURCE}/include/mbedtls/build_info.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${mbedtls_pin} ${mbedtls_build_info})
file(STRINGS ${mbedtls_pin} mbedtls_pinned REGEX "^mbedtls_archive=")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" mbedtls_pinned "${mbedtls_pinned}")
file(STRINGS ${mbedtls_build_info} mbedtls_version REGEX "^#define MBEDTLS_VERSION_STRING ")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" mbedtls_version "${mbedtls_version}")
if(NOT mbedtls_version STREQUAL mbedtls_pinned)
    message(FATAL_ERROR "${ZRSKF_MBEDTLS_SOURCE} holds no mbed TLS ${mbedtls_pinned}, "
                        "the version that tools/setup pins: run tools/setup")
endif()

block()
    # Our values win over its options and cache entries.
    set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
    set(CMAKE_POLICY_DEFAULT_CMP0126 NEW)
    set(ENABLE_PROGRAMS OFF)
    set(ENABLE_TESTING OFF)
    set(GEN_FILES OFF)
    set(MBEDTLS_FATAL_WARNINGS OFF)
    set(MBEDTLS_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/mbedtls_config.h)
    add_subdirectory(${ZRSKF_MBEDTLS_SOURCE} mbedtls EXCLUDE_FROM_ALL SYSTEM)
endblock()

add_library(zrskf_mbedtls INTERFACE)
target_link_libraries(zrskf_mbedtls INTERFACE MbedTLS::mbedx509 MbedTLS::mbedcrypto)
