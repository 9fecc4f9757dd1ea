// Cost of one spectrum reading (LireSpectre) on a playing stream: the FFT of
// 2048 samples and the 29 bands. Run by scripts/bench-audio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdlib>
#include <optional>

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
  // The podcast opens off this thread and announces its outcome through the
  // event loop.
  int argc = 1;
  char nom[] = "bench_audio";
  char* argv[] = {nom, nullptr};
  QCoreApplication application(argc, argv);
  TUniteSon son;
  son.ArreterSon();
  son.InitialiserSon();
  std::optional<bool> lance;
  QObject::connect(&son, &TUniteSon::PodcastLance, &son, [&lance](bool joue) { lance = joue; });
  if (!r.corps.empty()) son.JouerPodcast(QString::fromStdString(serveur.adresse("/podcast.mp3")));
  QElapsedTimer attente;
  attente.start();
  while (!r.corps.empty() && !lance && attente.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (!lance.value_or(false)) {
    etat.SkipWithError("no stream");
    return;
  }
  // The levels' gain is the channel's volume: no event loop runs the
  // fade-in here, so a ramp of 0 ms puts the volume at its end at once.
  son.FonduVolume(0, 100, 100);
  TSpectre sortie{};
  for (auto _ : etat) {
    benchmark::DoNotOptimize(son.LireSpectre(sortie));
    benchmark::ClobberMemory();
  }
  if (sortie[0] == 0) etat.SkipWithError("no level: nothing played");
}
BENCHMARK(LectureSpectre)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
