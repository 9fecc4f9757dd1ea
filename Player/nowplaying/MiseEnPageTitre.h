#pragma once
#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QString>

#include "Defilement.h"

// The layout of the two now-playing lines (HorlogeAfficheTitreArtiste), free
// of widgets: the room calls it with what is on air and hands the result to
// the window, which applies it to the labels Titre (upper line, the artist)
// and Artiste (lower line, the title) and to the tray tip. Texts are in the
// system's form: a carriage return breaks a line, "&&" stands for "&".
// Widths and heights are measured with the given font (the window's bundled
// Comic Neue Bold), so the result is the same on every machine. Main thread
// (fonts).

// The band of the display area, in window coordinates: the text column starts
// at Gauche and ends MargeDroite pixels before the window's right edge; the
// two lines are centred as one block in Hauteur pixels from Haut.
struct TGeometrieBande {
  int LargeurFenetre = 420;
  int Gauche = 179;
  int MargeDroite = 12;
  int Haut = 65;
  int Hauteur = 55;
  // Width available to a line (window width minus 191 with the defaults).
  int Largeur() const { return LargeurFenetre - Gauche - MargeDroite; }
};

// Font sizes in pixels at 96 dots per inch: 11 points (where the search
// starts) and 18 points (the largest size).
inline constexpr int kPixels11Points = 15;
inline constexpr int kPixels18Points = 24;
// Text heights a line must stay below, and the pixels the lower line keeps
// under the upper one, and the gap between the two lines.
inline constexpr int kHauteurTexteMaxTitre = 30;
inline constexpr int kHauteurTexteMaxArtiste = 23;
inline constexpr int kEcartTaillesLignes = 3;
inline constexpr int kEcartLignes = 2;

inline constexpr char kTitrePodcast[] = "Vous écoutez un podcast.";
inline constexpr char kTitrePodcastEnPause[] = "Podcast en pause.";
inline constexpr char kAstuceGroupe[] = "Groupe/Animateur     : ";
inline constexpr char kAstuceTitre[] = "    Titre/Emission        : ";
inline constexpr char kInfoBulleGroupe[] = "Groupe/Animateur : ";
inline constexpr char kSeparateurInfos[] = " - ";

// A triangle wave between a and b: lo at t = 0, hi at t = hi - lo, lo again
// at 2 (hi - lo); lo when a equals b. A negative t is taken on the same wave.
int Oscillation(int a, int b, qint64 t);
// Oscillation of each of red, green and blue with the same t.
QColor CouleurOscillante(const QColor& c1, const QColor& c2, qint64 t);
// The font colour of both lines: while a podcast plays, yellow to white and
// back, one blue unit per tenth of a second of tickMs (rounded half to even);
// white otherwise.
QColor CouleurTitre(bool podcastEnCours, qint64 tickMs);
// The upper line while a podcast plays (MusiqueEnCours.Artiste).
QString ArtistePodcast(bool muet);

// What one tick of HorlogeAfficheTitreArtiste does.
enum class TActionTitre {
  MiseEnPage,    // a stream is open and its texts changed: lay them out
  CouleurSeule,  // a stream is open, nothing changed: only the colour
  Repos,         // nothing open: the idle state
};
TActionTitre ActionTitre(bool fluxOuvert, const QString& artisteAffiche, const QString& titreAffiche,
                         const QString& artiste, const QString& titre);

// One line of the layout.
struct TLigneTitre {
  QString Legende;                   // the caption, system form; the first step's prefix when it scrolls
  int TaillePixels = 0;              // the font's pixel size (0 in the idle state: leave as is)
  int HauteurTexte = 0;              // the text height at that size
  int LargeurTexte = 0;              // the drawn width of the caption: the auto-sized label's width
  int Gauche = 0;                    // Left of the label
  int Haut = 0;                      // Top of the label
  TTitreArtisteDefilant Defilement;  // empty when the line fits
};

struct TMiseEnPageTitre {
  TLigneTitre Titre;    // label Titre: MusiqueEnCours.Artiste
  TLigneTitre Artiste;  // label Artiste: MusiqueEnCours.Titre
  // The hint of both labels: a carriage return between its lines, "&" single
  // (shown with AstuceAffichee); hints on when AstucesActives.
  QString Astuce;
  bool AstucesActives = false;
  // HorlogeTitreArtisteDefilant on (one step is already in the captions).
  bool DefilementActif = false;
  // The tray tip, with "&&&" for one "&" (shown with InfoBulleAffichee).
  QString InfoBulle;
  // The popup menu MenuCopier on both labels, its item Copier enabled.
  bool CopierActif = false;
  // What to remember as ArtisteAffiche and TitreAffiche.
  QString ArtisteAffiche;
  QString TitreAffiche;
};

// Steps 4 to 15 of the layout: artiste and titre are MusiqueEnCours's texts
// (the podcast text already put in artiste), baseInfoBulle the tray tip
// without a title ("Ampliphonie le Player 1.2.0.7"), police the labels' font
// (face and style; its size is chosen here).
TMiseEnPageTitre MiseEnPageTitre(const QString& artiste, const QString& titre, bool podcastEnCours,
                                 const QString& baseInfoBulle, const QFont& police, const TGeometrieBande& bande = {});

// The idle state (nothing open): empty captions and records, no hints, no
// menu, no scrolling, the tray tip back to its base (unless the countdown of
// the automatic connection owns it: the room decides).
TMiseEnPageTitre MiseEnPageRepos(const QString& baseInfoBulle);

Q_DECLARE_METATYPE(TMiseEnPageTitre)

// The labels' font at a pixel size.
QFont PoliceALaTaille(const QFont& police, int taillePixels);

// The clipboard text of CopierClick: the artist and the title, trimmed,
// joined by " - " when both are there, with "&&" back to "&". (CopierClick
// does nothing when both captions are empty.)
QString TexteInfos(const QString& artiste, const QString& titre);

// A hint as Qt shows it: the carriage return becomes a line break.
QString AstuceAffichee(const QString& astuce);
// A tray tip as Qt shows it: "&&&" is one "&", a carriage return a line break.
QString InfoBulleAffichee(const QString& infoBulle);
