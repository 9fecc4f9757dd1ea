// Start-up benchmark: the player's window or a bare Qt window of the same
// size, shown, then left idle. Prints, once the window is shown and idle:
//   shown_ms=<ms from AMP_BENCH_T0_NS (the launcher's clock) to shown>
//   uss_kb=<private memory> dirty_kb=<its written part> peak_rss_kb=<VmHWM>
// Usage: amp_bench_fenetre fiche|minimal|etiquette
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

#include "FicheAmpliphonie.h"
#include "Preferences.h"

namespace {

long long MaintenantNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

long long ChampKo(const QString& fichier, const QByteArray& cle, bool somme = false) {
  QFile f(fichier);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  long long total = 0;
  for (const QByteArray& ligne : f.readAll().split('\n'))
    if (ligne.startsWith(cle)) {
      total += ligne.mid(ligne.indexOf(':') + 1).trimmed().split(' ').first().toLongLong();
      if (!somme) break;
    }
  return total;
}

class Fenetre : public QWidget {
 public:
  using QWidget::QWidget;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const bool fiche = argc > 1 && QByteArray(argv[1]) == "fiche";
  const long long t0 = qEnvironmentVariable("AMP_BENCH_T0_NS").toLongLong();
  QTemporaryDir maison;
  qputenv("XDG_CONFIG_HOME", maison.path().toLocal8Bit());

  TPreferences preferences(maison.path() + QStringLiteral("/bench.ini"));
  std::unique_ptr<QWidget> fenetre;
  if (fiche) {
    fenetre = std::make_unique<TFicheAmpliphonie>(QStringLiteral("Ampliphonie le Player"), preferences);
  } else {
    fenetre = std::make_unique<Fenetre>();
    fenetre->setWindowFlag(Qt::FramelessWindowHint);
    fenetre->setFixedSize(420, 190);
    // "etiquette": the bare window with one line of text, to tell the cost
    // of drawing text at all (font configuration, shaping) from the rest.
    if (argc > 1 && QByteArray(argv[1]) == "etiquette") new QLabel(QStringLiteral("Connectés"), fenetre.get());
  }
  fenetre->show();
  // Shown: the first frame has been painted once the queue is empty again.
  QTimer::singleShot(0, [&] {
    fenetre->repaint();
    const long long montre = MaintenantNs();
    std::printf("shown_ms=%.1f\n", t0 > 0 ? (montre - t0) / 1e6 : -1.0);
    std::fflush(stdout);
    QTimer::singleShot(qEnvironmentVariableIntValue("AMP_BENCH_ATTENTE_MS") > 0
                           ? qEnvironmentVariableIntValue("AMP_BENCH_ATTENTE_MS")
                           : 1500,
                       [&] {
                         const long long uss = ChampKo(QStringLiteral("/proc/self/smaps_rollup"), "Private_Clean") +
                                               ChampKo(QStringLiteral("/proc/self/smaps_rollup"), "Private_Dirty");
                         std::printf("uss_kb=%lld dirty_kb=%lld peak_rss_kb=%lld\n", uss,
                                     ChampKo(QStringLiteral("/proc/self/smaps_rollup"), "Private_Dirty"),
                                     ChampKo(QStringLiteral("/proc/self/status"), "VmHWM"));
                         std::fflush(stdout);
                         QApplication::quit();
                       });
  });
  return QApplication::exec();
}
