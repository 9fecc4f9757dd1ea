#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

#include "LectureAnnuaire.h"
#include "PodcastData.h"

class ISonPodcast;
class QItemSelectionModel;
class QTimer;
class TModelePodcasts;

// The podcasts room: the list of the last directory document (its rows and
// their selection, which the window's list view shows), the current podcast
// (PodcastChoisi), the seek bar's state and the duration texts, and seeking.
// Owns HorlogePodcast (200 ms, follows playback; its tag counts down the
// "Chargement..." notice, which also stays while a jump decodes) and
// HorlogeTextePodcast (150 ms, scrolls the focused row's long lines). It
// announces what the page shows through its signals and never reads a
// control. The focused row scrolls only while the window is shown, and goes
// on from where it stood. Jumps and openings run off the main thread in the
// sound unit. Main thread only.
class TLecteurPodcasts : public QObject {
  Q_OBJECT
 public:
  // `adresseSite`: the station web site's home address (podcasts are
  // opened at that address, "/" and their UrlAudio).
  TLecteurPodcasts(ISonPodcast& son, const QString& adresseSite, QObject* parent = nullptr);
  ~TLecteurPodcasts() override;

  const TPodcasts& Podcasts() const { return podcasts_; }
  const QDateTime& DatePodcasts() const { return datePodcasts_; }
  TModelePodcasts* Modele() const { return modele_; }
  QItemSelectionModel* Selection() const { return selection_; }
  // The current podcast (its scroll fields stay 0), or none.
  const TPodcastData* PodcastChoisi() const { return podcastChoisi_ ? &*podcastChoisi_ : nullptr; }

  // The seek bar as the page shows it.
  int MaximumBarre() const { return maximumBarre_; }
  int PositionBarre() const { return positionBarre_; }
  bool BarreActive() const { return barreActive_; }
  bool ChargementVisible() const { return chargementVisible_; }
  int TagHorlogePodcast() const { return tagHorlogePodcast_; }
  QString TextePosition() const { return textePosition_; }
  QString TexteFin() const { return texteFin_; }

 public Q_SLOTS:
  // The "podcasts" entry of a directory document (also an empty one).
  void RemplirListePodcasts(const TPodcasts& podcasts, const QDateTime& date);
  void ChoisirPodcast(const TPodcastData& D);
  void OublierPodcast();
  void ReinitialiserBarrePodcast();
  void HorlogePodcastTimer();
  void HorlogeTextePodcastTimer();
  // The window is shown (true), or hidden or minimised (false).
  void DefinirFenetreMontree(bool montree);
  // The listener moved the thumb to `position` (seconds).
  void Podcast_BarreChange(int position);
  // The podcast command: opens the current podcast on the sound unit.
  void JouerPodcastChoisi();
  // The Stop command ran (a podcast loading gets one tick at once).
  void SurArret();
  // The sound unit opened a podcast of that length (seconds), placed it, closed it.
  void SurPodcastOuvert(int maximumSecondes);
  void SurPodcastPosition(int secondes);
  void SurPodcastFerme();
  // The jump under way decodes forward up to its position (the stream could
  // not jump): the notice shows. The jump ended: the thumb follows the channel.
  void SurPodcastDecodage();
  void SurPodcastSautTermine();

 Q_SIGNALS:
  // A podcast is current (true) or none is.
  void PodcastChoisiChange(bool choisi);
  // A podcast reached its end (or its channel stopped): the live radio resumes.
  void DirectDemande();
  // Run the Stop command (the podcast that plays stops).
  void ArretDemande();
  // The list has podcasts (the list shown, "Podcasts disponibles :") or none
  // (the list hidden, "Aucun podcast disponible actuellement", "Actualiser").
  void ListeDisponibleChange(bool disponible);
  // The page's podcast controls.
  void InfoPodcastChange(const QString& nom, bool reactive);
  void BarreChange(int maximum, int position, bool active);
  void TextePositionChange(const QString& texte);
  void TexteFinChange(const QString& texte);
  void ChargementChange(bool visible);
  // The selected row must be fully visible (centred when it is not).
  void LigneAMontrer(int ligne);
  // The list may take the focus.
  void FocusListeDemande();

 private:
  void SurSelectionChange();  // Podcast_ListeItemSelectionChanged
  void ChoisirLigne(int ligne);
  void PoserBarre(int maximum, int position, bool active);
  void PoserPosition(int position);
  void PoserTextes(const QString& position, const QString& fin);
  void PoserChargement(bool visible);
  int PositionCanal() const;       // Round(t + 0.5), ties to even
  void SuivreCanal();              // the timer's step that follows the channel
  void DefilerTexte(bool defile);  // HorlogeTextePodcast runs while a row scrolls and is drawn

  ISonPodcast& son_;
  QString adresseSite_;
  QTimer* horlogePodcast_;
  QTimer* horlogeTextePodcast_;
  TModelePodcasts* modele_;
  QItemSelectionModel* selection_;
  TPodcasts podcasts_;
  QDateTime datePodcasts_;
  std::optional<TPodcastData> podcastChoisi_;
  bool remplissage_ = false;  // the rows are being updated: selection news wait
  bool miseAJour_ = false;    // the room itself moves the thumb: the change does not seek
  int tagHorlogePodcast_ = 0;
  int maximumBarre_ = 1000;
  int positionBarre_ = 500;
  bool barreActive_ = true;
  bool chargementVisible_ = false;
  bool montree_ = true;       // the window draws the list
  bool texteDefile_ = false;  // a row is focused: HorlogeTextePodcast has work
  QString textePosition_ = QStringLiteral("00:00:00");
  QString texteFin_ = QStringLiteral("00:00:00");
};
