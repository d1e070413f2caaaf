# Build settings into a header, the version into build_info.json, and the
# read-only assets (plus the fonts fetched by scripts/setup) next to the game.
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_config.h.in ${GENERATED_DIR}/build_config.h @ONLY)

math(EXPR VERSION_CODE "${PROJECT_VERSION_MAJOR} * 10000 + ${PROJECT_VERSION_MINOR} * 100 + ${PROJECT_VERSION_PATCH}")
set(VERSION_NAME "${PROJECT_VERSION}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/build_info.json.in ${GENERATED_DIR}/build_info.json @ONLY)

set(FONT_CACHE_DIR ${CMAKE_SOURCE_DIR}/.deps/fonts/lexend)
add_custom_target(game_assets ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets ${BUILD_ASSET_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${GENERATED_DIR}/build_info.json ${BUILD_ASSET_DIR}/build_info.json
  COMMAND ${CMAKE_COMMAND} -DSRC=${FONT_CACHE_DIR} -DDST=${BUILD_ASSET_DIR}/ui/fonts/lexend -P ${CMAKE_SOURCE_DIR}/cmake/copy_if_exists.cmake
  COMMENT "Copying game assets")
