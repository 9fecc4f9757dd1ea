#pragma once
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <optional>

#include "Horloge.h"
#include "MiseEnPageTitre.h"

class ISonTitre;
class QTimer;

// What is on air, laid out: the room of the two now-playing lines (labels
// Titre and Artiste), their hints, the tray tip and the copy menu. Owns
// HorlogeAfficheTitreArtiste (one layout tick every 500 ms) and
// HorlogeTitreArtisteDefilant (one scroll step every 150 ms). It reads the
// sound unit through ISonTitre, keeps MusiqueEnCours as the unit announced
// it (SurTitreChange), measures with the window's font given at creation
// (its face and style), and announces what the window draws. While nothing
// draws the lines (the window hidden or minimised) the scroll steps and the
// colour pulse wait, the lines keeping their place; the layout tick goes on
// for the tray tip. While a reconnection is silent, the lines, the tip and
// the copy menu hold what they show. Main thread.
class TTitreArtiste : public QObject {
  Q_OBJECT
 public:
  // baseInfoBulle: the tray tip without a title ("Ampliphonie le Player 1.2.0.7");
  // horloge: its tick count sets the colour of a podcast's pause.
  TTitreArtiste(ISonTitre& son, const QFont& police, const QString& baseInfoBulle,
                const IHorloge& horloge = HorlogeSysteme(), QObject* parent = nullptr);

  // Values; the program keeps the defaults, tests set them.
  TGeometrieBande Bande;

  // MusiqueEnCours as this room holds it (the podcast state put in Artiste).
  const QString& Titre() const { return titre_; }
  const QString& Artiste() const { return artiste_; }
  // The last layout (or the idle state), and the captions shown now.
  const TMiseEnPageTitre& Page() const { return page_; }
  const QString& LegendeTitre() const { return legendeTitre_; }
  const QString& LegendeArtiste() const { return legendeArtiste_; }
  const TTitreArtisteDefilant& DefilementTitre() const { return page_.Titre.Defilement; }
  const TTitreArtisteDefilant& DefilementArtiste() const { return page_.Artiste.Defilement; }
  const QColor& Couleur() const { return couleur_; }
  // The tray tip the display wants ("&&&" for one "&"), and whether the
  // start-up countdown owns the tray tip meanwhile.
  const QString& InfoBulle() const { return infoBulle_; }
  bool DecompteEnCours() const { return decompteEnCours_; }
  // CopierClick: the clipboard text (artist " - " title, "&" single); none
  // when both captions are empty.
  std::optional<QString> TexteACopier() const;

 public Q_SLOTS:
  // The end of the window's construction: the layout tick runs.
  void Demarrer();
  // One run of HorlogeAfficheTitreArtisteTimer (also called at once by the
  // play, stop and podcast actions, and when a new title is announced).
  void AfficherTitreArtiste();
  // The stream's metadata changed: laid out at once.
  void SurTitreChange(const QString& titre, const QString& artiste);
  // The start-up countdown runs and owns the tray tip (true), or no longer.
  void DefinirDecompteEnCours(bool enCours);
  // One step of both scrolling lines.
  void HorlogeTitreArtisteDefilantTimer();
  // The window is shown (true), or hidden or minimised (false).
  void DefinirFenetreMontree(bool montree);
  // A reconnection runs without status texts (silencieuse), or no longer.
  void DefinirRelance(bool silencieuse, bool enMuet);

 Q_SIGNALS:
  // The font colour of both labels (yellow-white pulse during a podcast).
  void CouleurChange(const QColor& couleur);
  // A new layout, or the idle state: captions, sizes, places, hints, menu.
  void MiseEnPageChange(const TMiseEnPageTitre& page);
  // A scroll step's captions (the labels keep their place and font).
  void LegendeTitreChange(const QString& legende);
  void LegendeArtisteChange(const QString& legende);
  // The tray tip, "&&&" standing for one "&" (never while the countdown owns it).
  void InfoBulleChange(const QString& infoBulle);
  // The display went idle: what was on air is forgotten (MusiqueEnCours
  // emptied), so that the next stream starts from nothing.
  void MusiqueEnCoursVidee();

 private:
  void Appliquer(const TMiseEnPageTitre& page);
  void ChangerInfoBulle(const QString& infoBulle);
  void SuivreDefilement();  // the scroll tick runs exactly while a line scrolls and is drawn

  ISonTitre& son_;
  const IHorloge& horloge_;
  QFont police_;
  QString baseInfoBulle_;
  QTimer* horlogeAfficheTitreArtiste_;
  QTimer* horlogeTitreArtisteDefilant_;
  bool demarre_ = false;
  bool decompteEnCours_ = false;
  bool repos_ = false;   // the idle state is shown
  bool montree_ = true;  // the window draws the lines
  bool relanceSilencieuse_ = false;
  QString titre_;
  QString artiste_;
  TMiseEnPageTitre page_;
  QString legendeTitre_;
  QString legendeArtiste_;
  QColor couleur_;
  QString infoBulle_;
  QString infoBulleAnnoncee_;
};
