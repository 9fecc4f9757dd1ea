#pragma once
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <utility>

class TClientHttp;

// Base of the short-lived workers that talk to the station server. A worker
// makes one HTTP request on its own thread, reads the answer there, and hands
// each result back with a blocking call into the main thread, where all
// program state changes. It never frees itself: its owner releases it
// (LibererThread) before the next request of the same kind and when the
// application is about to quit. Created, started and freed on the main
// thread; run() on its own.
class TThreadIndy : public QThread {
  Q_OBJECT
 public:
  // Created suspended: the owner stores it, then calls start().
  TThreadIndy(const QString& url, int delaiLecture, QObject* parent = nullptr);

  QString Reponse;   // written by the worker before it hands back
  QString URL;       // set at creation
  int DelaiLecture;  // set at creation, milliseconds
  // Longest time for the request as a whole, milliseconds (see TClientHttp).
  int DelaiTotal = 20000;
  // Progress marker, written by the worker and by main-thread steps, read by
  // the main thread without a lock.
  std::atomic<int> Etat{0};
  // A release of this worker is waiting for it (main thread only).
  bool EnLiberation = false;

  // The client's time-outs from this worker, and its transfer ended at once
  // when the worker is asked to stop.
  void PreparerClient(TClientHttp& client) const;

 protected:
  // Runs the step on the main thread and waits until it has run; an
  // exception thrown by the step is thrown again here. On the main thread
  // itself the step simply runs.
  void Synchroniser(const std::function<void()>& etape);
  // The steps of a worker that fetches a document (TThreadLecture): the GET,
  // then `lireEtAppliquer` on this thread with the answer; `echec` and `fin`
  // run on the main thread. Nothing thrown leaves it.
  void Lecture(bool rogner, const std::function<void(const QString& reponse)>& lireEtAppliquer,
               const std::function<void()>& echec, const std::function<void()>& fin);
};

// The workers that fetch a document: one GET of URL, the answer read on the
// worker's own thread, then the owner's three steps on the main thread: the
// result applied (a released worker skips it), the failure step when the
// request, the reading or the applying failed (skipped as well once
// released), and last, in every case, the end step. Etat is 1 while the
// request and the reading run, 0 once they are over; the end step may set 2.
// An error thrown by a main-thread step comes back here and counts as a
// failed request. Created and released on the main thread; run() on its own.
template <typename TLu>
class TThreadLecture final : public TThreadIndy {
 public:
  struct TEtapes {
    bool Rogner = false;  // the answer trimmed before it is kept in Reponse and read
    // On the worker: the answer read, the interruption test given for long readings.
    std::function<TLu(const QString& reponse, const std::function<bool()>& interrompre)> Lire;
    // On the main thread, the worker waiting.
    std::function<void(const TLu& lu)> Appliquer;
    std::function<void(int etat)> Echec;
    std::function<void(TThreadIndy& thread)> Fin;
  };

  TThreadLecture(const QString& url, int delaiLecture, TEtapes etapes)
      : TThreadIndy(url, delaiLecture), etapes_(std::move(etapes)) {}

 protected:
  void run() override {
    Lecture(
        etapes_.Rogner,
        [this](const QString& reponse) {
          const TLu lu = etapes_.Lire(reponse, [this] { return isInterruptionRequested(); });
          if (!isInterruptionRequested()) Synchroniser([this, &lu] { etapes_.Appliquer(lu); });
        },
        [this] { etapes_.Echec(Etat); }, [this] { etapes_.Fin(*this); });
  }

 private:
  const TEtapes etapes_;
};

// Each owner keeps the reference to its worker as a member of its own
// (ThreadAnnuaire in the directory, and so on), holding at most one worker.

// Waits at most `millisecondes` (negative: without limit) for the thread to
// end, processing the calling thread's events meanwhile, so a worker blocked
// in a hand-back can finish. True when the thread has ended.
bool AttendreThread(QThread& thread, int millisecondes);

// How a release treats a request on its way.
enum class TLiberation {
  Interrompre,   // its transfer stops at once
  LaisserFinir,  // it gets up to its overall bound (DelaiTotal), then stops
};

// Asks the worker to stop, waits for it (serving hand-backs) and frees it.
// The reference keeps the worker until it has ended, so whatever runs during
// the wait sees the request still under way; a release of the same worker
// started during the wait waits for its end as well and empties the
// reference, leaving the freeing to the first release. A reference that holds
// a new worker once the wait is over is left alone. A worker's own steps
// never release it: the wait would never end.
void LibererThread(TThreadIndy*& reference, TLiberation mode = TLiberation::Interrompre);

// The owner's side for any worker: releases the previous worker of the
// reference (waiting for it), creates the new one, stores it and starts it.
// When any of this throws, the reference is released again and the error
// goes on to the owner, which undoes its own preparations.
void LancerThread(TThreadIndy*& reference, const std::function<TThreadIndy*()>& creer);

// Releases the references in the order given (the program's: directory,
// update check, listener count, dedication, newsletter), each as its mode
// says: a dedication or newsletter on its way gets up to its overall bound;
// every other worker stops at once. A request started during a release's
// wait is released as well. Run it when the application is about to quit,
// while its event loop can still serve hand-backs.
struct TReferenceThread {
  TThreadIndy** Reference;
  TLiberation Mode = TLiberation::Interrompre;
};
void LibererThreads(std::initializer_list<TReferenceThread> references);
