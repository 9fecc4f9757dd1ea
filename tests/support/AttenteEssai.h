#pragma once

// Bounded waits for the tests, reported to GoogleTest.
//
// The tests are GoogleTest programs: Qt Test's own check macros, outside
// QTest::qExec, record a failure in Qt Test's state only and leave the test
// green. These waits turn the event loop (QTest::qWaitFor) until the condition
// holds, and fail the test (fatally, as ASSERT_ does) with the condition's text
// and, for a comparison, both values, when the time runs out.
// Main thread only: they run the event loop of the thread that calls them.

#include <QDebug>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace amp::test {

// Equality as Qt Test compares: floating values with qFuzzyCompare.
template <typename A, typename B>
bool EgauxEssai(const A& obtenu, const B& attendu) {
  if constexpr (std::is_floating_point_v<A> && std::is_floating_point_v<B>)
    return obtenu == attendu || qFuzzyCompare(obtenu, attendu);
  else
    return obtenu == attendu;
}

// A value as QDebug writes it, for the failure message.
template <typename T>
std::string TexteEssai(const T& valeur) {
  QString texte;
  QDebug(&texte).nospace() << valeur;
  return texte.toStdString();
}

}  // namespace amp::test

// Waits at most delaiMs for the condition to hold; fails the test otherwise.
#define AMP_ATTENDRE_VRAI(condition, delaiMs)                                                     \
  ASSERT_TRUE(QTest::qWaitFor([&]() -> bool { return static_cast<bool>(condition); }, (delaiMs))) \
      << "still false after " << (delaiMs) << " ms: " #condition

// Waits at most delaiMs for obtenu to equal attendu; fails the test otherwise, with both values.
#define AMP_ATTENDRE_EGAL(obtenu, attendu, delaiMs)                                                          \
  do {                                                                                                       \
    if (!QTest::qWaitFor([&]() -> bool { return ::amp::test::EgauxEssai((obtenu), (attendu)); }, (delaiMs))) \
      FAIL() << "still different after " << (delaiMs)                                                        \
             << " ms: " #obtenu " == " #attendu "\n  obtained: " << ::amp::test::TexteEssai(obtenu)          \
             << "\n  expected: " << ::amp::test::TexteEssai(attendu);                                        \
  } while (false)
