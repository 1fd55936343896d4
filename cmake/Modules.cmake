# A module is a folder of sources built as one static library; the shared library of the whole
# native part and the test programs link these.
function(add_module_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  add_library(${name} STATIC ${sources})
  target_compile_options(${name} PRIVATE ${PROJECT_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# One GoogleTest program per test folder: tests/engine/core -> test_engine_core.
# GL marks programs that open a GL context: they carry the ctest label "gl" (see scripts/test).
function(add_module_test dir)
  cmake_parse_arguments(ARG "GL" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${dir}")
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${PROJECT_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Every program links the engine: each test's autoreleased objects are drained after it.
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/PoolDrainedAfterEachTest.cpp)
  set(labels module)
  if(ARG_GL)
    set(labels gl)
    # The leak check names the GL driver's libraries only while they stay loaded.
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/GlDriverStaysLoaded.cpp)
    target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${labels}
    ENVIRONMENT "ENGINE_RES_DIR=${PROJECT_SOURCE_DIR};ENGINE_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
endfunction()
