// A copy of the program whose main thread is busy for a while: the program's
// own start-up (single instance, settings), then, instead of the window, a
// main thread that stays blocked at least 5 s and until the file named by
// the first argument exists. It writes "pret" when it listens and "reveil"
// at each wake-up, which the event loop delivers once the block is over.
// Without argument it starts and serves like the program.
#include "Demarrage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();

  TContexteDemarrage contexte;
  const int fin = PreparerDemarrage({}, contexte);
  if (fin >= 0) return fin;
  contexte.ServeurReveil->SurReveil([] {
    std::puts("reveil");
    std::fflush(stdout);
  });
  std::puts(contexte.ServeurReveil->Ecoute() ? "pret" : "sourde");
  std::fflush(stdout);

  if (!arguments.isEmpty()) {
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < 5000 || (!QFile::exists(arguments.first()) && chrono.elapsed() < 60000))
      QThread::msleep(20);
  }
  return QApplication::exec();
}
