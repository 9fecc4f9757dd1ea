/*
 * Checks the text and data decoders one by one: Base64, gunzip, HTML entities, the cipher, link
 * checking, server comparison and integer reading. Most tests run a table of inputs and expected
 * results through one function and stream the input, so a failure names its row. The functions
 * need no application or network; compressed inputs are made on the spot by the Gzip helper.
 */
#include "Decodage.h"
#include "OutilsStation.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

using station::test::Gzip;

namespace {

// The tables hold UTF-8 text, so accented letters must be decoded before they reach functions that
// work on QString characters.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Each character brings 6 bits and only whole bytes are kept. Any character outside the alphabet,
// "=" and line breaks included, ends the decoding without an error. For "QU" followed by an
// accented letter, 12 bits are read: one byte, "A", and 4 bits dropped.
TEST(DecoderBase64, DecodeJusquAuPremierCaractereEtranger) {
  struct Cas {
    const char* entree;
    QByteArray attendu;
  } cas[] = {
      {"QUJD", "ABC"},
      {"QUJD\nREVG", "ABC"},
      {"QUJDREVG", "ABCDEF"},
      {"QUI=", "AB"},
      {"QUJ", "AB"},  // 18 bits: two bytes, two bits dropped
      {"Q", ""},      // 6 bits: nothing
      {"", ""},
      {"QU\xC3\xA9JD", "A"},  // a letter outside the alphabet ends it
      {"-_QUJD", ""},         // URL-safe characters are foreign here
      {"//79", "\xFF\xFE\xFD"},
  };
  for (const Cas& c : cas) EXPECT_EQ(DecoderBase64(U(c.entree)), c.attendu) << c.entree;
}

TEST(DecoderBase64, UneEntreeEnormeResteLineaire) {
  const QString grand(4 * 1024 * 1024, u'A');
  // Four characters make three bytes, so 4 MiB of characters give 3 MiB.
  EXPECT_EQ(DecoderBase64(grand).size(), 3 * 1024 * 1024);
}

// Decoding ends with the first gzip member; the bytes after it neither fail nor appear in the
// result.
TEST(Gunzip, AllerRetourEtOctetsSuivantsIgnores) {
  const QByteArray texte = QByteArray("podcasts ").repeated(1000);
  EXPECT_EQ(Gunzip(Gzip(texte)), texte);
  EXPECT_EQ(Gunzip(Gzip(texte) + "garbage"), texte);
  EXPECT_EQ(Gunzip(Gzip(QByteArray())), QByteArray());
}

// A gzip member ends with 8 bytes, the CRC-32 and then the length, 4 bytes each. So n - 8 alters
// the CRC, n - 3 alters the length, and cutting 4 bytes removes the length alone. Any damage must
// throw and not return a partial text.
TEST(Gunzip, DesMembresEndommagesLevent) {
  const QByteArray bon = Gzip(QByteArray("Ampliphonie le Player, les podcasts de la station").repeated(20));
  const qsizetype n = bon.size();
  // Flips bits in a copy, so each case starts from the intact member.
  auto modifie = [&](qsizetype position, char ou) {
    QByteArray b = bon;
    b[position] = static_cast<char>(b[position] ^ ou);
    return b;
  };
  const QByteArray cas[] = {
      QByteArray(),
      QByteArray("pas du gzip du tout"),
      bon.left(5),                                  // header cut
      bon.left(n / 2),                              // data cut
      bon.left(n - 4),                              // length missing
      bon.left(n - 1),                              // length cut
      modifie(n - 8, 0x01),                         // CRC-32
      modifie(n - 3, 0x10),                         // length
      modifie(0, 0x01),                             // magic
      modifie(12, 0x55),                            // compressed data
      QByteArray::fromHex("1f8b08000000000000ff"),  // header only
  };
  for (const QByteArray& c : cas) EXPECT_THROW(Gunzip(c), TErreurGzip) << c.toHex().left(40).constData();
}

// The cap is inclusive: 1000 bytes pass with a cap of 1000 and throw with 999. The error has its
// own type, which tells a text that is too long from a damaged one.
TEST(Gunzip, LePlafondDeTailleTientExactementEtArreteUneBombe) {
  const QByteArray mille(1000, 'x');
  EXPECT_EQ(Gunzip(Gzip(mille), 1000).size(), 1000);
  EXPECT_THROW(Gunzip(Gzip(mille), 999), ErreurGzipTropLong);
  // 17 MiB of zeros compress to a few KiB; the default cap is 16 MiB.
  const QByteArray bombe = Gzip(QByteArray(17 * 1024 * 1024, '\0'));
  // Makes sure that the input itself is small, so the refusal comes from the size reached while
  // unpacking.
  ASSERT_LT(bombe.size(), 64 * 1024);
  EXPECT_THROW(Gunzip(bombe), ErreurGzipTropLong);
  EXPECT_EQ(Gunzip(Gzip(QByteArray(TailleMaxGunzip, '\0'))).size(), TailleMaxGunzip);
}

// A numeric reference has two or three digits and is taken as a Windows-1252 byte, modulo 256: 321
// - 256 = 65, which is "A", and 150 is the en dash. What does not form a full reference stays as
// it is. Text produced by a replacement is not decoded a second time, so "&amp;lt;" stops at
// "&lt;".
TEST(DecoderEntites, ReferencesNommeesNumeriquesEtXml) {
  struct Cas {
    const char* entree;
    // In the last row the expected text is split in two literals because "\x0C3" would be read as
    // one escape.
    const char* attendu;
  } cas[] = {
      {"&eacute;t&eacute;", "été"},
      {"&#233;", "é"},
      {"&Eacute;&yuml;&nbsp;", "Éÿ\u00A0"},
      {"&EACUTE;", "&EACUTE;"},  // names are case-sensitive
      {"&amp;lt;", "&lt;"},      // "&amp;" goes last
      {"&quot;a&quot; &gt; &lt;b&gt;", "\"a\" > <b>"},
      {"&#65;", "A"},          // two digits
      {"&#321;", "A"},         // three digits, modulo 256
      {"&#150;", "\u2013"},    // a Windows-1252 byte value
      {"&#38;#38;", "&#38;"},  // scanning goes on after the inserted "&"
      {"fin&#65;", "finA"},    // at the very end
      {"fin&eacute;", "finé"},
      {"fin&#6", "fin&#6"},  // truncated
      {"fin&#", "fin&#"},
      {"&", "&"},
      {"&#1234;", "&#1234;"},  // four digits: not a reference
      {"&#-5;", "&#-5;"},
      {"&#x41;", "&#x41;"},
      {"&&eacute;", "&é"},
      {"&nbsp", "&nbsp"},
      {"&#12;3",
       "\x0C"
       "3"},
  };
  for (const Cas& c : cas) EXPECT_EQ(DecoderEntites(U(c.entree)), U(c.attendu)) << c.entree;
}

TEST(Chiffre, ValeursConnuesEtAllerRetour) {
  // Reference values computed with an independent RC4 and SHA-1.
  EXPECT_EQ(Chiffrer(U("Mot de passe é€"), QStringLiteral("reglages-joueur-radio")),
            QStringLiteral("Vkc6JOfdCV79m2RHR8uX"));
  EXPECT_EQ(Chiffrer(QStringLiteral("a"), U("Clé")), QStringLiteral("yQ=="));
  EXPECT_EQ(Dechiffrer(QStringLiteral("Vkc6JOfdCV79m2RHR8uX"), QStringLiteral("reglages-joueur-radio")),
            U("Mot de passe é€"));
  const QString texte = U("àéîõü — œ & \"ok\"");
  EXPECT_EQ(Dechiffrer(Chiffrer(texte, QStringLiteral("k")), QStringLiteral("k")), texte);
  // A wrong key is not reported in itself; the test only requires that the text differs.
  EXPECT_NE(Dechiffrer(Chiffrer(texte, QStringLiteral("k")), QStringLiteral("autre")), texte);
}

// Stricter than DecoderBase64, which keeps what precedes a foreign character: here one bad
// character, even after the padding, empties the whole result.
TEST(Chiffre, UneEntreeVideOuCasseeDonneVide) {
  EXPECT_EQ(Chiffrer(QString(), QStringLiteral("k")), QString());
  EXPECT_EQ(Dechiffrer(QString(), QStringLiteral("k")), QString());
  EXPECT_EQ(Dechiffrer(QStringLiteral("@@@@"), QStringLiteral("k")), QString());
  EXPECT_EQ(Dechiffrer(U("yQ==é"), QStringLiteral("k")), QString());
  EXPECT_EQ(Dechiffrer(QStringLiteral("yQ=x"), QStringLiteral("k")), QString());
}

// Outer spaces are ignored, case does not matter and the scheme may be absent. Double dots, double
// slashes, a final dot and non-ASCII letters are refused, but after "?" the same dots and slashes
// pass.
TEST(LienValide, TableDeCas) {
  struct Cas {
    const char* lien;
    bool valide;
  } cas[] = {
      {"http://radio.example:8000/flux", true},
      {"  HTTP://RADIO.EXAMPLE/FLUX  ", true},
      {"radio.example/", true},
      {"http://radio.example/flux.mp3", true},
      {"http://radio.example/page?x=..//", true},  // after "?" anything printable
      {"", false},
      {"   ", false},
      {"ht-tp://radio.example/", false},
      {"http://http://radio.example/", false},
      {"http://-radio.example/", false},
      {"http://radio..example/", false},
      {"http://radio.example//flux", false},
      {"http://radio example/", false},
      {"http://radio.example/flux.", false},
      {"http://radio.example/\xC3\xA9t\xC3\xA9", false},
      {"http://", false},
      {"1.2.3.4:8000", true},
  };
  for (const Cas& c : cas) EXPECT_EQ(LienValide(U(c.lien)), c.valide) << c.lien;
}

// Host and port are compared as text, the host without regard to case. A missing port is therefore
// not the same as ":80", while the scheme and the user name do not count. An address that cannot
// be read equals nothing, not even itself.
TEST(MemeServeur, TextesDHoteEtDePort) {
  struct Cas {
    const char* a;
    const char* b;
    bool meme;
  } cas[] = {
      {"http://radio.example:8000/a", "http://RADIO.example:8000/b", true},
      {"http://radio.example/a", "http://radio.example:80/a", false},
      {"http://radio.example:8000/", "http://radio.example:8001/", false},
      {"http://user@radio.example/", "https://radio.example/x", true},
      {"http://[::1]:8000/", "http://[::1]:8000/b", true},
      {"http://radio.example", "http://radio.example?x", true},
      {"radio.example", "radio.example", false},  // cannot be read as an address
      {"http:///a", "http:///b", false},
  };
  for (const Cas& c : cas) {
    EXPECT_EQ(MemeServeur(U(c.a), U(c.b)), c.meme) << c.a << " / " << c.b;
    QString ca, cb;
    // Both readings must succeed before the keys are compared; two unread addresses would
    // otherwise match through their empty keys.
    const bool lus = CleServeur(U(c.a), ca) && CleServeur(U(c.b), cb);
    EXPECT_EQ(lus && ca == cb, c.meme) << c.a << " / " << c.b;
  }
}

// Leading spaces and a sign are accepted, trailing spaces and hexadecimal forms are not. Anything
// unreadable or outside the range of int gives the second argument: 2147483647 is read, 2147483648
// gives -1.
TEST(LireEntier, DecimalSeulement) {
  struct Cas {
    const char* texte;
    int attendu;
  } cas[] = {{"12", 12},
             {" 12", 12},
             {"+7", 7},
             {"-3", -3},
             {"12 ", -1},
             {"", -1},
             {"x", -1},
             {"$1F", -1},
             {"0x10", -1},
             {"2147483647", 2147483647},
             {"2147483648", -1},
             {"-2147483648", -2147483648},
             {"99999999999999999999", -1}};
  for (const Cas& c : cas) EXPECT_EQ(LireEntier(U(c.texte), -1), c.attendu) << c.texte;
}

}  // namespace
