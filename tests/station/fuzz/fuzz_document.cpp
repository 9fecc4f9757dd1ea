// libFuzzer target: a station directory document read as the worker reads it
// and applied as the main thread applies it; a text starting with "<" is also
// read as the podcast list of a "podcasts" line. Every list kept must hold
// only complete podcasts with distinct keys, within the document's bounds.
#include "DocumentAnnuaire.h"
#include "LectureAnnuaire.h"
#include "OutilsStation.h"
#include "Texte.h"

#include <QSet>

#include <cstdlib>

namespace {

void Verifier(const TDocumentLu& lu) {
  for (const TLigneDocument& ligne : lu.Lignes) {
    if (ligne.Effet != TEffetPodcasts::Remplacer && !ligne.Podcasts.isEmpty()) std::abort();
    QSet<QString> cles;
    for (const TPodcast& p : ligne.Podcasts) {
      const bool typeValide =
          p.Type == QLatin1String("N") || p.Type == QLatin1String("I") || p.Type == QLatin1String("L");
      if (p.Id <= 0 || !typeValide || p.Date <= 0 || p.Nom.isEmpty() || p.UrlAudio.isEmpty()) std::abort();
      if (p.Cle != p.Type + QString::number(p.Id) || cles.contains(p.Cle)) std::abort();
      cles.insert(p.Cle);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static TDocumentAnnuaire document;
  const QString texte = DepuisWindows1252(QByteArrayView(donnees, static_cast<qsizetype>(taille)));
  const TDocumentLu lu = LireDocument(texte);
  Verifier(lu);
  document.Appliquer(lu);
  if (taille > 0 && donnees[0] == '<') {
    const TDocumentLu liste = LireDocument(QStringLiteral("podcasts:") + station::test::ValeurPodcasts(texte));
    if (liste.Lignes.size() != 1) std::abort();
    Verifier(liste);
    document.Appliquer(liste);
  }
  return 0;
}
