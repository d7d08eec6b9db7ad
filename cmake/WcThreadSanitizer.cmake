# wc_model_glib_locks(<directory>)
# In a ThreadSanitizer build, every C++ program below <directory> carries our
# definitions of GLib's mutex and condition calls (tests/support/
# tsan_glib_locks.cpp), exported so that the libraries the program loads
# call them in place of GLib's.
function(wc_model_glib_locks directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(type STREQUAL "EXECUTABLE" AND sources)
      target_link_libraries(${target} PRIVATE wc_glib_lock_model)
      target_link_options(${target} PRIVATE
        -Wl,--export-dynamic-symbol=g_mutex_lock -Wl,--export-dynamic-symbol=g_mutex_trylock
        -Wl,--export-dynamic-symbol=g_mutex_unlock -Wl,--export-dynamic-symbol=g_cond_wait
        -Wl,--export-dynamic-symbol=g_cond_wait_until)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    wc_model_glib_locks(${subdirectory})
  endforeach()
endfunction()
