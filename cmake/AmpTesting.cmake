# amp_add_test(NAME <exe> LABEL <subsystem> [INTEGRATION] [TIMEOUT s] SOURCES ... LIBS ... [ENV VAR=value ...])
# Builds one GoogleTest executable and registers each of its tests with CTest,
# labelled with its subsystem folder (and "integration" when it starts servers).
# Every test process runs in a home folder of its own (see tests/support).
find_package(GTest REQUIRED)
include(GoogleTest)

function(amp_add_test)
  cmake_parse_arguments(T "INTEGRATION" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE amp_testmain GTest::gtest GTest::gmock ${T_LIBS})

  # The build refuses Qt Test's check macros in the program's sources and in the
  # headers beside them (see SansMacrosQtTest.cmake): they cannot fail a test here.
  file(GLOB entetes ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_SOURCE_DIR}/tests/support/*.h)
  set(fichiers "")
  foreach(source IN LISTS T_SOURCES entetes)
    if(NOT source MATCHES "^\\$<")
      get_filename_component(chemin "${source}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND fichiers "${chemin}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES fichiers)
  string(REPLACE ";" "|" liste "${fichiers}")
  set(temoin ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_sans_macros_qtest.stamp)
  add_custom_command(OUTPUT ${temoin}
    COMMAND ${CMAKE_COMMAND} -DFICHIERS=${liste} -DTEMOIN=${temoin} -P ${CMAKE_SOURCE_DIR}/cmake/SansMacrosQtTest.cmake
    DEPENDS ${fichiers} ${CMAKE_SOURCE_DIR}/cmake/SansMacrosQtTest.cmake
    COMMENT "Checking ${T_NAME} for Qt Test check macros"
    VERBATIM)
  target_sources(${T_NAME} PRIVATE ${temoin})
  set(labels ${T_LABEL})
  if(T_INTEGRATION)
    list(APPEND labels integration)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # LSAN_OPTIONS and TSAN_OPTIONS only matter in the sanitizer builds: leaks
  # of libraries outside our code, and races inside uninstrumented libraries,
  # are listed there.
  set(env "QT_QPA_PLATFORM=offscreen" "AMP_BUILD_DIR=${CMAKE_BINARY_DIR}" "AMP_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp"
      "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/tsan.supp" ${T_ENV})

  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${T_NAME}_TESTS)

  # The discovery script defines ${T_NAME}_TESTS when CTest reads it; this
  # script, read after it, gives those tests their labels and environment
  # (list values do not pass whole through the discovery's PROPERTIES).
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_proprietes.cmake)
  file(WRITE ${script}
    "if(DEFINED ${T_NAME}_TESTS AND NOT \"\${${T_NAME}_TESTS}\" STREQUAL \"\")\n"
    "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES\n"
    "    LABELS [==[${labels}]==]\n"
    "    TIMEOUT ${T_TIMEOUT}\n"
    "    ENVIRONMENT [==[${env}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
