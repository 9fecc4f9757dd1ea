# amp_add_test(NAME <exe> LABEL <subsystem> [INTEGRATION] SOURCES ... LIBS ...)
# Builds one GoogleTest executable and registers each of its tests with CTest,
# labelled with its subsystem folder (and "integration" when it starts servers).
# Every test process runs in a home folder of its own (see tests/support).
find_package(GTest REQUIRED)
include(GoogleTest)

function(amp_add_test)
  cmake_parse_arguments(T "INTEGRATION" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE amp_testmain GTest::gtest GTest::gmock ${T_LIBS})
  set(labels ${T_LABEL})
  if(T_INTEGRATION)
    list(APPEND labels integration)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS "${labels}"
      TIMEOUT ${T_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;AMP_BUILD_DIR=${CMAKE_BINARY_DIR};AMP_SOURCE_DIR=${CMAKE_SOURCE_DIR};${T_ENV}")
endfunction()
