// ampliphonie-ecoute: plays an address through the live stream player
// without a window, for developers, benchmarks and tests.
//
//   ampliphonie-ecoute URL... [--secondes N] [--podcast] [--direct]
//                      [--tampon MS] [--volume V] [--bandes] [--sauts]
//
// Prints the stream's ICY name, each new title as the player splits it, and
// once a second the spectrum level sum (with --bandes, the 29 band levels
// too). Ends after N seconds, or when the stream or the file ends. The
// addresses given are the whole address list: no settings file is read.
// With --sauts, each line read on the standard input holds a position in
// seconds, and the open stream jumps there as the podcast player's seek bar
// asks (off the main thread: a jump, or decoding up to it), answering
// "Saut : N" when the jump has ended.

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <time.h>
#include <unistd.h>

#include "MoteurAudio.h"
#include "Texte.h"
#include "UniteSon.h"

namespace {

QString nomIcy(const char* tags) {
  if (!tags) return {};
  for (const char* ligne = tags; *ligne; ligne += std::strlen(ligne) + 1) {
    if (strncasecmp(ligne, "icy-name:", 9) == 0) return DepuisUtf8OuWindows1252(QByteArrayView(ligne + 9)).trimmed();
  }
  return {};
}

int usage() {
  std::fprintf(stderr,
               "usage: ampliphonie-ecoute URL... [--secondes N] [--podcast] [--direct] [--tampon MS] "
               "[--volume V] [--bandes] [--sauts]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const auto lancement = std::chrono::steady_clock::now();
  const bool journal = std::getenv("AMP_JOURNAL_AUDIO") != nullptr;
  auto etape = [&](const char* nom) {
    if (journal)
      std::fprintf(stderr, "ecoute: %-14s %7.1f ms\n", nom,
                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - lancement).count());
  };
  if (journal) {  // how long the process took to reach main (loading its libraries)
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    char tampon[1024] = {};
    if (f && std::fgets(tampon, sizeof tampon, f)) {
      const char* fin = std::strrchr(tampon, ')');
      unsigned long long debut = 0;
      if (fin &&
          std::sscanf(fin + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                      &debut) == 1) {
        timespec t{};
        clock_gettime(CLOCK_BOOTTIME, &t);
        const double ms = (double(t.tv_sec) + t.tv_nsec / 1e9 - double(debut) / double(sysconf(_SC_CLK_TCK))) * 1000;
        std::fprintf(stderr, "ecoute: depuis le lancement %.0f ms\n", ms);
      }
    }
    if (f) std::fclose(f);
  }
  etape("main");
  QStringList adresses;
  int volume = 100;
  int tampon = 5000;
  bool tamponNormal = true;
  double secondes = -1;
  bool podcast = false;
  bool bandes = false;
  bool sauts = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto valeur = [&](double& v) {
      if (i + 1 >= argc) return false;
      char* fin = nullptr;
      v = std::strtod(argv[++i], &fin);
      return fin && *fin == '\0';
    };
    double v = 0;
    if (a == "--secondes") {
      if (!valeur(secondes)) return usage();
    } else if (a == "--tampon") {
      if (!valeur(v)) return usage();
      tampon = int(v);
    } else if (a == "--volume") {
      if (!valeur(v) || v < 0 || v > 100) return usage();
      volume = int(v);
    } else if (a == "--direct") {
      tamponNormal = false;
    } else if (a == "--podcast") {
      podcast = true;
    } else if (a == "--bandes") {
      bandes = true;
    } else if (a == "--sauts") {
      sauts = true;
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else {
      adresses << QString::fromLocal8Bit(a.c_str());
    }
  }
  if (adresses.isEmpty()) return usage();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  QCoreApplication application(argc, argv);
  TUniteSon son;
  QObject::connect(&son, &TUniteSon::LegendeErreurConnexion, &son, [](const QString& legende) {
    if (!legende.isEmpty())
      std::printf("%s\n", qPrintable(QString(legende).replace(QLatin1Char('\r'), QLatin1Char(' '))));
  });
  QObject::connect(&son, &TUniteSon::PodcastOuvert, &son, [](int maximum) { std::printf("Durée : %d s\n", maximum); });
  son.DefinirVolume(volume);
  son.DefinirTampon(tamponNormal, tampon);
  son.DefinirAdresses(adresses, {});  // the whole address list: no settings file is read
  son.ArreterSon();
  son.InitialiserSon();
  etape("initialise");

  // Every 100 ms: a new title, the end of the stream; every second the level.
  using Horloge = std::chrono::steady_clock;
  Horloge::time_point debut;
  Horloge::time_point prochaineSeconde;
  TMusiqueEnCours dernier{QStringLiteral("\x01"), {}};
  TSpectre spectre{};
  QTimer pas;
  pas.setInterval(100);
  QObject::connect(&son, &TUniteSon::ArretTermine, &application, &QCoreApplication::quit);
  auto tour = [&] {
    auto finir = [&] {
      pas.stop();
      son.ArreterSon();  // fades out, then ArretTermine ends the loop
    };
    if (secondes >= 0 && Horloge::now() - debut >= std::chrono::duration<double>(secondes)) return finir();
    const TMusiqueEnCours musique = son.MusiqueEnCours();
    if (musique.Titre != dernier.Titre || musique.Artiste != dernier.Artiste) {
      dernier = musique;
      std::printf("Titre : %s | Artiste : %s\n", qPrintable(TexteAffiche(musique.Titre)),
                  qPrintable(TexteAffiche(musique.Artiste)));
    }
    if (!son.SonActif()) {
      std::printf("Fin du flux\n");
      return finir();
    }
    if (Horloge::now() >= prochaineSeconde) {
      prochaineSeconde += std::chrono::seconds(1);
      son.LireSpectre(spectre);
      std::printf("Niveau : %.3f\n", double(spectre[0]));
      if (bandes) {
        std::printf("Bandes :");
        for (std::size_t i = 1; i < spectre.size(); ++i) std::printf(" %.2f", double(spectre[i]));
        std::printf("\n");
      }
    }
  };
  QObject::connect(&pas, &QTimer::timeout, &son, tour);

  // Jumps asked on the standard input, one position in seconds per line.
  std::unique_ptr<QSocketNotifier> entree;
  int cibleSaut = 0;
  if (sauts) {
    entree = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(entree.get(), &QSocketNotifier::activated, &son, [&] {
      char ligne[64] = {};
      const ssize_t n = ::read(STDIN_FILENO, ligne, sizeof ligne - 1);
      if (n <= 0) {
        entree->setEnabled(false);  // the input ended: no more jumps
        return;
      }
      char* fin = nullptr;
      const double position = std::strtod(ligne, &fin);
      if (fin == ligne || position < 0 || position > 1e7 || son.FluxAudio() == 0) return;
      cibleSaut = int(position);
      if (!son.PositionnerSecondes(cibleSaut)) std::printf("Saut : %d refusé\n", cibleSaut);
    });
    QObject::connect(&son, &TUniteSon::PodcastSautTermine, &son,
                     [&cibleSaut](bool fait) { std::printf("Saut : %d %s\n", cibleSaut, fait ? "fait" : "refusé"); });
  }

  // Once the stream plays (or did not open): the report starts, or the program ends.
  auto demarrer = [&](bool joue) {
    etape("connecte");
    if (!joue) {
      std::printf("Echec de connexion\n");
      son.ArreterSon();  // nothing open: the engine is released at once
      application.exit(1);
      return;
    }
    std::printf("Sortie : %s\n", MoteurNomSortie());
    const QString nom = nomIcy(BASS_ChannelGetTags(son.FluxAudio(), MoteurTag::Icy));
    if (!nom.isEmpty()) std::printf("Nom : %s\n", qPrintable(nom));
    debut = Horloge::now();
    prochaineSeconde = debut + std::chrono::seconds(1);
    pas.start();
    QTimer::singleShot(0, &son, tour);
  };
  if (podcast) {
    // The opening runs off this thread; its outcome comes with PodcastLance.
    QObject::connect(&son, &TUniteSon::PodcastLance, &son, [&demarrer](bool joue) { demarrer(joue); });
    son.JouerPodcast(adresses.first());
  } else {
    // The attempts run off this thread; the loop serves them until the end.
    QObject::connect(&son, &TUniteSon::ConnexionTerminee, &son, [&demarrer](bool reussie, bool) { demarrer(reussie); });
    son.Connecter(true);
  }
  return application.exec();
}
