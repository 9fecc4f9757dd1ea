// libFuzzer target: a station directory document reduced on its worker must
// leave the receivers (modelled from their own rules) in the state that its
// lines applied one by one leave, from every starting state; and it must
// reach the main thread as a handful of lines.
#include "ModeleDocument.h"
#include "ReductionDocument.h"
#include "Texte.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  using station::test::EtatRecepteurs;
  const QString texte = DepuisWindows1252(QByteArrayView(donnees, static_cast<qsizetype>(taille)));
  EtatRecepteurs ferme;
  EtatRecepteurs ouverte = ferme;
  ouverte.champsActifs = true;
  ouverte.mode = 1;
  ouverte.message = QStringLiteral("Bonjour");
  for (const EtatRecepteurs& depart : {ferme, ouverte}) {
    bool limite = false;
    qsizetype lignes = 0;
    const EtatRecepteurs reduit = station::test::ApresReduction(depart, texte, &limite, &lignes);
    if (lignes > TReductionDocument::kNombreMaxLignes) std::abort();
    // The line-by-line reading decodes every list; under the bounds the two
    // may differ on purpose (only the last lists are decoded once reduced).
    if (taille > (256 << 10)) continue;
    const EtatRecepteurs attendu = station::test::ApresChaqueLigne(depart, texte, &limite);
    if (limite) continue;
    if (!(reduit == attendu)) {
      std::fprintf(stderr, "reduced: %s\nline by line: %s\n", reduit.Decrire().toUtf8().constData(),
                   attendu.Decrire().toUtf8().constData());
      std::abort();
    }
  }
  return 0;
}
