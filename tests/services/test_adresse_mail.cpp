#include <gtest/gtest.h>

#include <QString>

#include "AdresseMail.h"

namespace {

TEST(AdresseMail, LesAdressesValidesPassent) {
  const char16_t* valides[] = {u"a@b.cd",
                               u"jean.dupont@radio.fr",
                               u"jean.d.upont@ma-radio.co.uk",
                               u"\"jean dupont\"@radio.fr",
                               u"\"a\\\"b\"@radio.fr",
                               u"\"a\".b@radio.fr",
                               u"a.\"b c\"@radio.fr",
                               u"z\u00e9o@radio.fr",
                               u"a+b!#$%&'*=?^_`{|}~@x9.y--z",
                               u"a@b.c",
                               u"A@B.C1"};
  for (const char16_t* adresse : valides) {
    const QString s = QString::fromUtf16(adresse);
    EXPECT_TRUE(AdresseMailValide(s)) << s.toStdString();
  }
}

TEST(AdresseMail, LesAdressesInvalidesEchouent) {
  const char16_t* invalides[] = {u"",             // empty
                                 u"a@radio",      // a domain without a dot
                                 u"a@9radio.fr",  // a label that begins with a digit
                                 u"a@radio.9fr",
                                 u"a@radio-.fr",  // a label that ends with a hyphen
                                 u"a@radio.fr-",
                                 u"a..b@radio.fr",  // two dots in the local part
                                 u".a@radio.fr",    // begins with a dot
                                 u"a@radio.fr.",    // a dot at the very end
                                 u"a b@radio.fr",   // a space without quotes
                                 u"a@",
                                 u"@radio.fr",
                                 u"a@@radio.fr",
                                 u"a@radio..fr",
                                 u"a.@radio.fr",
                                 u"a@ra_dio.fr",
                                 u"\"a\rb\"@radio.fr",  // a carriage return inside quotes
                                 u"\"ab@radio.fr",      // quotes left open
                                 u"\"a\"b@radio.fr",    // an atom right after quotes
                                 u"a\x7f@radio.fr",
                                 u"a(b)@radio.fr",
                                 u"a@radio.fr\n",
                                 u"\u4e2d@radio.fr",  // no Windows-1252 byte
                                 u"\"\u4e2d\"@radio.fr",
                                 u"\U0001F600@radio.fr"};
  for (const char16_t* adresse : invalides) {
    const QString s = QString::fromUtf16(adresse);
    EXPECT_FALSE(AdresseMailValide(s)) << s.toStdString();
  }
}

TEST(AdresseMail, UneTresLongueAdresseEstJugeeSansPeine) {
  QString longue = QString(1 << 20, u'a') + u'@';
  for (int i = 0; i < 1000; ++i) longue += QStringLiteral("ab.");
  EXPECT_TRUE(AdresseMailValide(longue + u'c'));
  EXPECT_FALSE(AdresseMailValide(longue));
}

}  // namespace
