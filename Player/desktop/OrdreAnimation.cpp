/*
 * Steps through the tray animation's pictures and shortens texts. PasSuivant is the entry point
 * for the animation: it holds no state, so the caller passes back the position and picture of the
 * previous step.
 */
#include "OrdreAnimation.h"

#include <climits>

#include "Texte.h"

bool OrdreValide(const QString& ordre) {
  for (QChar c : ordre)
    if (c != u',' && !(c >= u'0' && c <= u'9')) return false;
  return true;
}

int NombreEntrees(const QString& ordre) {
  if (ordre.isEmpty()) return 0;
  return static_cast<int>(ordre.count(u',')) + 1;
}

// Walks from comma to comma. In "3,,12", position 1 gives 0, position 2 gives 12 and position 5
// gives 0.
int EntreeOrdre(const QString& ordre, int position) {
  if (position < 0) return 0;
  qsizetype debut = 0;
  for (int i = 0; i < position; ++i) {
    const qsizetype virgule = ordre.indexOf(u',', debut);
    if (virgule < 0) return 0;
    debut = virgule + 1;
  }
  qsizetype fin = ordre.indexOf(u',', debut);
  if (fin < 0) fin = ordre.size();
  const QStringView entree = QStringView(ordre).mid(debut, fin - debut);
  if (entree.isEmpty()) return 0;
  bool ok = false;
  const qlonglong valeur = entree.toLongLong(&ok);
  if (!ok || valeur > INT_MAX) return INT_MAX;  // only digits: too long a number
  return static_cast<int>(valeur);
}

std::optional<PasAnimation> PasSuivant(const QString& ordre, int position, int imageCourante, int nombreImages) {
  if (nombreImages < 1) return std::nullopt;
  const int derniere = nombreImages - 1;
  const int entrees = NombreEntrees(ordre);
  if (entrees > 0) {
    int suivante = position + 1;
    // Also restarts from a position below -1.
    if (suivante >= entrees || suivante < 0) suivante = 0;
    int image = EntreeOrdre(ordre, suivante);
    // Brings an INT_MAX from EntreeOrdre back to a picture that exists.
    if (image >= derniere) image = derniere;
    return PasAnimation{suivante, image};
  }
  // With two pictures, -1 leads to 0, 0 to 1 and 1 to 0.
  const int image = (imageCourante >= derniere || imageCourante < -1) ? 0 : imageCourante + 1;
  return PasAnimation{position, image};
}

QString CouperTexte(const QString& texte, qsizetype n) {
  if (texte.size() <= n) return texte;
  // A high surrogate in last place would lose its other half, so the cut moves back by one.
  if (n > 0 && texte[n - 1].isHighSurrogate()) --n;
  return texte.left(n);
}

QString CouperInfoBulle(const QString& hint, bool unicode) {
  const QString tip = CouperTexte(hint, 127);
  // The round trip through the code page happens after the cut.
  return unicode ? tip : DepuisWindows1252(VersWindows1252(tip));
}
