# The values that depend on the tokens in use. The defaults are placeholders.

set(ZRSKF_CONFIRMATION_TAG "CONFIRM!" CACHE STRING
    "8 ASCII characters that confirm the format and boot-loader commands")
set(ZRSKF_BJCA_IV "0001020304050607" CACHE STRING
    "IV of the BJCA key-import format, as 16 hexadecimal digits")
set(ZRSKF_DEFAULT_DEV_AUTH_KEY "706c616365686f6c6465722d6b657921" CACHE STRING
    "Device-authentication key with which PelkoInitKey sets a token up, as 32 hexadecimal digits")

# Turns the hexadecimal digits of a setting into the elements of a C++ array.
function(setting_as_bytes name digits size result)
    string(REPEAT "[0-9A-Fa-f][0-9A-Fa-f]" ${size} pattern)
    if(NOT digits MATCHES "^${pattern}$")
        message(FATAL_ERROR "${name} must give exactly ${size} bytes")
    endif()
    string(REGEX REPLACE "(..)" "0x\\1, " elements "${digits}")
    set(${result} "${elements}" PARENT_SCOPE)
endfunction()

block()
    string(HEX "${ZRSKF_CONFIRMATION_TAG}" tag_digits)
    setting_as_bytes(ZRSKF_CONFIRMATION_TAG "${tag_digits}" 8 confirmation_tag)
    setting_as_bytes(ZRSKF_BJCA_IV "${ZRSKF_BJCA_IV}" 8 bjca_iv)
    setting_as_bytes(ZRSKF_DEFAULT_DEV_AUTH_KEY "${ZRSKF_DEFAULT_DEV_AUTH_KEY}" 16 default_dev_auth_key)
    configure_file(src/foundation/settings.h.in generated/foundation/settings.h @ONLY)
endblock()
