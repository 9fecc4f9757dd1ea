#pragma once
#include "DocumentAnnuaire.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& texte, std::ostream* flux) { *flux << '"' << texte.toStdString() << '"'; }

namespace station::test {

// A gzip member of the bytes (zlib, default level).
QByteArray Gzip(const QByteArray& octets);

// The "podcasts" value for an XML text: Windows-1252, gzip, Base64.
QString ValeurPodcasts(const QString& xml);

// A podcast-list XML text of `nombre` podcasts as the station writes them.
QString ListePodcasts(int nombre);

// Creates the QCoreApplication that timers and hand-backs need, once per
// test process.
void AssurerApplication();

// Processes events until the condition holds or the time is up.
template <class Condition>
bool AttendreQue(Condition condition, int millisecondes);

// What a TDocumentAnnuaire announces, one line per signal, in order.
class JournalDocument {
 public:
  explicit JournalDocument(TDocumentAnnuaire& document);
  QStringList lignes;
  QString nombreConnectes;
  int remplissages = 0;
  TPodcasts podcasts;  // the last PodcastsChange
  QDateTime datePodcasts;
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
