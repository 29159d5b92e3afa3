# What a host's developer gets: `cpack` zips these.

install(TARGETS zrskf RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(FILES ${ZRSKF_DEF_FILE} DESTINATION lib)
install(DIRECTORY include/zrskf DESTINATION include)
install(FILES examples/tour.c DESTINATION examples)
install(FILES README.md NOTICES.md DESTINATION .)
install(FILES docs/architecture.md DESTINATION docs)

install(FILES ${ZRSKF_MBEDTLS_SOURCE}/LICENSE DESTINATION licenses RENAME mbedtls.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licenses RENAME mingw-w64.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licenses RENAME gcc.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME zrskf-${PROJECT_VERSION}-win32)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
