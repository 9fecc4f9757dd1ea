// Cost of one spectrum reading (LireSpectre) on a playing stream: the FFT of
// 2048 samples and the 29 bands. Run by scripts/bench-audio.
#include <benchmark/benchmark.h>

#include <QDir>

#include <cstdlib>

#include "MoteurAudio.h"
#include "ServeurEssai.h"
#include "UniteSon.h"

namespace {

void LectureSpectre(benchmark::State& etat) {
  ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-audio/native", 1);  // the null output
  ServeurEssai serveur;
  ServeurEssai::Route r;
  r.corps = Mp3Sinus(1000, 0.5, 10, QDir::tempPath().toStdString());
  serveur.ajouter("/podcast.mp3", r);
  ArreterSon();
  InitialiserSon();
  if (r.corps.empty() || !JouerPodcast(QString::fromStdString(serveur.adresse("/podcast.mp3")))) {
    etat.SkipWithError("no stream");
    return;
  }
  TSpectre sortie{};
  for (auto _ : etat) {
    benchmark::DoNotOptimize(LireSpectre(sortie));
    benchmark::ClobberMemory();
  }
  if (sortie[0] == 0) etat.SkipWithError("no level: nothing played");
  ArreterSon();
}
BENCHMARK(LectureSpectre)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
