// Figures of the display, measured in one run so that ratios hold on a busy
// machine: one layout of two typical lines (HorlogeAfficheTitreArtiste after
// a change), one scroll step of a line wider than its column (every 150 ms),
// one paint of the 230 x 49 spectrum with every bar lit (every 80 ms), one
// step of the hosts' message, and the spectrum's display step while the
// window is hidden (its counter "peintures" must stay 0).
#include <QApplication>
#include <QEvent>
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
      QStringLiteral("Une très longue émission de radio qui ne tient pas sur une ligne") + QString(13, u' '), 0, 229};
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

void PasDuMessage(benchmark::State& etat) {
  TMessageDefilant message;
  message.Texte = QString(8, u' ') + QStringLiteral("Ce soir, toute l'équipe vous attend sur http://radio.example/") +
                  QString(7, u' ');
  for (auto _ : etat) {
    auto legende = PasMessageDefilant(message);
    benchmark::DoNotOptimize(legende);
  }
}
BENCHMARK(PasDuMessage);

void SpectreFenetreCachee(benchmark::State& etat) {
  // The window hidden in the notification area: the display step disables
  // the control and nothing is painted, however many readings arrive.
  QWidget fenetre;
  auto* spectre = new TMiniSpectrum(&fenetre);
  spectre->setGeometry(180, 70, 230, 49);
  struct Compteur : QObject {
    qint64 peintures = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++peintures;
      return false;
    }
  } compteur;
  spectre->installEventFilter(&compteur);
  std::array<float, 30> niveaux{};
  niveaux.fill(0.5f);
  niveaux[0] = 14.5f;
  for (auto _ : etat) {
    const bool actif = SpectreActif(fenetre.isVisible(), true);
    if (spectre->isEnabled() != actif) spectre->setEnabled(actif);
    if (actif) {
      spectre->DefinirNiveaux(niveaux);
      spectre->repaint();
    }
    QCoreApplication::processEvents();
  }
  etat.counters["peintures"] = static_cast<double>(compteur.peintures);
}
BENCHMARK(SpectreFenetreCachee);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
