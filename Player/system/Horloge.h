#pragma once
#include <QDateTime>
#include <QDeadlineTimer>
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

// The wall clock a room reads, given to it at construction: the program
// gives HorlogeSysteme(), a room's tests a clock they set.
class IHorloge {
 public:
  virtual ~IHorloge() = default;
  // The local date and time.
  virtual QDateTime Maintenant() const = 0;
  // The system's tick count, milliseconds.
  virtual qint64 TicksMs() const { return QDeadlineTimer::current().deadline(); }
};

class THorlogeSysteme : public IHorloge {
 public:
  QDateTime Maintenant() const override { return QDateTime::currentDateTime(); }
};

// The system's clock; it holds no state.
inline const IHorloge& HorlogeSysteme() {
  static const THorlogeSysteme horloge;
  return horloge;
}
