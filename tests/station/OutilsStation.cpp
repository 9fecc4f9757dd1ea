/*
 * Makes the encoded podcast data that station tests feed to a document, and records what the
 * document announces in return. Text from ListePodcasts can go through ValeurPodcasts, which
 * encodes it, compresses it with Gzip and returns Base64. JournalDocument subscribes when
 * constructed, so it must exist before the action under test.
 */
#include "OutilsStation.h"

#include "Texte.h"

#include <QCoreApplication>

#include <zlib.h>

#include <memory>
#include <stdexcept>

namespace station::test {

QByteArray Gzip(const QByteArray& octets) {
  z_stream flux{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
  // wrapper. The zeroed stream selects zlib's default allocators.
  if (deflateInit2(&flux, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  QByteArray sortie(static_cast<qsizetype>(deflateBound(&flux, static_cast<uLong>(octets.size()))) + 64, '\0');
  flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(octets.constData()));
  flux.avail_in = static_cast<uInt>(octets.size());
  flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
  flux.avail_out = static_cast<uInt>(sortie.size());
  // The buffer is sized from deflateBound, so a single Z_FINISH call is expected to reach
  // Z_STREAM_END. The state is freed before the result is tested, so the throw does not leak it.
  const int r = deflate(&flux, Z_FINISH);
  deflateEnd(&flux);
  if (r != Z_STREAM_END) throw std::runtime_error("deflate");
  sortie.truncate(static_cast<qsizetype>(flux.total_out));
  return sortie;
}

QString ValeurPodcasts(const QString& xml) { return QString::fromLatin1(Gzip(VersWindows1252(xml)).toBase64()); }

void AssurerApplication() {
  if (QCoreApplication::instance()) return;
  // QCoreApplication keeps using argc and argv after construction, so they need static storage to
  // last as long as it does.
  static int argc = 1;
  static char nom[] = "test_station";
  static char* argv[] = {nom, nullptr};
  // Lives until the process ends.
  new QCoreApplication(argc, argv);
}

QString ListePodcasts(int nombre) {
  QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<podcasts>\n");
  for (int i = 1; i <= nombre; ++i) {
    // The type cycles with i % 3: podcasts 1, 2 and 3 get I, L and N. Podcast 1 is dated
    // 1700000001.
    xml += QStringLiteral(
               "  <podcast id=\"%1\">\n    <type>%2</type>\n    <date>%3</date>\n"
               "    <style>Musique &amp; d&eacute;couvertes</style>\n"
               "    <nom>L&#39;&eacute;mission num&eacute;ro %1 du soir</nom>\n"
               "    <url_site>/podcasts/emission-%1.html</url_site>\n"
               "    <url_audio>/podcasts/audio/emission-%1.mp3</url_audio>\n  </podcast>\n")
               .arg(i)
               .arg(QLatin1Char("NIL"[i % 3]))
               .arg(1700000000 + i);
  }
  return xml + QStringLiteral("</podcasts>\n");
}

// The lambdas capture this while the connections belong to the document, so the journal must stay
// at its address and outlive the last signal.
JournalDocument::JournalDocument(TDocumentAnnuaire& document) {
  QObject::connect(&document, &TDocumentAnnuaire::IntervalleCheckConnectesChange, &document,
                   [this](int ms) { lignes << QStringLiteral("intervalle %1").arg(ms); });
  QObject::connect(&document, &TDocumentAnnuaire::ConnectesReinitialises, &document, [this] {
    nombreConnectes.clear();
    lignes << QStringLiteral("reinitialiser");
  });
  QObject::connect(&document, &TDocumentAnnuaire::NombreConnectesChange, &document, [this](const QString& texte) {
    nombreConnectes = texte;
    lignes << QStringLiteral("connectes ") + texte;
  });
  QObject::connect(&document, &TDocumentAnnuaire::MessageRecu, &document,
                   [this](const QString& valeur) { lignes << QStringLiteral("message ") + valeur; });
  QObject::connect(&document, &TDocumentAnnuaire::ModeDedicaceChange, &document,
                   [this](int mode) { lignes << QStringLiteral("dedicace %1").arg(mode); });
  QObject::connect(&document, &TDocumentAnnuaire::NewsletterChange, &document,
                   [this](const QString& valeur) { lignes << QStringLiteral("newsletter ") + valeur; });
  QObject::connect(&document, &TDocumentAnnuaire::SaisonChange, &document,
                   [this](int saison) { lignes << QStringLiteral("saison %1").arg(saison); });
  // An empty list still raises remplissages, which tells a repeated announcement from none.
  QObject::connect(&document, &TDocumentAnnuaire::PodcastsChange, &document,
                   [this](const TPodcasts& liste, const QDateTime& date) {
                     ++remplissages;
                     podcasts = liste;
                     datePodcasts = date;
                     lignes << QStringLiteral("podcasts %1").arg(liste.size());
                   });
}

}  // namespace station::test
