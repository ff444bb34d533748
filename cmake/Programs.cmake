# The programs a user gets: every executable target named lumivale* (the app, the cloud
# stand-in, the content server, whichever folder declares it). Each is installed into bin/,
# the media folder (assets/) into share/lumivale, where an installed program looks for it
# (../share/lumivale from its own folder), so an installed tree can be moved as a whole. In
# the build tree each program finds the source tree's assets through a link beside it.
include(GNUInstallDirs)

function(lv_collect_programs dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE" AND t MATCHES "^lumivale")
      list(APPEND found ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    lv_collect_programs(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(lv_install_programs)
  lv_collect_programs(${PROJECT_SOURCE_DIR} programs)
  foreach(p ${programs})
    install(TARGETS ${p} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    get_target_property(outdir ${p} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT outdir)
      get_target_property(outdir ${p} BINARY_DIR)
    endif()
    if(NOT EXISTS ${outdir}/assets)
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets ${outdir}/assets SYMBOLIC)
    endif()
  endforeach()
  set(LV_PROGRAMS ${programs} PARENT_SCOPE)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lumivale
    PATTERN "*.py" EXCLUDE)
endfunction()
