# wc_fake_vendor_library(<target> LIBRARY <name> SOURCE <fake.cpp> [WITHOUT <entry point>...])
#
# Builds a fake vendor library from the kit in this folder: <fake.cpp> lists
# the vendor's entry points (fake_vendor.h) over the vendor's contract
# header, and the kit adds the control API the tests drive it by
# (../fake_vendor_control.h). The result is lib<name>.so, the name the
# client maps "<name>.dll" to, in a folder of its own
# (fakes/<target>/lib<name>.so), so a complete fake and its variants can
# share the vendor's name. WITHOUT builds the variant that lacks entry
# points: the symbols are kept out of the library's exports, so binding
# stops at such a name.
#
# A test copies the fake into the program folder under its file name, where
# the driver loads it, and opens the same file for the control API:
#
#     wc_fake_vendor_library(FakeAcme LIBRARY Acme SOURCE fakelib/fake_acme.cpp)
#     wc_fake_vendor_library(FakeAcmeNoRead LIBRARY Acme SOURCE fakelib/fake_acme.cpp WITHOUT ACME_Read)
#     add_dependencies(devices_tests FakeAcme FakeAcmeNoRead)
#     target_compile_definitions(devices_tests PRIVATE FAKE_ACME="$<TARGET_FILE:FakeAcme>")
#
#     test::FakeVendorLibrary acme(FAKE_ACME);   // in the test
#     acme.SetResult("ACME_Open", -3);
#     acme.EmitLabel(u"4006381333931", 13);      // from the fake's own thread
#     EXPECT_EQ(acme.Calls(), ...);
set(WC_FAKE_VENDOR_KIT_DIR ${CMAKE_CURRENT_LIST_DIR})

include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fno-gnu-unique WC_FAKE_HAS_NO_GNU_UNIQUE)

function(wc_fake_vendor_library target)
  cmake_parse_arguments(ARG "" "LIBRARY;SOURCE" "WITHOUT" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCE} ${WC_FAKE_VENDOR_KIT_DIR}/fake_vendor_kit.cpp)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${WC_FAKE_VENDOR_KIT_DIR})
  target_compile_features(${target} PRIVATE cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # Without unique symbols the fake really unloads when the driver releases
  # it, so each load starts from a fresh state.
  if(WC_FAKE_HAS_NO_GNU_UNIQUE)
    target_compile_options(${target} PRIVATE -fno-gnu-unique)
  endif()
  find_package(Threads REQUIRED)
  target_link_libraries(${target} PRIVATE Threads::Threads)
  set_target_properties(${target} PROPERTIES PREFIX "lib" OUTPUT_NAME ${ARG_LIBRARY}
                        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fakes/${target})
  if(ARG_WITHOUT)
    set(script ${CMAKE_CURRENT_BINARY_DIR}/fakes/${target}.map)
    list(JOIN ARG_WITHOUT "; " hidden)
    file(WRITE ${script} "{ global: *; local: ${hidden}; };\n")
    target_link_options(${target} PRIVATE "LINKER:--version-script=${script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  endif()
endfunction()
