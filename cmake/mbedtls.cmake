# Defines zrskf_mbedtls: built, in every build, from the source that tools/setup unpacked, never a system copy.

set(ZRSKF_MBEDTLS_SOURCE ${PROJECT_SOURCE_DIR}/build/deps/mbedtls CACHE PATH "Source tree of mbed TLS 3.6")
file(STRINGS ${ZRSKF_MBEDTLS_SOURCE}/include/mbedtls/build_info.h mbedtls_version
     REGEX "^#define MBEDTLS_VERSION_STRING +\"3\\.6\\.[0-9]+\"$")
if(NOT mbedtls_version)
    message(FATAL_ERROR "${ZRSKF_MBEDTLS_SOURCE} holds no mbed TLS 3.6: run tools/setup")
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
