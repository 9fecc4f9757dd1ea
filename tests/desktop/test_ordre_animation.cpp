/*
 * Checks the functions that read an animation's order, a text of picture numbers separated by
 * commas, and step through it, then those that shorten a tooltip. They take all they need as
 * arguments, so a caller must carry position and picture from one step to the next, as Suite does
 * here.
 */
#include <gtest/gtest.h>

#include <QList>
#include <climits>

#include "OrdreAnimation.h"

namespace {

TEST(OrdreAnimation, ValiditeEtNombreDEntrees) {
  struct Cas {
    const char* ordre;
    bool valide;
    int entrees;
  };
  // An empty order has no entries; otherwise there is one more than there are commas, so "0,,1,"
  // counts 4. Only the digits 0 to 9 and commas are accepted, without spaces or signs.
  const Cas cas[] = {
      {"", true, 0},      {"0", true, 1},   {"0,1", true, 2}, {"0,,1,", true, 4}, {",", true, 2}, {"0;1", false, 0},
      {"0, 1", false, 0}, {"-1", false, 0}, {"1a", false, 0}, {"٣", false, 0},  // an Arabic-Indic digit is not one of
                                                                                // ours
  };
  for (const Cas& c : cas) {
    const QString ordre = QString::fromUtf8(c.ordre);
    EXPECT_EQ(OrdreValide(ordre), c.valide) << c.ordre;
    if (c.valide) {
      EXPECT_EQ(NombreEntrees(ordre), c.entrees) << c.ordre;
    }
  }
}

TEST(OrdreAnimation, LectureDesEntrees) {
  // A number too large for an int is held at INT_MAX instead of wrapping round; 2147483648 is the
  // first such value.
  const QString ordre = QStringLiteral("3,,12,99999999999999999999,0");
  EXPECT_EQ(EntreeOrdre(ordre, 0), 3);
  EXPECT_EQ(EntreeOrdre(ordre, 1), 0);  // empty entry
  EXPECT_EQ(EntreeOrdre(ordre, 2), 12);
  EXPECT_EQ(EntreeOrdre(ordre, 3), INT_MAX);
  EXPECT_EQ(EntreeOrdre(ordre, 4), 0);
  EXPECT_EQ(EntreeOrdre(ordre, 5), 0);  // past the end
  EXPECT_EQ(EntreeOrdre(ordre, -1), 0);
  EXPECT_EQ(EntreeOrdre(QStringLiteral("2147483648"), 0), INT_MAX);
}

// Runs `pas` steps from the start and gives the pictures shown.
QList<int> Suite(const QString& ordre, int nombreImages, int imageDepart, int pas) {
  QList<int> images;
  int position = 0;
  int image = imageDepart;
  for (int i = 0; i < pas; ++i) {
    const auto p = PasSuivant(ordre, position, image, nombreImages);
    // No next step, as with an empty picture list, ends the series early.
    if (!p) break;
    position = p->position;
    image = p->image;
    images << image;
  }
  return images;
}

TEST(OrdreAnimation, SuitesDImages) {
  struct Cas {
    const char* nom;
    const char* ordre;
    int nombreImages;
    int depart;
    QList<int> attendues;
  };
  // The starting picture is not in the results: "2,0,1" moves to its second entry first, giving 0,
  // 1, 2, then wraps to 0. An entry beyond the list gives the last picture, so 5 of 2 shows 1.
  const Cas cas[] = {
      {"deux images alternent", "0,1", 2, 0, {1, 0, 1, 0}},
      {"une entree au-dela donne la derniere", "0,5", 2, 0, {1, 0, 1}},
      {"ordre a trois entrees", "2,0,1", 3, 2, {0, 1, 2, 0}},
      {"entree vide lue 0", "1,,1", 2, 1, {0, 1, 1, 0}},
      {"sans ordre: suivante puis 0", "", 3, 0, {1, 2, 0, 1}},
      {"sans ordre, image de depart hors liste", "", 2, 7, {0, 1, 0}},
      {"nombre enorme", "0,99999999999999999999", 4, 0, {3, 0, 3}},
      {"liste vide: rien", "0,1", 0, 0, {}},
  };
  for (const Cas& c : cas) {
    // Where nothing is expected, three steps are still tried; with none, the check would pass
    // whatever PasSuivant did.
    const int pas = c.attendues.isEmpty() ? 3 : static_cast<int>(c.attendues.size());
    EXPECT_EQ(Suite(QString::fromUtf8(c.ordre), c.nombreImages, c.depart, pas), c.attendues) << c.nom;
  }
}

TEST(OrdreAnimation, UnOrdreEnormeResteUtilisable) {
  QString ordre;
  for (int i = 0; i < 100000; ++i) ordre += i % 2 ? QStringLiteral("1,") : QStringLiteral("0,");
  ordre += QStringLiteral("7");
  ASSERT_TRUE(OrdreValide(ordre));
  EXPECT_EQ(NombreEntrees(ordre), 100001);
  // From the last but one entry the step reaches the final 7, held to 2 because there are three
  // pictures.
  const auto p = PasSuivant(ordre, 99999, 0, 3);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->position, 100000);
  EXPECT_EQ(p->image, 2);
}

TEST(InfoBulle, CoupeeA127CaracteresDansLaPageDeCode) {
  const QString long200 = QString(200, u'x');
  EXPECT_EQ(CouperInfoBulle(long200, false), QString(127, u'x'));
  EXPECT_EQ(CouperInfoBulle(long200, true), QString(127, u'x'));
  // Outside Unicode mode a character the code page lacks becomes '?'.
  EXPECT_EQ(CouperInfoBulle(QString::fromUtf8("Été € Ω"), false), QString::fromUtf8("Été € ?"));
  EXPECT_EQ(CouperInfoBulle(QString::fromUtf8("Été € Ω"), true), QString::fromUtf8("Été € Ω"));
  // A character outside the basic plane straddling the cut is left out whole.
  const QString emoji = QString(126, u'a') + QString::fromUtf8("😀") + QStringLiteral("b");
  // The emoji takes two UTF-16 units, the 127th and 128th, so a cut at 127 would keep half of it;
  // the text stops at 126.
  EXPECT_EQ(CouperInfoBulle(emoji, true), QString(126, u'a'));
  EXPECT_EQ(CouperTexte(QStringLiteral("abc"), 10), QStringLiteral("abc"));
}

}  // namespace
