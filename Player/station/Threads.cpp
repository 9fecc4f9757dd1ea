#include "Threads.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QVariant>

#include <exception>
#include <stdexcept>

TThreadIndy* ThreadAnnuaire = nullptr;
TThreadIndy* ThreadMiseAJour = nullptr;
TThreadIndy* ThreadConnectes = nullptr;
TThreadIndy* ThreadDedicace = nullptr;
TThreadIndy* ThreadNewsletter = nullptr;

TThreadIndy::TThreadIndy(const QString& url, int delaiLecture, QObject* parent)
    : QThread(parent), URL(url), DelaiLecture(delaiLecture) {}

void TThreadIndy::Synchroniser(const std::function<void()>& etape) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) throw std::runtime_error("pas d'application");
  if (QThread::currentThread() == application->thread()) {
    etape();
    return;
  }
  std::exception_ptr erreur;
  const bool remis = QMetaObject::invokeMethod(
      application,
      [&etape, &erreur] {
        try {
          etape();
        } catch (...) {
          erreur = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (!remis) throw std::runtime_error("remise au fil principal impossible");
  if (erreur) std::rethrow_exception(erreur);
}

bool AttendreThread(QThread& thread, int millisecondes) {
  QDeadlineTimer limite(millisecondes < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(millisecondes));
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 reste = limite.remainingTime();
    if (thread.wait(QDeadlineTimer(reste < 0 ? 10 : std::min<qint64>(reste, 10)))) return true;
    if (limite.hasExpired()) return thread.isFinished();
  }
}

void LibererThread(TThreadIndy*& reference) {
  TThreadIndy* thread = reference;
  reference = nullptr;
  if (!thread) return;
  try {
    thread->requestInterruption();
    AttendreThread(*thread, 1000);
    // Freeing a running thread waits for its end, still serving hand-backs.
    AttendreThread(*thread, -1);
    delete thread;
  } catch (...) {
  }
}

void LancerThread(TThreadIndy*& reference, const std::function<TThreadIndy*()>& creer) {
  try {
    // A worker started while the previous one was being released goes too.
    while (reference) LibererThread(reference);
    reference = creer();
    InstallerLiberationThreads();
    reference->start();
  } catch (...) {
    LibererThread(reference);
    throw;
  }
}

void LibererThreads() {
  LibererThread(ThreadAnnuaire);
  LibererThread(ThreadMiseAJour);
  LibererThread(ThreadConnectes);
  LibererThread(ThreadDedicace);
  LibererThread(ThreadNewsletter);
}

void InstallerLiberationThreads() {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || application->property("amp.liberationThreads").toBool()) return;
  application->setProperty("amp.liberationThreads", true);
  QObject::connect(application, &QCoreApplication::aboutToQuit, application, [] { LibererThreads(); });
}
