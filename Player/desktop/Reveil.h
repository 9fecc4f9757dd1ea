#pragma once
#include <QDBusConnection>
#include <QObject>

// Tells when a stream that was playing must reconnect at once rather than
// wait for the silence watchdog: when the machine wakes up (logind's
// PrepareForSleep(false) on the system bus) and when the network comes back
// after it was lost (a wake-up while offline waits for the network). It
// also says when the network is lost. It knows nothing of playback: the application object
// decides what reconnects.
//
// Without a system bus or logind, only the network's news count. Main
// thread only.
class TReveil : public QObject {
  Q_OBJECT
 public:
  // `bus`: the system bus (tests give a bus of their own).
  explicit TReveil(QDBusConnection bus, QObject* parent = nullptr);

  bool EnLigne() const { return enLigne_; }

 public Q_SLOTS:
  // logind's announcement: the machine goes to sleep (true) or woke up (false).
  void SurPreparationVeille(bool avant);
  // The network can reach beyond this machine (true) or not.
  void DefinirEnLigne(bool enLigne);

 Q_SIGNALS:
  // The machine woke up (online or not).
  void Reveille();
  // The machine woke up online, or the network came back.
  void ReconnexionDemandee();
  void EnLigneChange(bool enLigne);

 private:
  QDBusConnection bus_;
  bool enLigne_ = true;
};
