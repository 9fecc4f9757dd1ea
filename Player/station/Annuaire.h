#pragma once
#include "DocumentAnnuaire.h"
#include "Horloge.h"
#include "LectureAnnuaire.h"
#include "Threads.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class TPreferences;

// The directory worker: one GET of the directory script, the answer read on
// its thread (LireReponseAnnuaire), then the directory's steps on the main
// thread (AppliquerAnnuaire, EchecAnnuaire, FinAnnuaire).
using TThreadIndyIP = TThreadLecture<TReponseAnnuaire>;

// The station directory room: where to listen. Requests the directory script
// on a worker, retries a failed request every 30 seconds and refreshes a good
// one every 10 hours (HorlogeListeIP, its own timer), keeps the stream
// addresses, hands the document to its TDocumentAnnuaire and keeps the
// backup address list in the preferences. While the machine is offline a
// tick of the timer asks nothing: the request waits for the network, and
// runs at its return, as does a retry still counting down. Main thread
// only, apart from the worker's request and reading.
class TAnnuaire : public QObject {
  Q_OBJECT
 public:
  // `administrateur`: the user may write the backup list (EstAdministrateur
  // in the program); `horloge`: the clock of the backup list's date.
  TAnnuaire(TPreferences& preferences, bool administrateur, const IHorloge& horloge = HorlogeSysteme(),
            QObject* parent = nullptr);
  // Releases its worker, announcing nothing more.
  ~TAnnuaire() override;

  // Values; the program keeps the defaults, tests shorten them.
  QString AdresseAnnuaire;  // default: station + "/~antenne/ips.php"
  int DelaiLecture = 5000;
  int IntervalleRelance = 30000;
  int IntervalleRafraichissement = 36000000;
  TLimitesDocument LimitesDocument;

  const QStringList& ListeAdresses() const { return listeAdresses_; }
  const QStringList& ListeAdressesSecours() const { return listeAdressesSecours_; }
  qint32 DateSecours() const { return dateSecours_; }
  bool AnnuaireRecu() const { return annuaireRecu_; }
  TDocumentAnnuaire& Document() { return document_; }
  const QTimer& HorlogeListeIP() const { return horlogeListeIP_; }
  // A directory request has been made in this run (the timer's "tag 1").
  bool DemandeLancee() const { return demandeLancee_; }
  bool EnLigne() const { return enLigne_; }
  // A request of the timer waits for the network to come back.
  bool DemandeDifferee() const { return demandeDifferee_; }
  // A worker exists that has not made its last step yet.
  bool DemandeEnCours() const;
  // The reference to the directory's worker, for the release in the
  // program's order when the application is about to quit.
  TReferenceThread ReferenceThread() { return {&threadAnnuaire_}; }

 public Q_SLOTS:
  // The backup list from the settings file (start-up).
  void ChargerSecours();
  void DemanderAnnuaire(bool force);
  // The worker's steps, on the main thread; the answer already read.
  void AppliquerAnnuaire(const TReponseAnnuaire& reponse);
  void EchecAnnuaire(int etat);
  void FinAnnuaire(TThreadIndy& thread);
  // The network can reach the station (true) or the machine is offline.
  void DefinirEnLigne(bool enLigne);

 Q_SIGNALS:
  // Whether the "Actualiser" picture takes clicks.
  void RetenterReactiveChange(bool reactive);
  // The end of every directory attempt, good or bad.
  void DemandeTerminee();
  // After an answer or the backup list load.
  void AdressesChange(const QStringList& adresses, const QStringList& secours);

 private:
  TThreadIndy* threadAnnuaire_ = nullptr;  // ThreadAnnuaire: at most one worker
  // What HorlogeListeIP does when it fires.
  enum class THorloge { Relance, Rafraichissement };

  TPreferences& preferences_;
  const bool administrateur_;
  const IHorloge& horloge_;
  TDocumentAnnuaire document_;
  QTimer horlogeListeIP_;
  THorloge modeHorloge_ = THorloge::Relance;
  bool demandeLancee_ = false;
  bool annuaireRecu_ = false;
  bool enLigne_ = true;
  bool demandeDifferee_ = false;
  QStringList listeAdresses_;
  QStringList listeAdressesSecours_;
  qint32 dateSecours_ = 0;  // seconds since 1970 on the local clock

  void HorlogeListeIPTimer();
  void Armer(THorloge mode);
  void SauverSecours();
  // Seconds since 1970 on the local clock.
  qint64 MaintenantLocal() const;
};
