// Figures of the display, measured in one run so that ratios hold on a busy
// machine: one layout of two typical lines (HorlogeAfficheTitreArtiste after
// a change), one scroll step of a line wider than its column (every 150 ms),
// and one paint of the 230 x 49 spectrum with every bar lit (every 80 ms).
#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include "Defilement.h"
#include "MiniSpectrum.h"
#include "MiseEnPageTitre.h"
#include "Ressources.h"

namespace {

QFont PoliceFenetre() {
  static const QString famille = Ressources::EnregistrerPolices().Comic;
  QFont police(famille);
  police.setBold(true);
  return police;
}

void MiseEnPageDeDeuxLignes(benchmark::State& etat) {
  const QFont police = PoliceFenetre();
  for (auto _ : etat) {
    auto page = MiseEnPageTitre(QStringLiteral("Les Volts"), QStringLiteral("Orage sur la ville"), false,
                                QStringLiteral("Ampliphonie le Player 1.2.0.7"), police);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(MiseEnPageDeDeuxLignes);

void PasDeDefilement(benchmark::State& etat) {
  const QFont police = PoliceALaTaille(PoliceFenetre(), 14);
  TTitreArtisteDefilant ligne{
      QStringLiteral("Une très longue émission de radio qui ne tient pas sur une ligne") + QString(13, u' '),
      0, 229};
  for (auto _ : etat) {
    auto legende = FaireDefiler(ligne, police);
    benchmark::DoNotOptimize(legende);
  }
}
BENCHMARK(PasDeDefilement);

void PeintureDuSpectre(benchmark::State& etat) {
  TMiniSpectrum spectre;
  spectre.resize(230, 49);
  spectre.setEnabled(true);
  spectre.show();
  std::array<float, 30> niveaux{};
  for (int i = 1; i < 30; ++i) niveaux[i] = static_cast<float>(i) / 29.0f;
  niveaux[0] = 15.0f;
  spectre.DefinirNiveaux(niveaux);
  QImage image(230, 49, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : etat) {
    spectre.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(PeintureDuSpectre);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
