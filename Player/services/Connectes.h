#pragma once
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QObject>
#include <QString>

#include "Defilement.h"
#include "Horloge.h"
#include "LectureAnnuaire.h"
#include "Threads.h"

class ISonConnectes;
class QTimer;

// The listener-count worker: one GET of the presence script, the answer
// trimmed and read as a station directory document on its thread
// (LireDocument, podcast list included), then the room's steps on the main
// thread: the document (AppliquerReponse), or the failure step; last, in
// every case, the end step that lets the room's timer run again.
using TThreadIndyCheckConnectes = TThreadLecture<TDocumentLu>;

// The listener count and the hosts' message that takes its place: what the
// label NombreConnectes shows. Owns HorlogeCheckConnectes (the presence
// request, whose enabled state says no request is in flight) with its
// worker ThreadConnectes, and HorlogeMessageDefilant (the scrolling
// message). The answer is read on the worker and handed to the directory
// document's room (DocumentRecu), whose lines come back here (intervals,
// count, message). It reads the sound unit through ISonConnectes and
// measures the message with the label's font given at creation. The message
// scrolls only while it is drawn (the window shown, no link under the mouse)
// and goes on from where it stood. Main thread, apart from the worker's
// request and reading.
class TConnectes : public QObject {
  Q_OBJECT
 public:
  // `horloge`: the clock the podcast list's age is measured on.
  TConnectes(ISonConnectes& son, const QFont& police, const IHorloge& horloge = HorlogeSysteme(),
             QObject* parent = nullptr);
  // Releases its worker, announcing nothing more.
  ~TConnectes() override;

  // Values; the program keeps the defaults, tests set them.
  QString AdresseBase;  // the station server; default: the build's station
  QString Version;      // the program's four-part version
  int DelaiLecture = 5000;
  TLimitesDocument Limites;

  const QString& Nombre() const { return nombre_; }
  const TMessageDefilant& MessageEnCours() const { return messageEnCours_; }
  const QDateTime& DatePodcasts() const { return datePodcasts_; }
  // The address of the next request: the short form while the podcast list
  // is younger than 10 hours.
  QString AdresseRequete() const;
  // A worker exists that has not made its last step yet.
  bool DemandeEnCours() const { return threadConnectes_ && threadConnectes_->Etat < 2; }
  // The reference to the worker, for the release in the program's order.
  TReferenceThread ReferenceThread() { return {&threadConnectes_}; }

 public Q_SLOTS:
  // The end of the window's construction: the presence request runs.
  void Demarrer();
  void HorlogeCheckConnectesTimer();
  void ChangerIntervalle(int millisecondes);
  // ReinitialiserConnectes: the idle listener-count state, no message.
  void Reinitialiser();
  void AfficherNombre(const QString& texte);
  // A "msg" value as received.
  void AfficherMessage(const QString& valeur);
  void HorlogeMessageDefilantTimer();
  // The mouse enters (true) or leaves the label: a message with a link
  // stops scrolling and turns pure yellow meanwhile.
  void SurvolMessage(bool entree);
  // The window is shown (true), or hidden or minimised (false).
  void DefinirFenetreMontree(bool montree);
  // The network can reach the station (true) or the machine is offline:
  // offline, the timer runs on and asks nothing.
  void DefinirEnLigne(bool enLigne);
  // The sound unit's connection ended: the count is asked a second later,
  // and shown empty meanwhile unless the reconnection was a silent one.
  void SurConnexionTerminee(bool reussie, bool silencieuse);
  // When the last podcast list came (the directory document's DatePodcasts).
  void DefinirDatePodcasts(const QDateTime& date);
  // The worker's steps, on the main thread; the answer already read.
  void AppliquerReponse(const TDocumentLu& document);
  void EchecConnectes();
  void FinConnectes(TThreadIndy& thread);

 Q_SIGNALS:
  // The label back to its listener-count state: empty, left 225, width 130,
  // yellow, centred, default cursor, tag -1, no hint.
  void ConnectesReinitialises();
  // The label's text in the listener-count state (or emptied by a failure).
  void NombreChange(const QString& texte);
  // The label in the message state (geometry, caption, colour, hint, cursor, tag).
  void MessageChange(const TAffichageMessage& affichage);
  // A scroll step of the message.
  void LegendeMessageChange(const QString& legende);
  // The label's font colour while hovered and after.
  void CouleurMessageChange(const QColor& couleur);
  // An answer of the presence script, for the directory document's room.
  // Its receivers run before the worker goes on; an exception they throw
  // counts as a failed request.
  void DocumentRecu(const TDocumentLu& document);

 private:
  ISonConnectes& son_;
  QFont police_;
  const IHorloge& horloge_;
  QTimer* horlogeCheckConnectes_;
  QTimer* horlogeMessageDefilant_;
  TThreadIndy* threadConnectes_ = nullptr;  // ThreadConnectes: at most one worker
  QString nombre_;
  TMessageDefilant messageEnCours_;
  bool messageDefile_ = false;  // the message is left-aligned (too wide to stand still)
  bool survol_ = false;         // the mouse rests on a message with a link
  bool montree_ = true;         // the window draws the label
  bool enLigne_ = true;
  QDateTime datePodcasts_;

  void SuivreDefilement();  // HorlogeMessageDefilant runs exactly while the message scrolls and is drawn
};
