// Benchmarks of the station link. Figures come in pairs measured in the same
// run, so that a ratio tells what the machine's load does not:
//  - the XML reader on 5 000 and on 50 000 podcasts (10 x the text should
//    cost at most 12 x the time), with and without freeing the tree, and the
//    step-by-step reader on 500 for comparison;
//  - reading and applying a typical directory answer (20 lines, 30 podcasts)
//    beside the Base64 and gunzip decoding alone of its podcast line;
//  - the event loop's longest stall (counter "arret_max_ms", target under
//    100 ms) while the directory room fetches, reads and applies an answer
//    from a loopback server: a typical one, one with 5 000 podcasts, and a
//    hostile 4 MiB one (lines of 16 MiB gzip bombs of overlapping tags); beside
//    it, the same answer read and applied on the main thread, as the stall it
//    would cause there ("ArretBoucleSiLuSurLeFilPrincipal").
//    Run: bench_station --benchmark_filter=ArretBoucle
#include "Annuaire.h"
#include "Decodage.h"
#include "DocumentAnnuaire.h"
#include "OutilsStation.h"
#include "Preferences.h"
#include "ReferenceXML.h"
#include "ServeurHttp.h"
#include "Texte.h"
#include "XMLParser.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using station::test::ListePodcasts;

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

// The answers of the stall benchmarks: 0 typical, 1 5 000 podcasts, 2 hostile.
std::string Reponse(int genre) {
  const std::string adresses = "radio.example:8000/flux\r\n*\r\n";
  if (genre == 0) return adresses + ReponseTypique().toStdString();
  if (genre == 1)
    return adresses + "con:3\r\npodcasts:" + station::test::ValeurPodcasts(ListePodcasts(5000)).toStdString();
  QByteArray bombe = "<podcasts>";
  while (bombe.size() < 16 * 1024 * 1024 - 1) bombe += "<a <b x=\"1\" ";
  bombe.truncate(16 * 1024 * 1024 - 1);
  bombe += '>';
  const std::string ligne = "\npodcasts:" + station::test::Gzip(bombe).toBase64().toStdString();
  std::string corps = adresses + "con:2";
  while (corps.size() + ligne.size() < 4 * 1024 * 1024 - 100) corps += ligne;
  return corps;
}

void ArretBoucle(benchmark::State& etat) {
  station::test::AssurerApplication();
  const std::string corps = Reponse(static_cast<int>(etat.range(0)));
  station::test::ServeurHttp serveur;
  serveur.serveur.Get("/~antenne/ips.php", [&corps](const httplib::Request&, httplib::Response& res) {
    res.set_content(corps, "text/plain");
  });
  serveur.Demarrer();
  QTemporaryDir dossier;
  TPreferences preferences(dossier.filePath(QStringLiteral("banc.ini")));
  TAnnuaire annuaire(preferences, false);
  annuaire.AdresseAnnuaire = QString::fromStdString(serveur.Adresse("/~antenne/ips.php"));
  int terminees = 0;
  QObject::connect(&annuaire, &TAnnuaire::DemandeTerminee, &annuaire, [&] { ++terminees; });

  // A 1 ms tick: the longest gap between two ticks is the longest stall.
  QElapsedTimer montre;
  qint64 dernier = 0;
  qint64 arretMax = 0;
  QTimer tic;
  tic.setTimerType(Qt::PreciseTimer);
  tic.setInterval(1);
  QObject::connect(&tic, &QTimer::timeout, &annuaire, [&] {
    const qint64 maintenant = montre.nsecsElapsed();
    arretMax = std::max(arretMax, maintenant - dernier);
    dernier = maintenant;
  });
  for (auto _ : etat) {
    const int attendues = terminees + 1;
    montre.start();
    dernier = 0;
    tic.start();
    annuaire.DemanderAnnuaire(true);
    while (terminees < attendues) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    tic.stop();
  }
  LibererThread(*annuaire.ReferenceThread().Reference);
  etat.counters["arret_max_ms"] = static_cast<double>(arretMax) / 1e6;
  etat.counters["octets"] = static_cast<double>(corps.size());
}
BENCHMARK(ArretBoucle)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The peer: the same answer read and applied on the main thread, the stall
// that reading there would cause.
void ArretBoucleSiLuSurLeFilPrincipal(benchmark::State& etat) {
  station::test::AssurerApplication();
  const QString corps = QString::fromStdString(Reponse(static_cast<int>(etat.range(0))));
  QTemporaryDir dossier;
  TPreferences preferences(dossier.filePath(QStringLiteral("banc.ini")));
  TAnnuaire annuaire(preferences, false);
  qint64 arretMax = 0;
  for (auto _ : etat) {
    QElapsedTimer montre;
    montre.start();
    annuaire.AppliquerAnnuaire(LireReponseAnnuaire(corps));
    arretMax = std::max(arretMax, montre.nsecsElapsed());
  }
  etat.counters["arret_max_ms"] = static_cast<double>(arretMax) / 1e6;
}
BENCHMARK(ArretBoucleSiLuSurLeFilPrincipal)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
