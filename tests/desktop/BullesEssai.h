#pragma once
#include <QApplication>
#include <QTest>

#include "ALHintBalloon.h"

namespace amp::test {

// Lets every balloon still shown go, and waits until they are gone. False
// when one stays.
inline bool LibererLesBulles() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<TALHintBalloon*>(w)) b->Liberer();
  return QTest::qWaitFor([] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TALHintBalloon*>(w)) return false;
    return true;
  });
}

}  // namespace amp::test
