# The small demo media the tests use (scripts/make-demo-content --small), made into the
# build folder by the build itself, and again whenever the generator, the script, the
# catalogue or the build settings change. Tests find it at LV_DEMO_MEDIA: a media folder
# with StaticData/ (catalogue copy whose durations and sizes are the media's own, media,
# thumbnails), Static/ (the pictures of web addresses), MainMenu.mp4 and Intro.mp4.
set(LV_DEMO_MEDIA ${PROJECT_BINARY_DIR}/demo-media CACHE INTERNAL "the small demo media of the tests")
set(_lv_demo_stamp ${LV_DEMO_MEDIA}/.made)
file(GLOB _lv_demogen_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/demogen/*.h ${PROJECT_SOURCE_DIR}/tools/demogen/*.cpp)
add_custom_command(OUTPUT ${_lv_demo_stamp}
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-demo-content --small --jobs 4 --out ${LV_DEMO_MEDIA}
    --generator $<TARGET_FILE:lumivale-demogen>
  COMMAND ${CMAKE_COMMAND} -E touch ${_lv_demo_stamp}
  DEPENDS lumivale-demogen ${_lv_demogen_sources}
    ${PROJECT_SOURCE_DIR}/scripts/make-demo-content ${PROJECT_SOURCE_DIR}/scripts/image-cache-name.py
    ${PROJECT_SOURCE_DIR}/assets/StaticData/out.json ${PROJECT_SOURCE_DIR}/assets/settings/build.json
  COMMENT "Making the small demo media for the tests"
  VERBATIM)
add_custom_target(lv_demo_media ALL DEPENDS ${_lv_demo_stamp})
