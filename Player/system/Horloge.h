#pragma once
#include <QTimer>

// A timer of a room, created disabled under the name the rest of the program
// knows it by, with the precision of the old component (no coalescing).
inline QTimer* CreerHorloge(QObject* proprietaire, const char* nom, int intervalleMs) {
  auto* horloge = new QTimer(proprietaire);
  horloge->setObjectName(QString::fromLatin1(nom));
  horloge->setInterval(intervalleMs);
  horloge->setSingleShot(false);
  horloge->setTimerType(Qt::PreciseTimer);
  return horloge;
}

// The timer component's own default interval.
inline constexpr int kIntervalleHorlogeParDefautMs = 1000;
