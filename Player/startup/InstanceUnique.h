#pragma once
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

// The single-instance handshake between two copies of the program, over a
// per-user local socket named after the window class and the title (so
// another version, with another title, is not found).

// Path of the socket of the window of that title.
QString CheminSocketFenetre(const QString& titreLogiciel);

enum class ResultatContact {
  Repondu,      // the running copy answered in time: this copy ends
  Remplacee,    // it did not answer; it was this program, and was ended
  AucuneFenetre,  // nothing to talk to, or a stranger: both run
};

// Sends "OK" to the running copy and waits at most delaiMs for its answer.
// A copy that does not answer is ended only when the socket's peer runs
// under the same user and is this same program file.
ResultatContact ContacterCopieLancee(const QString& cheminSocket, int delaiMs = 2000);

// The running copy's side: answers "OK" and then calls reveil() on the
// main thread. Takes the socket's name over from a stale or foreign owner.
class ServeurReveil : public QObject {
  Q_OBJECT
 public:
  ServeurReveil(const QString& cheminSocket, std::function<void()> reveil, QObject* parent = nullptr);
  bool ecoute() const;

 private:
  void connexionEntrante();

  QLocalServer* serveur_;
  std::function<void()> reveil_;
};
