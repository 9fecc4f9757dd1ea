#pragma once
#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QTimer;

// The tray tip of the start-up countdown: the program's name and version,
// the seconds left (with the plural) and how to cancel, on several lines.
QString AstuceDecompte(const QString& version, int secondes);
// The program's name and version, the tray tip outside the countdown.
QString AstuceProgramme(const QString& version);

// The countdown of the automatic connection after a start from the start-up
// entry: 60 seconds shown in the tray tip, then the directory is asked and
// the connection is due (Echeance). A part of the playback room.
//
// Owns HorlogeDemarrageAutomatique (1000 ms). From Echeance until Rearmer
// the countdown is busy: its ticks do nothing while the playback room waits
// for the directory and connects. It runs on after that, so that a failed
// connection is tried again 60 seconds later; DemarrageAutomatique(false)
// ends it (a connection that plays, a click on the tray icon).
//
// At night (a start at or after 23:00 or before 06:00) the count does not
// progress while the mouse pointer stays where it was at the start: nobody
// may be at the computer.
//
// Main thread only.
class TDecompteDemarrage : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool EnCours READ EnCours NOTIFY DecompteChange)
 public:
  // `positionSouris` tells where the mouse pointer is now; without it the
  // pointer counts as moved.
  explicit TDecompteDemarrage(std::function<QPoint()> positionSouris = {}, QObject* parent = nullptr);

  static constexpr int kSecondes = 60;

  bool EnCours() const;
  // Seconds left (the tag of its timer).
  int CompteARebours() const { return compteARebours_; }
  bool Occupe() const { return occupe_; }

 public Q_SLOTS:
  void DefinirVersion(const QString& version);
  // Fixed when the window is built: whether the program started at night,
  // and where the mouse pointer was then.
  void DefinirNuit(bool nuit, const QPoint& positionSourisDemarrage);
  // Starts (true) or cancels (false) the countdown; cancelling a countdown
  // that runs gives the tray tip back and asks the directory.
  void DemarrageAutomatique(bool lancer);
  // The connection that Echeance asked for is known: 60 seconds again.
  void Rearmer();
  void HorlogeDemarrageAutomatiqueTimer();

 Q_SIGNALS:
  // The countdown runs (it owns the tray tip meanwhile).
  void DecompteChange(bool enCours);
  void AstuceIconeChange(const QString& astuce);
  void AnimationIconeChange(bool animee);
  void AnnuaireDemande(bool force);
  // The count reached 0 and the directory was asked: the connection is due.
  void Echeance();

 private:
  std::function<QPoint()> positionSouris_;
  QTimer* horlogeDemarrageAutomatique_;
  QString version_;
  bool nuit_ = false;
  QPoint positionSourisDemarrage_;
  int compteARebours_ = kSecondes;
  bool occupe_ = false;
};
