#include "DocumentAnnuaire.h"
#include "OutilsStation.h"

#include <gtest/gtest.h>

using station::test::FenetreTest;
using station::test::ValeurPodcasts;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

struct Document : ::testing::Test {
  FenetreTest fenetre;
  TDocumentAnnuaire document{fenetre};
};

TEST_F(Document, ListenerCountLines) {
  struct Cas {
    const char* ligne;
    const char* texte;
  } cas[] = {{"CON:3", "3 connectés"}, {"con:3", "3 connectés"}, {"con:1", "1 connecté"},
             {"con:0", ""},           {"con:x", ""},            {"con:-4", ""},
             {"Con: 12", "12 connectés"}};
  for (const Cas& c : cas) {
    fenetre.journal.clear();
    fenetre.nombreConnectes = QStringLiteral("avant");
    document.AppliquerDocument(U(c.ligne));
    EXPECT_EQ(fenetre.nombreConnectes, U(c.texte)) << c.ligne;
    EXPECT_EQ(fenetre.journal.mid(0, 2), (QStringList{QStringLiteral("intervalle 300000"), QStringLiteral("reinitialiser")}))
        << c.ligne;
  }
}

TEST_F(Document, EachLineGoesToItsOwnerInOrder) {
  document.AppliquerDocument(
      U("msg:Écoutez http://radio.example:8000/ ce soir\r\ndedi:1\rnewsletter:1\nseason:x\r\n"
        "sans deux-points\nautre:chose\ndedi:z\nseason:3\n:vide"));
  EXPECT_EQ(fenetre.journal, (QStringList{
                                 QStringLiteral("intervalle 300000"),
                                 U("message Écoutez http://radio.example:8000/ ce soir"),
                                 QStringLiteral("dedicace 1"),
                                 QStringLiteral("newsletter 1"),
                                 QStringLiteral("saison -1"),
                                 QStringLiteral("dedicace -1"),
                                 QStringLiteral("saison 3"),
                             }));
  EXPECT_FALSE(document.DatePodcasts.isValid());
}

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

TEST_F(Document, PodcastListIsDecodedFilteredAndDeduplicated) {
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
      QStringLiteral("<PODCAST id=\"14\"><type>l</type><date>5</date><nom>casse</nom><url_audio>/l.mp3</url_audio></PODCAST>"),
      QStringLiteral("<autre id=\"15\"><type>L</type><date>5</date><nom>autre</nom><url_audio>/l.mp3</url_audio></autre>"),
  });
  document.AppliquerDocument(QStringLiteral("podcasts:") + ValeurPodcasts(xml));
  ASSERT_EQ(document.Podcasts.size(), 3);
  const TPodcast& p = document.Podcasts[0];
  EXPECT_EQ(p.Id, 7);
  EXPECT_EQ(p.Type, QStringLiteral("I"));
  EXPECT_EQ(p.Cle, QStringLiteral("I7"));
  EXPECT_EQ(p.Date, 1700000000);
  EXPECT_EQ(p.Nom, U("Café & co"));
  EXPECT_EQ(p.Style, U("Jazz\u2013Rock"));
  EXPECT_EQ(p.UrlSite, QStringLiteral("/site/7"));
  EXPECT_EQ(p.UrlAudio, QStringLiteral("/p/7.mp3"));
  EXPECT_EQ(document.Podcasts[1].Cle, QStringLiteral("N7"));
  EXPECT_EQ(document.Podcasts[2].Cle, QStringLiteral("L14"));
  EXPECT_TRUE(document.DatePodcasts.isValid());
  EXPECT_EQ(fenetre.remplissages, 1);
}

TEST_F(Document, BadPodcastValuesEmptyTheListAMissingElementKeepsIt) {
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
  for (const Cas& c : cas) {
    document.AppliquerDocument(bonne);
    ASSERT_EQ(document.Podcasts.size(), 1);
    document.DatePodcasts = QDateTime();
    const int avant = fenetre.remplissages;
    document.AppliquerDocument(c.ligne);
    EXPECT_EQ(document.Podcasts.size(), c.attendus) << c.ligne.left(60).toStdString();
    const bool lignePodcasts = c.ligne.startsWith(QStringLiteral("podcasts:"));
    EXPECT_EQ(document.DatePodcasts.isValid(), lignePodcasts);
    EXPECT_EQ(fenetre.remplissages - avant, lignePodcasts ? 1 : 0);
  }
}

TEST_F(Document, HostileBodiesAreHarmless) {
  QByteArray binaire(70000, '\0');
  for (int i = 0; i < binaire.size(); ++i) binaire[i] = static_cast<char>((i * 7919) & 0xFF);
  const QString textes[] = {
      QString(),
      QString::fromLatin1(binaire),
      QString(5 * 1024 * 1024, u'c') + QStringLiteral("on:2"),
      QStringLiteral("con:2\r\r\n\n\rcon:3"),
      QStringLiteral("podcasts:") + QString(5 * 1024 * 1024, u'A'),
  };
  for (const QString& t : textes) document.AppliquerDocument(t);
  EXPECT_EQ(fenetre.nombreConnectes, QStringLiteral("3 connectés"));
  EXPECT_TRUE(document.Podcasts.isEmpty());
}

TEST(LignesTexte, CrLfAndMixes) {
  EXPECT_EQ(LignesTexte(QStringLiteral("a\r\nb\rc\nd")), (QStringList{"a", "b", "c", "d"}));
  EXPECT_EQ(LignesTexte(QStringLiteral("a\n\nb\r\n")), (QStringList{"a", "", "b"}));
  EXPECT_EQ(LignesTexte(QStringLiteral("\r\n\r")), (QStringList{"", ""}));
  EXPECT_EQ(LignesTexte(QString()), QStringList());
}

}  // namespace
