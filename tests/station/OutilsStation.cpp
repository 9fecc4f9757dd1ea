#include "OutilsStation.h"

#include "Texte.h"

#include <QCoreApplication>

#include <zlib.h>

#include <memory>
#include <stdexcept>

namespace station::test {

QByteArray Gzip(const QByteArray& octets) {
  z_stream flux{};
  if (deflateInit2(&flux, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  QByteArray sortie(static_cast<qsizetype>(deflateBound(&flux, static_cast<uLong>(octets.size()))) + 64, '\0');
  flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(octets.constData()));
  flux.avail_in = static_cast<uInt>(octets.size());
  flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
  flux.avail_out = static_cast<uInt>(sortie.size());
  const int r = deflate(&flux, Z_FINISH);
  deflateEnd(&flux);
  if (r != Z_STREAM_END) throw std::runtime_error("deflate");
  sortie.truncate(static_cast<qsizetype>(flux.total_out));
  return sortie;
}

QString ValeurPodcasts(const QString& xml) {
  return QString::fromLatin1(Gzip(VersWindows1252(xml)).toBase64());
}

void AssurerApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char nom[] = "test_station";
  static char* argv[] = {nom, nullptr};
  // Lives until the process ends.
  new QCoreApplication(argc, argv);
}

FenetreTest::FenetreTest() {
  horlogeListeIP.setInterval(10000);
  horlogeMiseAJour.setInterval(10000);
}

void FenetreTest::ChangerIntervalleCheckConnectes(int ms) {
  intervalleCheckConnectes = ms;
  journal << QStringLiteral("intervalle %1").arg(ms);
}
void FenetreTest::ReinitialiserConnectes() {
  nombreConnectes.clear();
  journal << QStringLiteral("reinitialiser");
}
void FenetreTest::AfficherNombreConnectes(const QString& texte) {
  nombreConnectes = texte;
  journal << QStringLiteral("connectes ") + texte;
}
void FenetreTest::AfficherMessage(const QString& valeur) { journal << QStringLiteral("message ") + valeur; }
void FenetreTest::AppliquerModeDedicace(int mode) { journal << QStringLiteral("dedicace %1").arg(mode); }
void FenetreTest::AppliquerNewsletter(const QString& valeur) { journal << QStringLiteral("newsletter ") + valeur; }
void FenetreTest::ChangerSaison(int saison) { journal << QStringLiteral("saison %1").arg(saison); }
void FenetreTest::RemplirListePodcasts() {
  ++remplissages;
  journal << QStringLiteral("podcasts");
}
void FenetreTest::ChangerRetenterReactive(bool reactive) {
  retenterReactive = reactive;
  journal << (reactive ? QStringLiteral("retenter oui") : QStringLiteral("retenter non"));
}

}  // namespace station::test
