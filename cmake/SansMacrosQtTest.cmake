# cmake -DFICHIERS=a|b|... -DTEMOIN=<stamp> -P SansMacrosQtTest.cmake
# Fails the build of a test program whose sources use Qt Test's check macros.
# The tests are GoogleTest programs: outside QTest::qExec, such a macro that
# fails only records it in Qt Test's own state and the test passes anyway. Use
# GoogleTest's assertions and the waits of tests/support/AttenteEssai.h.
string(REPLACE "|" ";" fichiers "${FICHIERS}")
set(motif "(^|[^A-Za-z0-9_])Q(TRY_[A-Z_]+|VERIFY[A-Z0-9_]*|COMPARE[A-Z_]*|FAIL|SKIP|EXPECT_FAIL|TEST)[ \t]*\\(")
set(fautes "")
foreach(fichier IN LISTS fichiers)
  if(NOT EXISTS "${fichier}")
    continue()
  endif()
  file(STRINGS "${fichier}" lignes REGEX "${motif}")
  foreach(ligne IN LISTS lignes)
    string(STRIP "${ligne}" ligne)
    string(APPEND fautes "\n  ${fichier}: ${ligne}")
  endforeach()
endforeach()
if(NOT fautes STREQUAL "")
  message(FATAL_ERROR "Qt Test check macros do not fail a GoogleTest test; use EXPECT_/ASSERT_ "
                      "and AMP_ATTENDRE_VRAI / AMP_ATTENDRE_EGAL (tests/support/AttenteEssai.h):${fautes}")
endif()
file(TOUCH "${TEMOIN}")
