/*
 * Checks the functions that turn a podcast into displayed text: its two lines, its times and the
 * part of a long line that fits a row. The tests share only a small builder and a fixed date, and
 * feed tables of inputs with their expected strings. Time zones are passed in explicitly, and
 * widths are measured with the same font as the text, so results do not hang on the machine's
 * settings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QFont>
#include <QFontMetrics>

#include "ApplicationQt.h"
#include "PositionPodcast.h"
#include "TextePodcast.h"

namespace {

// 14 March 2013, 00:00 UTC.
constexpr qint32 kQuatorzeMars2013 = 1363219200;

TPodcastData Podcast(const QString& type, qint32 id, const QString& style, const QString& nom = QStringLiteral("Nom")) {
  TPodcastData d;
  d.Id = id;
  d.Type = type;
  d.Cle = type + QString::number(id);
  d.Style = style;
  d.Date = kQuatorzeMars2013;
  d.Nom = nom;
  return d;
}

// In these zone strings a negative offset lies east of Greenwich. Midnight UTC on the 14th is
// 01:00 that day in CET-1, but 19:00 on the 13th in EST5.
TEST(TextePodcast, LaDateEstCelleDuFuseauDeChaqueCoteDeGreenwich) {
  const TPodcastData news = Podcast(QStringLiteral("N"), 12, QString());
  EXPECT_EQ(TextePodcast(news, 2, *LireRegleTZ(QStringLiteral("CET-1"))), QStringLiteral("News n°12 du 14/03/2013"));
  EXPECT_EQ(TextePodcast(news, 2, *LireRegleTZ(QStringLiteral("EST5"))), QStringLiteral("News n°12 du 13/03/2013"));
  EXPECT_EQ(TextePodcast(news, 2, *LireRegleTZ(QStringLiteral("UTC0"))), QStringLiteral("News n°12 du 14/03/2013"));
}

TEST(TextePodcast, LesLignesSelonLeGenreEtLesBlancsReplies) {
  const TTimeZoneInformation utc{};
  struct Cas {
    TPodcastData d;
    int ligne;
    const char* attendu;
  };
  // The second line's wording follows the type, and news shows its id in place of the style. A
  // style of two blanks is not treated as empty: two blanks remain before "du", where an empty
  // style leaves one. Line numbers other than 1 and 2 give an empty text.
  const Cas cas[] = {
      {Podcast(QStringLiteral("I"), 3, QString()), 2, "Interview du 14/03/2013"},
      {Podcast(QStringLiteral("I"), 3, QStringLiteral("rock")), 2, "Interview rock du 14/03/2013"},
      {Podcast(QStringLiteral("L"), 4, QStringLiteral(" jazz ")), 2, "Live jazz du 14/03/2013"},
      {Podcast(QStringLiteral("L"), 4, QStringLiteral("  ")), 2, "Live  du 14/03/2013"},
      {Podcast(QStringLiteral("N"), 5, QStringLiteral("ignoré")), 2, "News n°5 du 14/03/2013"},
      {Podcast(QStringLiteral("N"), 5, QString(), QStringLiteral("  Le journal \t")), 1, "Le journal"},
      {Podcast(QStringLiteral("N"), 5, QString()), 3, ""},
      {Podcast(QStringLiteral("N"), 5, QString()), 0, ""},
  };
  for (const Cas& c : cas) EXPECT_EQ(TextePodcast(c.d, c.ligne, utc), QString::fromUtf8(c.attendu)) << c.attendu;
}

TEST(TextePodcast, LesBlancsSeReplientEnUnSeulPassage) {
  // Blanks at the ends go; inside, each pair becomes one blank in a single pass, so two give one,
  // but three and four both give two.
  EXPECT_EQ(ReplierBlancs(QStringLiteral("  a  b   c    d  ")), QStringLiteral("a b  c  d"));
  EXPECT_EQ(ReplierBlancs(QStringLiteral("     ")), QString());
  EXPECT_EQ(ReplierBlancs(QString()), QString());
}

// Halves go to the even neighbour: 1.0 becomes 1.5 and shows 2, while 2.0 becomes 2.5 and also
// shows 2. Negative, NaN and huge times show 0.
TEST(PositionAffichee, TPlusUnDemiArrondiAuPairLePlusProche) {
  // At its very start a podcast reads 00:00: 0.5 rounds to 0, not away from it.
  const std::pair<double, int> cas[] = {
      {0.0, 0}, {0.01, 1},  {0.5, 1},  {1.0, 2},          {2.0, 2}, {2.5, 3},
      {4.0, 4}, {59.7, 60}, {-1.0, 0}, {std::nan(""), 0}, {2e9, 0},
  };
  for (const auto& [t, secondes] : cas) EXPECT_EQ(PositionAffichee(t), secondes) << t;
  EXPECT_EQ(TexteDuree(PositionAffichee(0.0)), QStringLiteral("00:00"));
}

TEST(TexteDuree, HeuresMinutesEtSecondes) {
  // Hours appear only from 3600 seconds and are not limited to two digits: 3726 is 1 hour, 2
  // minutes and 6 seconds. A negative duration reads as zero.
  const std::pair<qint32, const char*> cas[] = {
      {0, "00:00"},
      {75, "01:15"},
      {3599, "59:59"},
      {3600, "01:00:00"},
      {3726, "01:02:06"},
      {60, "01:00"},
      {101 * 3600, "101:00:00"},
      {-5, "00:00"},
      {2147483647, "596523:14:07"},
  };
  for (const auto& [secondes, texte] : cas) EXPECT_EQ(TexteDuree(secondes), QString::fromLatin1(texte)) << secondes;
}

TEST(LigneAffichee, UneLigneTropLongueDefileEtFinitParDesPoints) {
  QFont police;
  police.setPixelSize(12);
  const QFontMetrics mesure(police);
  const QString court = QStringLiteral("Court");
  // The width comes from a measured text, so the long line overflows and the short one fits
  // whichever font is found.
  const int largeur = mesure.horizontalAdvance(QStringLiteral("Une ligne assez"));
  // A line that fits is drawn whole, whatever its scroll position.
  EXPECT_EQ(LigneAffichee(court, 1, largeur, police), court);
  EXPECT_EQ(LigneAffichee(court, 4, largeur, police), court);
  const QString longue = QStringLiteral("Une ligne assez longue pour ne pas tenir");
  const QString debut = LigneAffichee(longue, 1, largeur, police);
  EXPECT_TRUE(debut.startsWith(QStringLiteral("Une"))) << debut.toStdString();
  EXPECT_TRUE(debut.endsWith(QStringLiteral("…"))) << debut.toStdString();
  EXPECT_LE(mesure.horizontalAdvance(debut), largeur);
  // Position 0 counts as the first character; position 5 starts at "ligne".
  EXPECT_EQ(LigneAffichee(longue, 0, largeur, police), debut);
  EXPECT_TRUE(LigneAffichee(longue, 5, largeur, police).startsWith(QStringLiteral("ligne")));
  // The end of the line fits: no ellipsis.
  const qsizetype fin = longue.size() - 4;
  EXPECT_EQ(LigneAffichee(longue, int(fin), largeur, police), longue.mid(fin - 1));
  // One word longer than the row is cut, with the ellipsis.
  const QString mot(200, QLatin1Char('m'));
  const QString coupe = LigneAffichee(mot, 1, largeur, police);
  EXPECT_TRUE(coupe.endsWith(QStringLiteral("…")));
  EXPECT_LE(mesure.horizontalAdvance(coupe), largeur);
  EXPECT_EQ(LigneAffichee(longue, 1, 0, police), QString());
  // A name of a million characters: its first line all the same, from any position.
  const QString enorme = QString(1000000, QLatin1Char('a')).replace(7, 1, QLatin1Char(' '));
  // The last position lies beyond the end of the name; the result must stay within the width and
  // 1024 characters there too.
  for (int position : {1, 500000, 999990, 2000000}) {
    const QString vue = LigneAffichee(enorme, position, largeur, police);
    EXPECT_LE(mesure.horizontalAdvance(vue), largeur) << position;
    EXPECT_LE(vue.size(), 1024) << position;
  }
}

}  // namespace
