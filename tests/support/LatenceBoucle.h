#pragma once
// How long the event loop of the calling thread is kept from its timers.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace amp::test {

// The longest the event loop may be kept from its timers. The sanitizers'
// builds run every instruction several times slower: the bound is for the
// waits a freeze is made of (seconds, behind a thread in the resolver or a
// server that never answers), not for the CPU time of a step.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr qint64 kLatenceBoucleMaxMs = 500;
#else
constexpr qint64 kLatenceBoucleMaxMs = 100;
#endif

// Nanoseconds the calling thread has spent runnable but waiting for a
// processor (the scheduler's statistics of the thread).
inline qint64 AttenteProcesseurNs() {
  QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> champs = stat.readAll().trimmed().split(' ');
  return champs.size() >= 2 ? champs.at(1).toLongLong() : 0;
}

// A 10-ms timer on the event loop: the longest gap between two of its ticks,
// less the time the thread waited for a processor meanwhile. On a loaded
// machine the scheduler, not the program, may hold the thread back; work or
// a blocking wait on the thread still counts.
class LatenceBoucle {
 public:
  LatenceBoucle() {
    horloge_.start();
    attente_ = AttenteProcesseurNs();
    QObject::connect(&tic_, &QTimer::timeout, &tic_, [this] { Mesurer(); });
    tic_.setTimerType(Qt::PreciseTimer);
    tic_.start(10);
  }
  qint64 PireMs() {
    Mesurer();
    return pire_;
  }

 private:
  void Mesurer() {
    const qint64 ecart = horloge_.nsecsElapsed();
    horloge_.restart();
    const qint64 attente = AttenteProcesseurNs();
    pire_ = std::max(pire_, (ecart - (attente - attente_)) / 1'000'000);
    attente_ = attente;
  }

  QTimer tic_;
  QElapsedTimer horloge_;
  qint64 attente_ = 0;
  qint64 pire_ = 0;
};

}  // namespace amp::test
