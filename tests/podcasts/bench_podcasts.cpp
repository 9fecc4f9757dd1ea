// Figures of the podcast list, in one run: RemplirListePodcasts with 5 000
// podcasts into an empty list, the same 5 000 again in another order (rows
// matched by key and moved, the selection kept), and one paint of the
// 387 x 80 list while it scrolls through them pixel by pixel (the longest
// paint is kept as the counter max_ms, in wall time, and max_cpu_ms, in the
// thread's processor time, which a busy machine's preemptions do not inflate).
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QItemSelectionModel>
#include <QPainter>

#include <algorithm>
#include <random>

#include <time.h>

#include <benchmark/benchmark.h>

#include "CustomViewReportItem.h"
#include "LecteurPodcasts.h"
#include "ListePodcasts.h"
#include "ModelePodcasts.h"
#include "SonFactice.h"

namespace {

// Processor time used so far by the calling thread, in milliseconds: 2 s and 500 000 ns give
// 2000.5. Only the difference between two readings on the same thread means anything.
double TempsProcesseurMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The number in the key keeps the 5 000 keys distinct, which matching rows by key depends on. The
// type cycles with i % 3, so the first keys are I1, L2, N3, and the dates are one hour apart.
TPodcasts CinqMille() {
  TPodcasts podcasts;
  const char* types[] = {"N", "I", "L"};
  for (int i = 1; i <= 5000; ++i) {
    TPodcast p;
    p.Id = i;
    p.Type = QString::fromLatin1(types[i % 3]);
    p.Cle = p.Type + QString::number(i);
    p.Style = QStringLiteral("Musique électronique");
    p.Date = 1363219200 + i * 3600;
    p.Nom = QStringLiteral("Podcast numéro %1 : un nom assez long pour défiler dans sa ligne").arg(i);
    p.UrlSite = QStringLiteral("podcasts/%1.html").arg(i);
    p.UrlAudio = QStringLiteral("podcasts/%1.mp3").arg(i);
    podcasts.append(p);
  }
  return podcasts;
}

void RemplirCinqMille(benchmark::State& etat) {
  const TPodcasts podcasts = CinqMille();
  for (auto _ : etat) {
    // Building the player stays out of the figure, and so does destroying it: the unique_ptr
    // allows the reset below to run while timing is paused. The sound unit is declared first
    // because the player is built on it and must go before it.
    etat.PauseTiming();
    amp::test::SonFactice son;
    auto lecteur = std::make_unique<TLecteurPodcasts>(son, QStringLiteral("http://station.test"));
    etat.ResumeTiming();
    lecteur->RemplirListePodcasts(podcasts, {});
    benchmark::DoNotOptimize(lecteur->Modele()->rowCount());
    etat.PauseTiming();
    lecteur.reset();
    etat.ResumeTiming();
  }
}
BENCHMARK(RemplirCinqMille)->Unit(benchmark::kMillisecond);

void RemplirCinqMilleDansUnAutreOrdre(benchmark::State& etat) {
  const TPodcasts podcasts = CinqMille();
  TPodcasts melanges = podcasts;
  // The fixed seed gives the same shuffle at each run, so that figures can be compared.
  std::mt19937 hasard(12);
  std::shuffle(melanges.begin(), melanges.end(), hasard);
  amp::test::SonFactice son;
  TLecteurPodcasts lecteur(son, QStringLiteral("http://station.test"));
  bool alterne = false;
  lecteur.RemplirListePodcasts(podcasts, {});
  lecteur.Selection()->setCurrentIndex(lecteur.Modele()->index(2500), QItemSelectionModel::ClearAndSelect);
  for (auto _ : etat) {
    // Switching between the two orders gives each timed call rows to move; the same list twice in
    // a row would measure a refill that changes nothing.
    alterne = !alterne;
    lecteur.RemplirListePodcasts(alterne ? melanges : podcasts, {});
  }
  // Checked once, after the timed loop. Row 2500 counts from zero, so it holds podcast 2501, whose
  // key is L2501.
  if (lecteur.PodcastChoisi()->Cle != podcasts.at(2500).Cle) etat.SkipWithError("the selection was lost");
}
BENCHMARK(RemplirCinqMilleDansUnAutreOrdre)->Unit(benchmark::kMillisecond);

void PeintureEnDefilant(benchmark::State& etat) {
  amp::test::SonFactice son;
  TLecteurPodcasts lecteur(son, QStringLiteral("http://station.test"));
  lecteur.RemplirListePodcasts(CinqMille(), {});
  QImage fond(420, 330, QImage::Format_ARGB32_Premultiplied);
  fond.fill(QColor(60, 10, 0));
  QWidget fenetre;
  fenetre.resize(420, 330);
  // Declared after its parent window, so it is destroyed first and leaves the parent's child list;
  // the other order would delete a stack object.
  TListePodcasts vue(&fenetre);
  auto* peintre = new TCustomViewReportItem(&vue);
  QPixmap icone(32, 32);
  icone.fill(Qt::yellow);
  peintre->DefinirIcones({icone, icone, icone});
  vue.setItemDelegate(peintre);
  vue.setModel(lecteur.Modele());
  vue.setSelectionModel(lecteur.Selection());
  vue.DefinirFond(&fond);
  vue.setGeometry(8, 210, 387, 80);
  fenetre.show();
  // Handles the pending show and layout events now, so that they do not weigh on the first
  // measured paint.
  QApplication::processEvents();
  QImage image(387, 80, QImage::Format_ARGB32_Premultiplied);
  int decalage = 0;
  double plusLongueMs = 0;
  double plusLongueProcesseurMs = 0;
  for (auto _ : etat) {
    // 5 000 rows of 40 pixels less the 80 visible: the offset stays between 0 and 199 919, then
    // wraps to the top.
    decalage = (decalage + 1) % (5000 * 40 - 80);
    vue.DefinirDecalage(decalage);
    lecteur.HorlogeTextePodcastTimer();  // the focused row scrolls its name meanwhile
    QElapsedTimer chrono;
    // Both clocks enclose the render alone, so the two maxima leave out the scrolling and the text
    // tick, which the benchmark's own time per iteration includes.
    chrono.start();
    const double processeur = TempsProcesseurMs();
    vue.viewport()->render(&image);
    plusLongueProcesseurMs = std::max(plusLongueProcesseurMs, TempsProcesseurMs() - processeur);
    plusLongueMs = std::max(plusLongueMs, double(chrono.nsecsElapsed()) / 1e6);
  }
  etat.counters["max_ms"] = plusLongueMs;
  etat.counters["max_cpu_ms"] = plusLongueProcesseurMs;
}
BENCHMARK(PeintureEnDefilant)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The application object must exist before the benchmarks run, since they create widgets and
  // pixmaps.
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
