#pragma once
#include <QObject>
#include <QString>

class QTimer;

// The listener count and the hosts' message that takes its place: what the
// label NombreConnectes shows. Owns HorlogeCheckConnectes (the presence
// request) and HorlogeMessageDefilant (the scrolling message). Main thread.
class TConnectes : public QObject {
  Q_OBJECT
 public:
  explicit TConnectes(QObject* parent = nullptr);

  const QString& Nombre() const { return nombre_; }
  const QString& MessageEnCours() const { return messageEnCours_; }

 public Q_SLOTS:
  // The end of the window's construction: the presence request runs.
  void Demarrer();
  void ChangerIntervalle(int millisecondes);
  // Back to the idle listener-count state: no message, an empty count.
  void Reinitialiser();
  void AfficherNombre(const QString& texte);
  void AfficherMessage(const QString& valeur);
  // The sound unit's connection ended: the count is asked a second later,
  // and shown empty meanwhile unless the reconnection was a silent one.
  void SurConnexionTerminee(bool reussie, bool silencieuse);

 Q_SIGNALS:
  void NombreChange(const QString& texte);
  void MessageChange(const QString& message);

 private:
  QTimer* horlogeCheckConnectes_;
  QTimer* horlogeMessageDefilant_;
  QString nombre_;
  QString messageEnCours_;
};
