// Benchmarks of the station link. Figures come in pairs measured in the same
// run, so that a ratio tells what the machine's load does not:
//  - the XML reader on 5 000 and on 50 000 podcasts (10 x the text should
//    cost at most 12 x the time), with and without freeing the tree, and the
//    step-by-step reader on 500 for comparison;
//  - AppliquerDocument of a typical directory answer (20 lines, 30 podcasts)
//    beside the Base64 and gunzip decoding alone of its podcast line.
#include "Decodage.h"
#include "DocumentAnnuaire.h"
#include "OutilsStation.h"
#include "ReferenceXML.h"
#include "Texte.h"
#include "XMLParser.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString ListePodcasts(int nombre) {
  QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<podcasts>\n");
  for (int i = 1; i <= nombre; ++i) {
    xml += QStringLiteral(
               "  <podcast id=\"%1\">\n    <type>%2</type>\n    <date>%3</date>\n"
               "    <style>Musique &amp; d&eacute;couvertes</style>\n"
               "    <nom>L&#39;&eacute;mission num&eacute;ro %1 du soir</nom>\n"
               "    <url_site>/podcasts/emission-%1.html</url_site>\n"
               "    <url_audio>/podcasts/audio/emission-%1.mp3</url_audio>\n  </podcast>\n")
               .arg(i)
               .arg(QLatin1Char("NIL"[i % 3]))
               .arg(1700000000 + i);
  }
  return xml + QStringLiteral("</podcasts>\n");
}

void LecteurXML(benchmark::State& etat) {
  const QString xml = ListePodcasts(static_cast<int>(etat.range(0)));
  for (auto _ : etat) {
    TXMLParser analyseur;
    analyseur.Analyser(xml);
    benchmark::DoNotOptimize(analyseur.Document->Racine.get());
  }
  etat.counters["caracteres"] = static_cast<double>(xml.size());
}
BENCHMARK(LecteurXML)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The reading alone: the tree is freed outside the timing.
void LecteurXMLSansLiberation(benchmark::State& etat) {
  const QString xml = ListePodcasts(static_cast<int>(etat.range(0)));
  for (auto _ : etat) {
    auto analyseur = std::make_unique<TXMLParser>();
    analyseur->Analyser(xml);
    benchmark::DoNotOptimize(analyseur->Document->Racine.get());
    etat.PauseTiming();
    analyseur.reset();
    etat.ResumeTiming();
  }
}
BENCHMARK(LecteurXMLSansLiberation)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void LecteurXMLPasAPas(benchmark::State& etat) {
  const QString xml = ListePodcasts(static_cast<int>(etat.range(0)));
  for (auto _ : etat) {
    TXMLDocument doc;
    reference::Analyser(doc, xml);
    benchmark::DoNotOptimize(doc.Racine.get());
  }
}
BENCHMARK(LecteurXMLPasAPas)->Arg(500)->Unit(benchmark::kMillisecond);

QString ReponseTypique() {
  QStringList lignes;
  lignes << QStringLiteral("con:42") << QStringLiteral("msg:Ce soir à 20 h : http://radio.example/direct")
         << QStringLiteral("dedi:1") << QStringLiteral("newsletter:1") << QStringLiteral("season:2");
  for (int i = 0; i < 14; ++i) lignes << QStringLiteral("ligne%1:valeur inconnue %1").arg(i);
  lignes << QStringLiteral("podcasts:") + station::test::ValeurPodcasts(ListePodcasts(30));
  return lignes.join(QStringLiteral("\r\n"));
}

void DocumentTypique(benchmark::State& etat) {
  TDocumentAnnuaire document;
  const QString reponse = ReponseTypique();
  for (auto _ : etat) {
    document.Appliquer(LireDocument(reponse));
    benchmark::DoNotOptimize(document.Podcasts().size());
  }
  if (document.Podcasts().size() != 30) etat.SkipWithError("30 podcasts attendus");
}
BENCHMARK(DocumentTypique)->Unit(benchmark::kMicrosecond);

void DecodageSeul(benchmark::State& etat) {
  const QString valeur = station::test::ValeurPodcasts(ListePodcasts(30));
  for (auto _ : etat) benchmark::DoNotOptimize(DepuisWindows1252(Gunzip(DecoderBase64(valeur))));
}
BENCHMARK(DecodageSeul)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
