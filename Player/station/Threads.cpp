#include "Threads.h"

#include "ClientHttp.h"
#include "Decodage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QVariant>

#include <algorithm>
#include <exception>
#include <stdexcept>

// The worker's hand-backs and its end reach the main thread through Qt's
// event queue and QThread::wait, whose locks live in libQt6Core: a
// ThreadSanitizer build, which does not instrument Qt, cannot see that they
// order the two threads. These marks say so, on the worker's address: a
// release where one thread hands over, an acquire where the other takes it.
#if defined(__SANITIZE_THREAD__)
#define AMP_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define AMP_TSAN 1
#endif
#endif
#ifdef AMP_TSAN
extern "C" void __tsan_acquire(void* adresse);
extern "C" void __tsan_release(void* adresse);
#define AMP_TSAN_ACQUERIR(adresse) __tsan_acquire(adresse)
#define AMP_TSAN_LIBERER(adresse) __tsan_release(adresse)
#else
#define AMP_TSAN_ACQUERIR(adresse) static_cast<void>(adresse)
#define AMP_TSAN_LIBERER(adresse) static_cast<void>(adresse)
#endif

TThreadIndy::TThreadIndy(const QString& url, int delaiLecture, QObject* parent)
    : QThread(parent), URL(url), DelaiLecture(delaiLecture) {
#ifdef AMP_TSAN
  // Emitted by the worker itself once run() has returned: its last writes
  // are handed to whoever waits for its end (AttendreThread).
  connect(
      this, &QThread::finished, this, [this] { AMP_TSAN_LIBERER(static_cast<QThread*>(this)); }, Qt::DirectConnection);
#endif
}

void TThreadIndy::PreparerClient(TClientHttp& client) const {
  client.DelaiLecture = DelaiLecture;
  client.DelaiTotal = DelaiTotal;
  client.Interrompre = [this] { return isInterruptionRequested(); };
}

void TThreadIndy::Synchroniser(const std::function<void()>& etape) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) throw std::runtime_error("pas d'application");
  if (QThread::currentThread() == application->thread()) {
    etape();
    return;
  }
  std::exception_ptr erreur;
  AMP_TSAN_LIBERER(this);
  const bool remis = QMetaObject::invokeMethod(
      application,
      [this, &etape, &erreur] {
        AMP_TSAN_ACQUERIR(this);
        try {
          etape();
        } catch (...) {
          // Whatever the step throws is not swallowed: it goes back to the
          // worker, whose own guard handles it (nothing may leave the event
          // loop's handler).
          erreur = std::current_exception();
        }
        AMP_TSAN_LIBERER(this);
      },
      Qt::BlockingQueuedConnection);
  AMP_TSAN_ACQUERIR(this);
  if (!remis) throw std::runtime_error("remise au fil principal impossible");
  if (erreur) std::rethrow_exception(erreur);
}

void TThreadIndy::Lecture(bool rogner, const std::function<void(const QString& reponse)>& lireEtAppliquer,
                          const std::function<void()>& echec, const std::function<void()>& fin) {
  Etat = 1;
  bool reussi = false;
  try {
    {
      TClientHttp client;
      PreparerClient(client);  // the time-outs, and the transfer stopped when the worker is released
      const QString texte = client.GetTexte(URL);
      Reponse = rogner ? Rogner(texte) : texte;
    }
    lireEtAppliquer(Reponse);
    reussi = true;
  } catch (const std::exception&) {
    // A failed request (TErreurHttp), memory running out while reading the
    // answer, or an error of the main-thread step carried back: all are a
    // failed request, handled by the failure step.
  }
  try {
    if (!reussi && !isInterruptionRequested()) Synchroniser(echec);
  } catch (const std::exception&) {
    // No application left to hand back to, or the step failed: the last
    // step still runs.
  }
  Etat = 0;
  try {
    Synchroniser(fin);
  } catch (const std::exception&) {
    // No application left to hand back to, or a slot of the last step
    // failed: the worker ends all the same.
  }
}

bool AttendreThread(QThread& thread, int millisecondes) {
  QDeadlineTimer limite(millisecondes < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(millisecondes));
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const qint64 reste = limite.remainingTime();
    if (thread.wait(QDeadlineTimer(reste < 0 ? 10 : std::min<qint64>(reste, 10)))) {
      AMP_TSAN_ACQUERIR(&thread);
      return true;
    }
    if (limite.hasExpired()) {
      const bool finie = thread.isFinished();
      if (finie) AMP_TSAN_ACQUERIR(&thread);
      return finie;
    }
  }
}

namespace {

// Waits for the end, however long (a worker ends within its overall bound),
// serving hand-backs.
void AttendreFin(TThreadIndy& thread) {
  while (!AttendreThread(thread, -1)) {
  }
}

}  // namespace

void LibererThread(TThreadIndy*& reference, TLiberation mode) {
  TThreadIndy* thread = reference;
  if (!thread) return;
  if (mode == TLiberation::LaisserFinir && !thread->isInterruptionRequested()) {
    const int delaiLecture = std::max(thread->DelaiLecture, 0);
    AttendreThread(*thread, std::max(thread->DelaiTotal, 2 * delaiLecture) + 1000);
  }
  thread->requestInterruption();
  if (thread->EnLiberation) {
    // Inside the wait of an earlier release of the same worker: the first
    // release frees it.
    AttendreFin(*thread);
    if (reference == thread) reference = nullptr;
    return;
  }
  thread->EnLiberation = true;
  AttendreFin(*thread);
  if (reference == thread) reference = nullptr;
  delete thread;
}

void LancerThread(TThreadIndy*& reference, const std::function<TThreadIndy*()>& creer) {
  try {
    // A worker started while the previous one was being released goes too.
    while (reference) LibererThread(reference);
    reference = creer();
    reference->start();
  } catch (...) {
    // Not swallowed: the half-made worker goes, the error goes on to the
    // owner.
    LibererThread(reference);
    throw;
  }
}

void LibererThreads(std::initializer_list<TReferenceThread> references) {
  for (const TReferenceThread& r : references)
    while (*r.Reference) LibererThread(*r.Reference, r.Mode);
}
