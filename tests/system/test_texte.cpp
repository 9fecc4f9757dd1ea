/*
 * Checks the conversions between bytes and text, then the forms in which text is shown.
 * TexteAffiche gives the expected reading, and a tooltip made by TexteInfoBulle must display
 * exactly that, markup characters included.
 */
#include <gtest/gtest.h>

#include "InfoBulleMontree.h"

#include "Texte.h"

TEST(Texte, Windows1252AllerRetourDeChaqueOctet) {
  QByteArray tous;
  for (int i = 0; i < 256; ++i) tous.append(static_cast<char>(i));
  const QString texte = DepuisWindows1252(tous);
  // One character per byte, even for the five that Windows-1252 leaves undefined; otherwise the
  // way back would lose data.
  EXPECT_EQ(texte.size(), 256);
  EXPECT_EQ(texte[0x80], QChar(0x20AC));
  EXPECT_EQ(texte[0xE9], QChar(0xE9));
  EXPECT_EQ(VersWindows1252(texte), tous);
}

TEST(Texte, CaracteresHorsWindows1252DeviennentPointInterrogation) {
  // The emoji takes two UTF-16 units in a QString but gives a single question mark.
  EXPECT_EQ(VersWindows1252(QString::fromUtf8("é€Ω😀")), QByteArray("\xE9\x80??"));
}

TEST(Texte, Utf8SeulementQuandValide) {
  struct Cas {
    QByteArray octets;
    QString attendu;
  };
  const Cas cas[] = {
      {"caf\xC3\xA9", QString::fromUtf8("café")},
      {"caf\xE9", QString::fromUtf8("café")},
      {"\xC0\xAF", QString::fromUtf8("À¯")},            // overlong form: not UTF-8
      {"\xED\xA0\x80", QString::fromUtf8("í\u00A0€")},  // a surrogate: not UTF-8
      {"", QString()},
  };
  for (const auto& c : cas) EXPECT_EQ(DepuisUtf8OuWindows1252(c.octets), c.attendu) << c.octets.toHex().constData();
}

TEST(Texte, UneInfoBulleMontreLeTexteTelQuelJamaisDuBalisage) {
  const auto montre = amp::test::InfoBulleMontree;
  const QString cas[] = {
      QStringLiteral("Rock && Roll\rLes Volts"),
      QStringLiteral("<b>gras</b> & <img src=\"/etc/passwd\">"),
      QStringLiteral("<a href=\"http://ailleurs/\">clic</a>\r2e ligne"),
      QStringLiteral("a < b && c > d"),
      QStringLiteral("&lt;pas une entit\u00e9&gt;"),
  };
  for (const QString& c : cas) {
    const QString tip = TexteInfoBulle(c);
    EXPECT_EQ(montre(tip), TexteAffiche(c)) << c.toStdString();
  }
  EXPECT_EQ(TexteInfoBulle(QStringLiteral("simple\ret net")), QStringLiteral("simple\net net"));
}

TEST(Texte, AffichageDesRetoursEtDesEsperluettes) {
  EXPECT_EQ(TexteAffiche("a\rb&&c&d"), "a\nb&c&d");
  // CR LF counts as one line break, and ampersands are paired in a single pass: four give two, not
  // one.
  EXPECT_EQ(TexteAffiche("a\r\nb&&&&"), "a\nb&&");
}
