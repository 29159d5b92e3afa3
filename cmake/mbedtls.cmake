# Defines zrskf_mbedtls: built from the source that tools/setup unpacked for Windows, the system's elsewhere.

add_library(zrskf_mbedtls INTERFACE)
target_link_libraries(zrskf_mbedtls INTERFACE mbedx509 mbedcrypto)

if(WIN32)
    set(ZRSKF_MBEDTLS_SOURCE ${PROJECT_SOURCE_DIR}/build/deps/mbedtls CACHE PATH "Source tree of mbed TLS 2.28")
    block()
        set(CMAKE_POLICY_DEFAULT_CMP0048 NEW)
        set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
        set(ENABLE_PROGRAMS OFF)
        set(ENABLE_TESTING OFF)
        set(MBEDTLS_FATAL_WARNINGS OFF)
        add_subdirectory(${ZRSKF_MBEDTLS_SOURCE} mbedtls EXCLUDE_FROM_ALL SYSTEM)
    endblock()
    target_compile_definitions(mbedcrypto PUBLIC MBEDTLS_CONFIG_FILE="${CMAKE_CURRENT_LIST_DIR}/mbedtls_config.h")
endif()
