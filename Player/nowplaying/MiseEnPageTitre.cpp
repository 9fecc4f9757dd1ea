#include "MiseEnPageTitre.h"

#include <QFontMetrics>

#include <algorithm>
#include <climits>

#include "Decodage.h"
#include "Outils.h"
#include "Texte.h"

namespace {

// The largest size from 11 points up at which the drawn text stays narrower
// than largeur, the size stays within 18 points and below plafondTaille, and
// the text height stays below hauteurMax; one pixel below 11 points when 11
// points already breaks a limit.
int TailleLigne(const QString& affiche, const QFont& police, int largeur, int plafondTaille, int hauteurMax) {
  int taille = kPixels11Points;
  for (;;) {
    const QFontMetrics mesure(PoliceALaTaille(police, taille));
    if (mesure.horizontalAdvance(affiche) >= largeur) break;
    if (taille >= plafondTaille) break;
    if (taille > kPixels18Points) break;
    if (mesure.height() >= hauteurMax) break;
    ++taille;
  }
  return taille - 1;
}

// One line at its size: the record when it is wider than the column, the
// caption otherwise, Left centred in the column (or at its start when it
// scrolls).
TLigneTitre Ligne(const QString& texte, int taille, const QFont& police, const TGeometrieBande& bande) {
  TLigneTitre ligne;
  const QFont aLaTaille = PoliceALaTaille(police, taille);
  const QFontMetrics mesure(aLaTaille);
  const int largeur = bande.Largeur();
  ligne.TaillePixels = taille;
  ligne.HauteurTexte = mesure.height();
  if (mesure.horizontalAdvance(TexteAffiche(texte)) > largeur) {
    ligne.Defilement.Texte = texte + QString(kBlancsTitreArtiste, u' ');
    ligne.Defilement.Largeur = largeur;
    ligne.Defilement.Position = 0;
    // The first step is taken at once, so that the line shows immediately.
    ligne.Legende = FaireDefiler(ligne.Defilement, aLaTaille).value_or(QString());
    ligne.LargeurTexte = mesure.horizontalAdvance(TexteAffiche(ligne.Legende));
    ligne.Gauche = bande.Gauche;
  } else {
    ligne.Legende = texte;
    ligne.LargeurTexte = mesure.horizontalAdvance(TexteAffiche(texte));
    ligne.Gauche = std::max(bande.Gauche, bande.Gauche + (largeur - ligne.LargeurTexte) / 2);
  }
  return ligne;
}

}  // namespace

int Oscillation(int a, int b, qint64 t) {
  const qint64 lo = std::min(a, b);
  const qint64 hi = std::max(a, b);
  if (lo == hi) return static_cast<int>(lo);
  const qint64 d = hi - lo;
  qint64 r = t % (2 * d);
  if (r < 0) r += 2 * d;
  return static_cast<int>(r <= d ? lo + r : 2 * hi - r - lo);
}

QColor CouleurOscillante(const QColor& c1, const QColor& c2, qint64 t) {
  return QColor(Oscillation(c1.red(), c2.red(), t), Oscillation(c1.green(), c2.green(), t),
                Oscillation(c1.blue(), c2.blue(), t));
}

QColor CouleurTitre(bool podcastEnCours, qint64 tickMs) {
  if (!podcastEnCours) return QColor(255, 255, 255);
  // tickMs / 100 rounded half to even, in whole numbers.
  qint64 t = tickMs / 100;
  const qint64 reste = tickMs % 100;
  if (reste > 50 || (reste == 50 && t % 2 != 0)) ++t;
  if (reste < -50 || (reste == -50 && t % 2 != 0)) --t;
  return CouleurOscillante(QColor(255, 255, 0), QColor(255, 255, 255), t);
}

QString ArtistePodcast(bool muet) { return QString::fromUtf8(muet ? kTitrePodcastEnPause : kTitrePodcast); }

TActionTitre ActionTitre(bool fluxOuvert, const QString& artisteAffiche, const QString& titreAffiche,
                         const QString& artiste, const QString& titre) {
  if (!fluxOuvert) return TActionTitre::Repos;
  if (artisteAffiche != artiste || titreAffiche != titre) return TActionTitre::MiseEnPage;
  return TActionTitre::CouleurSeule;
}

QFont PoliceALaTaille(const QFont& police, int taillePixels) {
  QFont aLaTaille(police);
  aLaTaille.setPixelSize(std::max(1, taillePixels));
  return aLaTaille;
}

TMiseEnPageTitre MiseEnPageTitre(const QString& artiste, const QString& titre, bool podcastEnCours,
                                 const QString& baseInfoBulle, const QFont& police, const TGeometrieBande& bande) {
  TMiseEnPageTitre page;
  const int largeur = bande.Largeur();

  // The upper line first; the lower one stays at least 3 pixels smaller.
  const int tailleHaut = TailleLigne(TexteAffiche(artiste), police, largeur, INT_MAX, kHauteurTexteMaxTitre);
  const int tailleBas =
      TailleLigne(TexteAffiche(titre), police, largeur, tailleHaut - kEcartTaillesLignes + 1, kHauteurTexteMaxArtiste);
  page.Titre = Ligne(artiste, tailleHaut, police, bande);
  page.Artiste = Ligne(titre, tailleBas, police, bande);

  // Both lines and their gap centred as one block in the band (truncating).
  const int h1 = page.Titre.HauteurTexte;
  const int h2 = page.Artiste.HauteurTexte;
  page.Titre.Haut = std::max(bande.Haut, bande.Haut + (bande.Hauteur - kEcartLignes - h1 - h2) / 2);
  page.Artiste.Haut = page.Titre.Haut + h1 + kEcartLignes;

  // The hint: the artist line, a carriage return, the title line; nothing
  // while a podcast plays.
  QString ligneGroupe;
  QString ligneTitre;
  if (!podcastEnCours && !artiste.isEmpty()) ligneGroupe = QString::fromUtf8(kAstuceGroupe) + artiste;
  if (!podcastEnCours && !titre.isEmpty()) ligneTitre = QString::fromUtf8(kAstuceTitre) + titre;
  QString astuce = ligneGroupe;
  if (!Rogner(ligneTitre).isEmpty()) {
    if (!Rogner(ligneGroupe).isEmpty()) astuce += u'\r';
    astuce += ligneTitre;
  }
  page.Astuce = Remplacer(QStringLiteral("&&"), QStringLiteral("&"), astuce);
  page.AstucesActives = true;

  page.DefilementActif = !page.Titre.Defilement.Texte.isEmpty() || !page.Artiste.Defilement.Texte.isEmpty();
  page.TitreAffiche = titre;
  page.ArtisteAffiche = artiste;

  // The tray tip: the base, two carriage returns, the artist line (also
  // during a podcast) and the title line, trimmed; the notification area
  // shows one "&" for "&&&".
  QString infos = artiste.isEmpty() ? QString() : QString::fromUtf8(kInfoBulleGroupe) + artiste;
  infos = Rogner(infos);
  if (!Rogner(ligneTitre).isEmpty()) {
    if (!infos.isEmpty()) infos += u'\r';
    infos += Rogner(ligneTitre);
  }
  page.InfoBulle = baseInfoBulle;
  if (!infos.isEmpty())
    page.InfoBulle =
        baseInfoBulle + QStringLiteral("\r\r") + Remplacer(QStringLiteral("&&"), QStringLiteral("&&&"), infos);
  page.CopierActif = true;
  return page;
}

TMiseEnPageTitre MiseEnPageRepos(const QString& baseInfoBulle) {
  TMiseEnPageTitre page;
  page.InfoBulle = baseInfoBulle;
  return page;
}

QString TexteInfos(const QString& artiste, const QString& titre) {
  const QString a = Rogner(artiste);
  const QString t = Rogner(titre);
  QString infos;
  if (!a.isEmpty() && !t.isEmpty())
    infos = a + QString::fromUtf8(kSeparateurInfos) + t;
  else if (!a.isEmpty())
    infos = a;
  else
    infos = t;
  return Remplacer(QStringLiteral("&&"), QStringLiteral("&"), infos);
}

QString AstuceAffichee(const QString& astuce) {
  // The hint holds "&" single: doubled again, the one display helper shows it.
  return TexteAffiche(Remplacer(QStringLiteral("&"), QStringLiteral("&&"), astuce));
}

QString InfoBulleAffichee(const QString& infoBulle) {
  return TexteAffiche(Remplacer(QStringLiteral("&&&"), QStringLiteral("&&"), infoBulle));
}
