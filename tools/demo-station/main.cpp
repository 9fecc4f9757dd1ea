// ampliphonie-station: the demo station server. See README.md.
#include "Scenario.h"
#include "Station.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

void Usage() {
  std::cerr << "usage: ampliphonie-station [--port N] [--host ADDRESS] [--scenario FILE]\n"
               "                           [--port-file FILE] [--log FILE] [--media DIR]\n"
               "                           [--threads N] [--exit-with-parent]\n";
}

// Writes beside the target and renames over it, so a process waiting for the file never sees it
// empty or half written. The inner block closes the stream, and so flushes it, before the rename.
bool EcrirePort(const std::string& chemin, int port) {
  const std::string temporaire = chemin + ".tmp";
  {
    std::ofstream f(temporaire, std::ios::trunc);
    f << port << "\n";
    if (!f) return false;
  }
  return std::rename(temporaire.c_str(), chemin.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 8780;
  std::string hote = "127.0.0.1", scenarioChemin = AMP_STATION_SCENARIO_DEFAUT, fichierPort;
  station::OptionsStation options;
  options.DossierMedias = AMP_STATION_MEDIA_DEFAUT;
  bool avecParent = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i past the value it returns, so the loop does not take that value for an option.
    const auto suivant = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    // stoi and stoul throw on text that is not a number or does not fit; that ends in the usage
    // text and status 2, like an unknown option.
    try {
      if (a == "--port")
        port = std::stoi(suivant());
      else if (a == "--host")
        hote = suivant();
      else if (a == "--scenario")
        scenarioChemin = suivant();
      else if (a == "--port-file")
        fichierPort = suivant();
      else if (a == "--log")
        options.Journal = suivant();
      else if (a == "--media")
        options.DossierMedias = suivant();
      else if (a == "--threads")
        options.Fils = static_cast<size_t>(std::stoul(suivant()));
      else if (a == "--exit-with-parent")
        avecParent = true;
      else {
        Usage();
        return a == "--help" ? 0 : 2;
      }
    } catch (const std::exception&) {
      Usage();
      return 2;
    }
  }
  // Port 0 is allowed and asks for any free port. The upper bound on threads also stops "-1",
  // which stoul wraps to a huge value.
  if (port < 0 || port > 65535 || options.Fils < 4 || options.Fils > 1024) {
    Usage();
    return 2;
  }

  // Stop signals are taken by one thread (sigwait); every other thread
  // inherits the mask. A write to a closed connection must not kill us.
  std::signal(SIGPIPE, SIG_IGN);
  sigset_t arrets;
  sigemptyset(&arrets);
  sigaddset(&arrets, SIGINT);
  sigaddset(&arrets, SIGTERM);
  sigaddset(&arrets, SIGHUP);
  // Must come before any thread is created, since a thread started earlier would keep these
  // signals unblocked and their default action would end the process.
  pthread_sigmask(SIG_BLOCK, &arrets, nullptr);
  if (avecParent) {
    // The parent is noted before the request and compared after it: if it died in between, no
    // signal would come, but the parent id would have changed.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) return 0;  // the parent is already gone
  }

  // Declared before the server, which keeps a reference to it, so it is destroyed after it.
  station::Scenario scenario(scenarioChemin);
  std::string erreur;
  if (!scenario.Charger(erreur)) {
    std::cerr << "ampliphonie-station: " << erreur << "\n";
    return 1;
  }
  station::Station serveur(scenario, options);
  if (!serveur.Preparer(erreur)) {
    std::cerr << "ampliphonie-station: " << erreur << "\n";
    return 1;
  }
  const int choisi = serveur.Lier(hote, port);
  if (choisi <= 0) {
    std::cerr << "ampliphonie-station: cannot listen on " << hote << ":" << port << "\n";
    return 1;
  }
  // Written only once the port is bound, and with the port really obtained, which matters when 0
  // was asked for.
  if (!fichierPort.empty() && !EcrirePort(fichierPort, choisi)) {
    std::cerr << "ampliphonie-station: cannot write " << fichierPort << "\n";
    return 1;
  }
  std::cout << "ampliphonie-station: listening on http://" << hote << ":" << choisi << std::endl;

  std::atomic<bool> fini{false};
  std::thread signaux([&] {
    int recu = 0;
    sigwait(&arrets, &recu);
    // A signal may come before the server listens: insist until it ended.
    while (!fini.load()) {
      serveur.Arreter();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  // Each request also checks the file; this thread picks up changes between requests, about every
  // 250 ms, until the stop is requested.
  std::thread surveillance([&] {
    while (serveur.SignalArret().Attendre(std::chrono::milliseconds(250))) scenario.Surveiller();
  });
  const bool ok = serveur.Servir();
  // Set before the wake-up below, so a signal thread that was still waiting skips its loop.
  // Arreter is called again for the case where the server ended without a signal: the watching
  // thread needs the stop request to finish, or its join would block.
  fini = true;
  serveur.Arreter();
  // Wake the signal thread if the server ended on its own.
  pthread_kill(signaux.native_handle(), SIGTERM);
  signaux.join();
  surveillance.join();
  std::cout << "ampliphonie-station: stopped" << std::endl;
  return ok ? 0 : 1;
}
