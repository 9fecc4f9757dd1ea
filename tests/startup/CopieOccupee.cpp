// A copy of the program whose main thread is busy for a while: the program's
// own start-up (single instance, settings), then, instead of the window, a
// main thread that works at least 5 s and until the file named by the first
// argument exists, in steps of 200 ms between which it turns its event loop,
// as the program's own long work does. With "--gelee" the main thread
// freezes instead, for good, while the process and its answering thread
// live on. It writes "pret" when it listens and "reveil" at each wake-up.
// Without argument it starts and serves like the program.
#include "Demarrage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

#include <unistd.h>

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

  if (arguments.value(0) == QLatin1String("--gelee")) {
    for (;;) ::pause();  // until a signal ends the process
  } else if (!arguments.isEmpty()) {
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < 5000 || (!QFile::exists(arguments.first()) && chrono.elapsed() < 60000)) {
      QThread::msleep(200);
      QCoreApplication::processEvents();
    }
  }
  return QApplication::exec();
}
