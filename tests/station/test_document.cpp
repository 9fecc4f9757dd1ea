/*
 * Checks how the text of a directory answer becomes changes in a document. LireDocument splits the
 * text into lines, drops those with no lasting effect and decodes the podcast list;
 * TDocumentAnnuaire::Appliquer then carries out the lines left, and JournalDocument notes the
 * resulting signals in order. Podcast and Liste build XML that ValeurPodcasts turns into the value
 * of a "podcasts:" line. Later tests feed oversized or malformed input and check that the limits
 * on size and work, or an interruption, empty the list without losing the other lines.
 */
#include "Decodage.h"
#include "DocumentAnnuaire.h"
#include "LectureAnnuaire.h"
#include "OutilsStation.h"
#include "Texte.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using station::test::JournalDocument;
using station::test::ListePodcasts;
using station::test::ValeurPodcasts;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The journal is built on the document, so the document must stay declared before it.
struct Document : ::testing::Test {
  TDocumentAnnuaire document;
  JournalDocument journal{document};
  // Read as a worker reads it, applied as the main thread applies it.
  void Appliquer(const QString& texte) { document.Appliquer(LireDocument(texte)); }
};

// The key is read in any case and a space before the number is accepted. One listener gives the
// singular, while zero, a negative number or unreadable text gives an empty string.
TEST_F(Document, LesLignesConDonnentLeNombreDeConnectes) {
  struct Cas {
    const char* ligne;
    const char* texte;
  } cas[] = {
      {"CON:3", "3 connectés"}, {"con:3", "3 connectés"},   {"con:1", "1 connecté"}, {"con:0", ""}, {"con:x", ""},
      {"con:-4", ""},           {"Con: 12", "12 connectés"}};
  for (const Cas& c : cas) {
    journal.lignes.clear();
    // The marker proves that an empty result was really sent: with "con:x" the text must change
    // from "avant" to nothing.
    journal.nombreConnectes = QStringLiteral("avant");
    Appliquer(U(c.ligne));
    EXPECT_EQ(journal.nombreConnectes, U(c.texte)) << c.ligne;
    // Only the first two entries are compared, since the entry for the listener count follows them
    // and differs from case to case.
    EXPECT_EQ(journal.lignes.mid(0, 2),
              (QStringList{QStringLiteral("intervalle 300000"), QStringLiteral("reinitialiser")}))
        << c.ligne;
  }
}

// A lone carriage return ends a line just as a line feed does. Lines with no colon, an unknown key
// or an empty key leave no entry. The value starts after the first colon, so "msg:deux:points"
// keeps its second one.
TEST_F(Document, ChaqueLigneVaASonDestinataireDansLOrdre) {
  // Lines that each leave an effect of their own are applied in order.
  Appliquer(
      U("dedi:1\rnewsletter:1\nsans deux-points\nautre:chose\nseason:3\n:vide\ncon:2\npodcasts:\n"
        "msg:deux:points"));
  EXPECT_EQ(journal.lignes, (QStringList{
                                QStringLiteral("dedicace 1"),
                                QStringLiteral("newsletter 1"),
                                QStringLiteral("saison 3"),
                                QStringLiteral("intervalle 300000"),
                                QStringLiteral("reinitialiser"),
                                U("connectes 2 connectés"),
                                QStringLiteral("podcasts 0"),
                                QStringLiteral("intervalle 300000"),
                                QStringLiteral("message deux:points"),
                            }));
}

// Unreadable numbers are not all treated alike: "dedi:z" is applied as -1, whereas "season:x"
// disappears. The earlier "dedi:1" still shows in the journal, ahead of the newsletter entry.
TEST_F(Document, LesLignesSansEffetDurableNeSontPasAppliquees) {
  // The message before "con" is wiped by it, the season "x" is ignored, the
  // last "dedi" and "season" stand: those are the lines applied.
  Appliquer(
      U("msg:Écoutez http://radio.example:8000/ ce soir\r\ndedi:1\rnewsletter:1\nseason:x\r\n"
        "sans deux-points\nautre:chose\ndedi:z\nseason:3\n:vide\ncon:2\npodcasts:\nmsg:deux:points"));
  EXPECT_EQ(journal.lignes, (QStringList{
                                QStringLiteral("dedicace 1"),
                                QStringLiteral("newsletter 1"),
                                QStringLiteral("dedicace -1"),
                                QStringLiteral("saison 3"),
                                QStringLiteral("intervalle 300000"),
                                QStringLiteral("reinitialiser"),
                                U("connectes 2 connectés"),
                                QStringLiteral("podcasts 0"),
                                QStringLiteral("intervalle 300000"),
                                QStringLiteral("message deux:points"),
                            }));
}

// Without a "podcasts:" line no list signal is sent, and the date stays invalid, as it was before
// any list arrived.
TEST_F(Document, SansLignePodcastsNiLaListeNiSaDateNeChangent) {
  Appliquer(QStringLiteral("con:1\nmsg:x"));
  EXPECT_FALSE(document.DatePodcasts().isValid());
  EXPECT_EQ(journal.remplissages, 0);
}

// A null argument leaves its attribute or element out altogether, which is how the tests get a
// record without id, type or audio. Nothing is escaped, so entities and raw line breaks reach the
// XML as written, and the extra text must itself be markup.
QString Podcast(const char* id, const char* type, const char* date, const char* nom, const char* audio,
                const char* extra = "") {
  QString s = QStringLiteral("<podcast");
  if (id) s += QStringLiteral(" id=\"%1\"").arg(U(id));
  s += QStringLiteral(">");
  if (type) s += QStringLiteral("<type>%1</type>").arg(U(type));
  if (date) s += QStringLiteral("<date>%1</date>").arg(U(date));
  if (nom) s += QStringLiteral("<nom>%1</nom>").arg(U(nom));
  if (audio) s += QStringLiteral("<url_audio>%1</url_audio>").arg(U(audio));
  s += U(extra);
  return s + QStringLiteral("</podcast>");
}

QString Liste(const QStringList& podcasts) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<podcasts>") + podcasts.join(QString()) +
         QStringLiteral("</podcasts>");
}

// Four records survive: I7, N7, L14 and N17. The others fail on an unknown or absent type, an id
// that is absent, zero or negative, a date of zero or not a number, a blank name, no audio
// address, a repeated key, or an element that is not a podcast. The element name and the type are
// read in any case. A line break costs record 16 its place because it is in the audio address, but
// costs record 17 only its site address.
TEST_F(Document, LaListeDePodcastsEstDecodeeFiltreeEtSansDoublons) {
  const QString xml = Liste({
      Podcast("7", " interview ", "1700000000", "  Caf&eacute; &amp; co  ", " /p/7.mp3 ",
              "<style> Jazz&#150;Rock </style><url_site> /site/7 </url_site>"),
      Podcast("7", "Interview", "1700000001", "double", "/p/7b.mp3"),  // same key: dropped
      Podcast("7", "news", "1700000002", "autre type", "/p/n7.mp3"),   // N7: kept
      Podcast("8", "xyz", "1700000000", "mauvais type", "/a.mp3"),
      Podcast("0", "N", "1700000000", "id nul", "/a.mp3"),
      Podcast("-3", "N", "1700000000", "id négatif", "/a.mp3"),
      Podcast("9", "N", "1700000000", "sans audio", nullptr),
      Podcast("10", "N", "0", "date nulle", "/a.mp3"),
      Podcast("11", "N", "x", "date illisible", "/a.mp3"),
      Podcast("12", nullptr, "1700000000", "sans type", "/a.mp3"),
      Podcast("13", "L", "1700000000", "   ", "/a.mp3"),
      Podcast(nullptr, "L", "1700000000", "sans id", "/a.mp3"),
      QStringLiteral(
          "<PODCAST id=\"14\"><type>l</type><date>5</date><nom>casse</nom><url_audio>/l.mp3</url_audio></PODCAST>"),
      // Line breaks inside an address would reach a request line.
      Podcast("16", "N", "1700000000", "injection", "/p/16.mp3\r\nX-Injecte: 1"),
      Podcast("17", "N", "1700000000", "site coupe", "/p/17.mp3", "<url_site>/s\n17</url_site>"),
      QStringLiteral(
          "<autre id=\"15\"><type>L</type><date>5</date><nom>autre</nom><url_audio>/l.mp3</url_audio></autre>"),
  });
  // The records come out of the reading, before the main thread sees them.
  const TDocumentLu lu = LireDocument(QStringLiteral("podcasts:") + ValeurPodcasts(xml));
  // The filtering is already done at this stage: one line, to replace the list, carrying the four
  // records that Appliquer will hand on.
  ASSERT_EQ(lu.Lignes.size(), 1);
  EXPECT_EQ(lu.Lignes[0].Effet, TEffetPodcasts::Remplacer);
  EXPECT_EQ(lu.Lignes[0].Podcasts.size(), 4);

  QSignalSpy espion(&document, &TDocumentAnnuaire::PodcastsChange);
  document.Appliquer(lu);
  ASSERT_EQ(espion.size(), 1);
  const auto recus = espion.at(0).at(0).value<TPodcasts>();
  ASSERT_EQ(recus.size(), 4);
  const TPodcast& p = recus[0];
  EXPECT_EQ(p.Id, 7);
  EXPECT_EQ(p.Type, QStringLiteral("I"));
  EXPECT_EQ(p.Cle, QStringLiteral("I7"));
  EXPECT_EQ(p.Date, 1700000000);
  EXPECT_EQ(p.Nom, U("Café & co"));
  // The reference &#150; is read as the Windows-1252 byte 0x96, an en dash, and not as the control
  // character U+0096.
  EXPECT_EQ(p.Style, U("Jazz\u2013Rock"));
  EXPECT_EQ(p.UrlSite, QStringLiteral("/site/7"));
  EXPECT_EQ(p.UrlAudio, QStringLiteral("/p/7.mp3"));
  EXPECT_EQ(recus[1].Cle, QStringLiteral("N7"));
  EXPECT_EQ(recus[2].Cle, QStringLiteral("L14"));
  EXPECT_EQ(recus[3].Cle, QStringLiteral("N17"));
  EXPECT_EQ(recus[3].UrlSite, QString());
  EXPECT_EQ(recus[3].UrlAudio, QStringLiteral("/p/17.mp3"));
  EXPECT_EQ(document.Podcasts().size(), 4);
  EXPECT_TRUE(document.DatePodcasts().isValid());
  // The signal's second argument is the date that the document keeps for the list.
  EXPECT_EQ(espion.at(0).at(1).toDateTime(), document.DatePodcasts());
}

// A value that cannot be decoded empties the list, and so does an empty one. XML that can be read
// but yields no usable record leaves the previous list in place.
TEST_F(Document, DesValeursIllisiblesViderLaListeUnElementAbsentLaGarde) {
  const QString bonne = QStringLiteral("podcasts:") + ValeurPodcasts(Liste({Podcast("1", "N", "9", "a", "/a.mp3")}));
  struct Cas {
    QString ligne;
    int attendus;  // podcasts left after the line, starting from one
  } cas[] = {
      {QStringLiteral("podcasts:"), 0},
      {QStringLiteral("podcasts:   "), 0},
      {QStringLiteral("podcasts:") + QString::fromLatin1(QByteArray("pas du gzip").toBase64()), 0},
      {QStringLiteral("podcasts:@@@@"), 0},
      {bonne.left(bonne.size() / 2), 0},  // truncated gzip
      {QStringLiteral("podcasts:") + ValeurPodcasts(QStringLiteral("<podcasts><podcast id=\"2\"/></podcasts>")), 1},
      {QStringLiteral("podcasts:") + ValeurPodcasts(QStringLiteral("<r><autre/></r>")), 1},
      {QStringLiteral("autre:ligne"), 1},
  };
  // Each round starts again from a list of one podcast, so the expected count shows directly
  // whether the line emptied the list or kept it.
  for (const Cas& c : cas) {
    Appliquer(bonne);
    ASSERT_EQ(document.Podcasts().size(), 1);
    const int avant = journal.remplissages;
    const QDateTime dateAvant = document.DatePodcasts();
    Appliquer(c.ligne);
    EXPECT_EQ(document.Podcasts().size(), c.attendus) << c.ligne.left(60).toStdString();
    const bool lignePodcasts = c.ligne.startsWith(QStringLiteral("podcasts:"));
    // Each "podcasts:" line sends the list signal once, even when the list is kept. Any other line
    // sends none and leaves the date alone.
    EXPECT_EQ(journal.remplissages - avant, lignePodcasts ? 1 : 0);
    if (!lignePodcasts) {
      EXPECT_EQ(document.DatePodcasts(), dateAvant);
    }
  }
}

TEST_F(Document, DesCorpsHostilesSontSansEffet) {
  QByteArray binaire(70000, '\0');
  // 7919 is odd, so the pattern runs through all 256 byte values, line ends and colons included,
  // before it repeats.
  for (int i = 0; i < binaire.size(); ++i) binaire[i] = static_cast<char>((i * 7919) & 0xFF);
  const QString textes[] = {
      QString(),
      QString::fromLatin1(binaire),
      QString(5 * 1024 * 1024, u'c') + QStringLiteral("on:2"),
      QStringLiteral("con:2\r\r\n\n\rcon:3"),
      QStringLiteral("podcasts:") + QString(5 * 1024 * 1024, u'A'),
  };
  // All the texts go to the same document. The long run of "c" ends in "con:2", but the key is the
  // whole run and so matches nothing. The mixed line ends still separate two "con" lines, and the
  // last one gives the 3 checked below.
  for (const QString& t : textes) Appliquer(t);
  EXPECT_EQ(journal.nombreConnectes, QStringLiteral("3 connectés"));
  EXPECT_TRUE(document.Podcasts().isEmpty());
}

// A Base64 value of a few tens of kilobytes that gunzips to `octets` of
// overlapping tags: the XML reader's worst shape.
QString ValeurBombe(qsizetype octets) {
  // Each 12-character piece opens a tag inside another that is never closed, so a great many
  // unfinished tags overlap.
  QByteArray xml = "<podcasts>";
  while (xml.size() < octets) xml += "<a <b x=\"1\" ";
  // The loop has reached at least the requested size, so cutting to one less and adding the final
  // bracket gives exactly that many bytes.
  xml.truncate(octets - 1);
  xml += '>';
  return QString::fromLatin1(station::test::Gzip(xml).toBase64());
}

TEST_F(Document, UneListeReelleDeMilliersDePodcastsResteLoinDesBornes) {
  const QString valeur = ValeurPodcasts(ListePodcasts(5000));
  // Half of each bound is still enough.
  TLimitesDocument moitie;
  // With both limits halved, 5000 podcasts must still be read in full, which leaves at least a
  // factor of two between a large list and the limits.
  moitie.TailleMaxOctets /= 2;
  moitie.TravailMax /= 2;
  const TDocumentLu lu = LireDocument(QStringLiteral("podcasts:") + valeur, moitie);
  EXPECT_FALSE(lu.LimiteAtteinte);
  ASSERT_EQ(lu.Lignes.size(), 1);
  EXPECT_EQ(lu.Lignes[0].Effet, TEffetPodcasts::Remplacer);
  EXPECT_EQ(lu.Lignes[0].Podcasts.size(), 5000);
}

// The first value goes over the size limit and the second over the work limit. Both must raise
// LimiteAtteinte and turn the list line into one that empties the list.
TEST_F(Document, UnDocumentHostileSArreteAuxBornes) {
  const TLimitesDocument limites;
  struct Cas {
    const char* nom;
    QString valeur;
  } cas[] = {
      // 16 MiB once gunzipped: beyond the size bound.
      {"bombe gzip", ValeurBombe(16 * 1024 * 1024)},
      // Within the size bound, but the tags overlap: beyond the work bound.
      {"balises chevauchantes", ValeurBombe(limites.TailleMaxOctets / 2)},
  };
  const QString bonne = QStringLiteral("podcasts:") + ValeurPodcasts(ListePodcasts(3));
  for (const Cas& c : cas) {
    // A good list, then as many such lines as a 4 MiB answer holds: the
    // last list stands, and it is out of bounds, so the list is emptied.
    QStringList lignes{bonne, QStringLiteral("con:4")};
    // The 10 added to the value's length stands for the nine characters of "podcasts:" and the
    // line feed.
    const int nombre = static_cast<int>(4 * 1024 * 1024 / (c.valeur.size() + 10));
    for (int i = 0; i < nombre; ++i) lignes << QStringLiteral("podcasts:") + c.valeur;
    TDocumentLu lu = LireDocument(lignes.join(u'\n'), limites);
    EXPECT_TRUE(lu.LimiteAtteinte) << c.nom;
    // Only "con:4" and the last list line remain, because a later list replaces the earlier ones,
    // including the good one at the top.
    ASSERT_EQ(lu.Lignes.size(), 2) << c.nom;
    EXPECT_EQ(lu.Lignes[1].Effet, TEffetPodcasts::Vider) << c.nom;
    EXPECT_TRUE(lu.Lignes[1].Podcasts.isEmpty());
    document.Appliquer(lu);
    EXPECT_TRUE(document.Podcasts().isEmpty()) << c.nom;
    // Going over a limit affects the list alone: the listener count from the same answer is still
    // applied.
    EXPECT_EQ(journal.nombreConnectes, QStringLiteral("4 connectés")) << c.nom;
    // A good list after them stands: the lists before it are not decoded.
    lignes << bonne;
    // The same oversized values are present, yet no limit is reached, which shows that no work is
    // spent on a list that a later one replaces.
    lu = LireDocument(lignes.join(u'\n'), limites);
    EXPECT_FALSE(lu.LimiteAtteinte) << c.nom;
    ASSERT_EQ(lu.Lignes.size(), 2) << c.nom;
    EXPECT_EQ(lu.Lignes[1].Effet, TEffetPodcasts::Remplacer) << c.nom;
    EXPECT_EQ(lu.Lignes[1].Podcasts.size(), 3) << c.nom;
  }
}

// The callback asks to stop from its very first call. The "con" line is still read, with the value
// 1, but the list that would have been decoded becomes an order to empty the list. The first list
// is absent because the second replaces it.
TEST_F(Document, UneInterruptionArreteLaLectureDesListes) {
  const QString bonne = QStringLiteral("podcasts:") + ValeurPodcasts(ListePodcasts(3));
  const TDocumentLu lu = LireDocument(bonne + QStringLiteral("\ncon:1\n") + bonne, {}, [] { return true; });
  ASSERT_EQ(lu.Lignes.size(), 2);
  EXPECT_EQ(lu.Lignes[0].Entier, 1);
  EXPECT_EQ(lu.Lignes[1].Effet, TEffetPodcasts::Vider);
}

// A carriage return followed by a line feed counts as one line end. A line end closes a line
// without opening another, so "\r\n\r" gives two empty lines and a final "\r\n" adds none. An
// empty text gives no line at all.
TEST(LignesTexte, CrLfEtMelanges) {
  EXPECT_EQ(LignesTexte(QStringLiteral("a\r\nb\rc\nd")), (QStringList{"a", "b", "c", "d"}));
  EXPECT_EQ(LignesTexte(QStringLiteral("a\n\nb\r\n")), (QStringList{"a", "", "b"}));
  EXPECT_EQ(LignesTexte(QStringLiteral("\r\n\r")), (QStringList{"", ""}));
  EXPECT_EQ(LignesTexte(QString()), QStringList());
}

}  // namespace
