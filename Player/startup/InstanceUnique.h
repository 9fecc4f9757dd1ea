#pragma once
#include <QObject>
#include <QString>

#include <functional>
#include <thread>

#include <sys/types.h>

// The single-instance handshake between two copies of the program, over a
// per-user local socket named after the window class and the title (so
// another version, with another title, is not found).

// Path of the socket of the window of that title.
QString CheminSocketFenetre(const QString& titreLogiciel);

enum class ResultatContact {
  Repondu,        // the running copy answered in time: this copy ends
  Remplacee,      // it did not answer; it was this program, and was ended
  AucuneFenetre,  // nothing to talk to, or a stranger: both run
};

// Sends "OK" to the running copy and waits at most delaiMs for its answer.
// A copy that does not answer is ended only when the socket's peer runs
// under the same user and is this same program file.
ResultatContact ContacterCopieLancee(const QString& cheminSocket, int delaiMs = 2000);

// Serialises the start of copies of the program: a copy holds it from its
// single-instance test until it listens for the wake-up, so that a copy
// started at the same moment finds the first one already answering. A copy
// that keeps it longer than delaiMs (stopped in between) is not waited for.
// Taken and released on the main thread.
class TVerrouDemarrage {
 public:
  explicit TVerrouDemarrage(const QString& nom, int delaiMs = 10000);
  ~TVerrouDemarrage();
  TVerrouDemarrage(const TVerrouDemarrage&) = delete;
  TVerrouDemarrage& operator=(const TVerrouDemarrage&) = delete;

  bool Tenu() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The running copy's side of the handshake. A thread of its own reads the
// other copy's line and asks the main thread for a beat through its event
// loop; it answers "OK" once the beat comes. A main thread that is only busy
// (a document being applied, a connection attempt) turns its event loop
// within the other copy's 2 s and is never replaced; a frozen one never
// beats, gets no answer, and is replaced. The wake-up is then posted to the
// main thread. It
// listens as soon as it is built, before the window exists: wake-ups that
// come before SurReveil are kept and delivered then. A socket of that name
// that still accepts connections belongs to a live program and is never
// removed; only a dead one is replaced. Owned by the main thread.
class TServeurReveil : public QObject {
  Q_OBJECT
 public:
  explicit TServeurReveil(const QString& cheminSocket, QObject* parent = nullptr);
  // Arreter.
  ~TServeurReveil() override;

  bool Ecoute() const { return ecoute_ >= 0; }

  // Stops listening: the answering thread ends and the socket is removed,
  // when it is still ours. Called when the application is about to quit, so
  // that a copy started during a slow quit starts anew instead of waking
  // the copy that goes.
  void Arreter();

  // reveil runs on the main thread at each wake-up, from the event loop.
  void SurReveil(std::function<void()> reveil);

 private:
  void Servir();  // the answering thread
  void ReveilRecu();
  void Battre();  // the main thread's beat

  QByteArray chemin_;
  int ecoute_ = -1;
  int arret_[2] = {-1, -1};  // a pipe: a byte written stops the thread
  int pouls_[2] = {-1, -1};  // a pipe: the main thread's beats
  dev_t peripherique_ = 0;   // identity of the socket file we made
  ino_t inoeud_ = 0;
  std::thread fil_;
  std::function<void()> reveil_;
  int reveilsEnAttente_ = 0;
};
