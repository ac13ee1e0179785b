# One static library per layer, made of every source file in its folder, so that adding a file
# needs no edit here. Layers without sources yet are interface libraries.
function(korva_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  # module/ folders hold what only the plug-in module itself compiles (its exported entry).
  list(FILTER sources EXCLUDE REGEX "/module/")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${KORVA_ROOT})
    target_link_libraries(${name} PUBLIC ${ARGN} Threads::Threads)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${KORVA_ROOT})
    target_link_libraries(${name} INTERFACE ${ARGN} Threads::Threads)
  endif()
endfunction()

# One GoogleTest program per test folder, made of every source file in it.
function(korva_test_folder name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  # Every test program runs in a data folder of its own (tests/support/PrivateDataHome.cpp).
  add_executable(${name} ${sources} ${KORVA_ROOT}/tests/support/PrivateDataHome.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE KORVA_SOURCE_DIR="${KORVA_ROOT}")
  if(TARGET Korva)
    target_compile_definitions(${name} PRIVATE KORVA_CLAP_PATH="$<TARGET_FILE:Korva>")
    add_dependencies(${name} Korva)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
