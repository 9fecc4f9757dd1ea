#pragma once
#include "FenetreStation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <vector>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& texte, std::ostream* flux) { *flux << '"' << texte.toStdString() << '"'; }

namespace station::test {

// A gzip member of the bytes (zlib, default level).
QByteArray Gzip(const QByteArray& octets);

// The "podcasts" value for an XML text: Windows-1252, gzip, Base64.
QString ValeurPodcasts(const QString& xml);

// Creates the QCoreApplication that timers and hand-backs need, once per
// test process.
void AssurerApplication();

// Processes events until the condition holds or the time is up.
template <class Condition>
bool AttendreQue(Condition condition, int millisecondes);

// The window's side, recorded. Real timers, so the directory code sees what
// it would see in the window.
class FenetreTest : public IFenetreStation {
 public:
  FenetreTest();
  QTimer horlogeListeIP;
  QTimer horlogeMiseAJour;
  QStringList journal;  // one line per call, in order
  int intervalleCheckConnectes = 0;
  QString nombreConnectes;
  bool retenterReactive = true;
  int remplissages = 0;

  void ChangerIntervalleCheckConnectes(int ms) override;
  void ReinitialiserConnectes() override;
  void AfficherNombreConnectes(const QString& texte) override;
  void AfficherMessage(const QString& valeur) override;
  void AppliquerModeDedicace(int mode) override;
  void AppliquerNewsletter(const QString& valeur) override;
  void ChangerSaison(int saison) override;
  void RemplirListePodcasts() override;
  QTimer& HorlogeListeIP() override { return horlogeListeIP; }
  QTimer& HorlogeMiseAJour() override { return horlogeMiseAJour; }
  void ChangerRetenterReactive(bool reactive) override;
};

}  // namespace station::test

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

template <class Condition>
bool station::test::AttendreQue(Condition condition, int millisecondes) {
  QElapsedTimer montre;
  montre.start();
  while (!condition()) {
    if (montre.elapsed() > millisecondes) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}
