#pragma once
#include <QObject>
#include <QString>

#include "EtatMiseAJour.h"
#include "ThreadIndyMiseAJour.h"
#include "Threads.h"

class QTimer;

// The update check: the version file is asked for once the first directory
// attempt is over, then every 10 hours until a newer version is found; from
// then on the label NouvelleVersion blinks. Owns HorlogeMiseAJour, whose tag
// is the state (0 not yet armed, 1 checking, 2 announcing), and the worker
// reference ThreadMiseAJour. Announces the label's look and the find; the
// window draws them. Main thread only, apart from the worker's request.
class TMiseAJour : public QObject {
  Q_OBJECT
 public:
  // `adresseStation`: the station server's base address, without a final "/".
  explicit TMiseAJour(QString adresseStation, QObject* parent = nullptr);
  // Releases its worker, announcing nothing more.
  ~TMiseAJour() override;

  // Read time-out of the version request; tests shorten it.
  int DelaiLecture = kDelaiLectureVersionMs;

  // The state: the timer's tag.
  int Etat() const;
  const TEtatMiseAJour& EtatCourant() const { return etat_; }
  const QTimer& HorlogeMiseAJour() const { return *horlogeMiseAJour_; }
  // The download page, opened by a press on the label.
  QString LienTelechargement() const;
  // A version request is on its way.
  bool DemandeEnCours() const { return threadMiseAJour_ != nullptr && !threadMiseAJour_->isFinished(); }
  // The reference to the worker, for the release in the program's order.
  TReferenceThread ReferenceThread() { return {&threadMiseAJour_}; }

 public Q_SLOTS:
  // The end of a directory attempt, good or bad: the first one arms the check.
  void SurDemandeAnnuaireTerminee();
  // The timer's handler: a version request (tag 1) or one blink step (tag 2).
  void HorlogeMiseAJourTimer();

 Q_SIGNALS:
  // The label's text, sizing, alignment, visibility and hint changed.
  void EtiquetteChange(const TEtatMiseAJour& etat);
  // A newer version was found: the tray balloon, when the tray icon is shown.
  void NouvelleVersionTrouvee(const QString& titre, const QString& texte);

 private:
  void FinVerification(bool trouvee, const QString& texteVersion);
  void Appliquer();

  QString adresseStation_;
  QTimer* horlogeMiseAJour_;
  TEtatMiseAJour etat_ = EtatMiseAJourInitial();
  TThreadIndy* threadMiseAJour_ = nullptr;  // ThreadMiseAJour: at most one worker
};
