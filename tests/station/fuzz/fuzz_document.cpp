// libFuzzer target: AppliquerDocument on any text, and on a podcast list made
// from any XML text.
#include "DocumentAnnuaire.h"
#include "OutilsStation.h"
#include "Texte.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static station::test::FenetreTest fenetre;
  fenetre.journal.clear();
  TDocumentAnnuaire document(fenetre);
  const QString texte = DepuisWindows1252(QByteArrayView(donnees, static_cast<qsizetype>(taille)));
  document.AppliquerDocument(texte);
  if (taille > 0 && donnees[0] == '<')
    document.AppliquerDocument(QStringLiteral("podcasts:") + station::test::ValeurPodcasts(texte));
  return 0;
}
