#pragma once
#include <QFont>
#include <QNetworkInformation>
#include <QObject>
#include <QString>

#include "LectureAnnuaire.h"
#include "UniteSon.h"

class TAnnuaire;
class TBureau;
class TConnectes;
class TDedicaces;
class TLecteurPodcasts;
class TLecture;
class TMiseAJour;
class TMpris;
class TInhibition;
class TNotifications;
class TReveil;
enum class TModeLecture;
class TNewsletter;
class TPreferences;
class TTitreArtiste;

// The fonts the display rooms measure their texts with: those of the
// window's labels that draw them (the title lines, the listener count).
struct TPolicesAffichage {
  QFont Titre;
  QFont Connectes;
};

// The application without its window: it creates every room, wires room to
// room in one function (Relier), starts them, and releases their workers in
// the program's order when the application is about to quit. The window
// receives the rooms from it and wires only itself to them. No widgets.
// Main thread only.
class TApplicationAmpliphonie : public QObject {
  Q_OBJECT
 public:
  TApplicationAmpliphonie(TPreferences& preferences, const TPolicesAffichage& polices, QObject* parent = nullptr);
  ~TApplicationAmpliphonie() override;

  // The program file's version, four numbers (empty without a version block).
  static QString VersionProgramme();

  TUniteSon& Son() const { return *son_; }
  TAnnuaire& Annuaire() const { return *annuaire_; }
  TLecture& Lecture() const { return *lecture_; }
  TTitreArtiste& TitreArtiste() const { return *titreArtiste_; }
  TLecteurPodcasts& LecteurPodcasts() const { return *lecteurPodcasts_; }
  TConnectes& Connectes() const { return *connectes_; }
  TMiseAJour& MiseAJour() const { return *miseAJour_; }
  TDedicaces& Dedicaces() const { return *dedicaces_; }
  TNewsletter& Newsletter() const { return *newsletter_; }
  // The tray icon's states, the start-up tips and the start-up entry.
  TBureau& Bureau() const { return *bureau_; }
  // The desktop's buses: the media-player interface.
  TMpris& Mpris() const { return *mpris_; }
  // No sleep of idleness while sound plays.
  TInhibition& Inhibition() const { return *inhibition_; }
  // A notification for each new title while the window is hidden.
  TNotifications& Notifications() const { return *notifications_; }
  // The wake-up of the machine and the network's return.
  TReveil& Reveil() const { return *reveil_; }

 public Q_SLOTS:
  // The rooms start, the settings read: listening at once after the
  // countdown of a start from the start-up entry (`ecouteAutoDemarrage`), or
  // the directory asked now.
  void Demarrer(bool ecouteAutoDemarrage);
  // The application is about to quit: the rooms' timers stop, then the
  // workers go, in the program's order, while the event loop can still
  // serve their hand-backs, until no timer runs and no worker is left.
  void Quitter();
  // A connection asked by playback, with the listener's own address as the
  // preferences hold it (they follow the listener's edits of the file).
  void Connecter(bool ordreFixe);
  // The podcast player asks for the live stream back.
  void JouerDirect();

 private Q_SLOTS:
  // The sound unit's record of the title, for the title display.
  void SurTitreChange(const TMusiqueEnCours& musique);
  // The directory's podcasts: the listener count wants their date.
  void SurPodcastsChange(const TPodcasts& podcasts, const QDateTime& date);
  // The desktop's buses: playback's mode and the title on air.
  void SurModeLectureBus(TModeLecture mode);
  void SurTitreBus(const TMusiqueEnCours& musique);
  // The network's reachability as Qt sees it, for the wake-up room.
  void SurAccessibiliteChange(QNetworkInformation::Reachability accessibilite);

 private:
  void Relier();
  void ArreterHorloges();
  bool TravailleurRestant();
  // The rooms of the desktop's buses, wired in a block of their own.
  void CreerPiecesBus();
  void RelierBus();

  TPreferences& preferences_;
  bool quitte_ = false;
  TUniteSon* son_;
  TAnnuaire* annuaire_;
  TLecture* lecture_;
  TTitreArtiste* titreArtiste_;
  TLecteurPodcasts* lecteurPodcasts_;
  TConnectes* connectes_;
  TMiseAJour* miseAJour_;
  TDedicaces* dedicaces_;
  TNewsletter* newsletter_;
  TBureau* bureau_;
  TMpris* mpris_ = nullptr;
  TInhibition* inhibition_ = nullptr;
  TNotifications* notifications_ = nullptr;
  TReveil* reveil_ = nullptr;
};
