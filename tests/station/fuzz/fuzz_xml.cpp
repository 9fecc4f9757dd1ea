// libFuzzer target: the XML reader within its memory bound on any text, and
// against the step-by-step reference on short ones; any difference between
// the two trees aborts.
#include "ReferenceXML.h"
#include "Texte.h"
#include "XMLParser.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  const QString texte = DepuisWindows1252(QByteArrayView(donnees, static_cast<qsizetype>(taille)));
  TXMLParser rapide;
  // The bound the station document gives it.
  rapide.TravailMax = 32 * 1024 * 1024;
  rapide.Analyser(texte);
  if (rapide.TravailFait > rapide.TravailMax) std::abort();
  if (rapide.LimiteAtteinte) return 0;
  if (taille > 4096) return 0;  // the reference is slow by design
  TXMLDocument lent;
  reference::Analyser(lent, texte);
  const QString difference = reference::Difference(*rapide.Document, lent);
  if (!difference.isEmpty()) {
    std::fprintf(stderr, "%s\n", difference.toUtf8().constData());
    std::abort();
  }
  for (const QString& nom : {QStringLiteral("podcasts"), QStringLiteral("a(2)"), QStringLiteral("b")}) {
    const TXMLTag* x = rapide.Document->ChercherBalise(nom, rapide.Document->Racine.get(), true);
    const TXMLTag* y = reference::ChercherBalise(nom, lent.Racine.get(), true);
    if ((x == nullptr) != (y == nullptr)) std::abort();
    if (x && (x->Debut != y->Debut || x->Nom != y->Nom || x->Niveau != y->Niveau)) std::abort();
  }
  return 0;
}
