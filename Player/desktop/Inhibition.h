#pragma once
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

// Keeps the machine from going to sleep of idleness while sound plays: a
// "block" inhibitor of logind (org.freedesktop.login1.Manager.Inhibit,
// what "idle") is held while playback plays, live or a podcast, and let go
// at once on pause, stop and quit. The inhibitor lasts as long as the file
// descriptor logind hands over is open: holding it is holding the
// inhibitor, closing it releases it.
//
// Only idleness is held back: the listener may still suspend the machine
// by hand, or by closing the lid, while the radio plays.
//
// Without a system bus or logind, nothing is held, quietly. Main thread only.
class TInhibition : public QObject {
  Q_OBJECT
 public:
  static constexpr char kService[] = "org.freedesktop.login1";
  static constexpr char kChemin[] = "/org/freedesktop/login1";
  static constexpr char kInterface[] = "org.freedesktop.login1.Manager";

  // `bus`: the system bus (tests give a bus of their own).
  explicit TInhibition(QDBusConnection bus, QObject* parent = nullptr);
  ~TInhibition() override;

  // The inhibitor is held now.
  bool Tenue() const { return descripteur_.isValid(); }
  // logind was asked and has not answered yet.
  bool DemandeEnCours() const { return attente_ != nullptr; }

 public Q_SLOTS:
  // Sound plays (true), or is paused or stopped (false).
  void DefinirLecture(bool joue);
  // The program quits: the inhibitor goes, and none is asked any more.
  void Quitter();

 Q_SIGNALS:
  void TenueChange(bool tenue);

 private:
  void Demander();
  void SurReponse(QDBusPendingCallWatcher* attente);
  void Liberer();

  QDBusConnection bus_;
  bool voulue_ = false;
  bool quitte_ = false;
  QDBusPendingCallWatcher* attente_ = nullptr;  // the request under way
  QDBusUnixFileDescriptor descripteur_;         // the inhibitor held
};
