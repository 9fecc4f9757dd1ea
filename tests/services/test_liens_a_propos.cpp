/*
 * Checks that the mail links carry the program's name and version as their subject, and that
 * neither the address nor the version can change the link's structure. The links are built and
 * then taken apart again with Qt's own URL classes.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "LiensAPropos.h"
#include "Version.h"

namespace {

QString SujetDecode(const QUrl& lien) {
  // Full decoding is needed to compare with plain text; the default form may leave some characters
  // percent-encoded.
  return QUrlQuery(lien).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
}

TEST(LiensAPropos, LeSujetPorteLeNomEtLaVersion) {
  const QUrl lien = LienMail(QStringLiteral("auteur@ampliphonie.invalid"), QStringLiteral("1.2.0.7"));
  ASSERT_TRUE(lien.isValid());
  EXPECT_EQ(lien.scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(lien.path(QUrl::FullyDecoded), QStringLiteral("auteur@ampliphonie.invalid"));
  EXPECT_EQ(SujetDecode(lien), QStringLiteral("Ampliphonie le Player 1.2.0.7"));
  EXPECT_EQ(QUrlQuery(lien).queryItems().size(), 1);
  // What the mail program receives, decoded as it decodes it.
  EXPECT_EQ(QUrl::fromPercentEncoding(lien.toEncoded()),
            QStringLiteral("mailto:auteur@ampliphonie.invalid?subject=Ampliphonie le Player 1.2.0.7"));
  // The program's own version.
  EXPECT_EQ(SujetDecode(LienMail(QStringLiteral("a@b.cd"), VersionCourante().Texte)),
            QStringLiteral("Ampliphonie le Player 1.2.0.5"));
}

TEST(LiensAPropos, DesCaracteresSpeciauxNAjoutentRienAuLien) {
  // Each special character would mean something if left bare: "&" starts another item, "#" a
  // fragment, and "%41" would decode to "A". The "?" in the address below would start the query
  // too early.
  const QString version = QStringLiteral("1.2&cc=espion@x.fr#%41+b");
  const QUrl lien = LienMail(QStringLiteral("a?bcc=z@x.fr"), version);
  ASSERT_TRUE(lien.isValid());
  const QUrlQuery requete(lien);
  EXPECT_EQ(requete.queryItems().size(), 1);
  EXPECT_FALSE(requete.hasQueryItem(QStringLiteral("cc")));
  EXPECT_EQ(SujetDecode(lien), QStringLiteral("Ampliphonie le Player ") + version);
  EXPECT_EQ(lien.path(QUrl::FullyDecoded), QStringLiteral("a?bcc=z@x.fr"));
  EXPECT_TRUE(lien.fragment().isEmpty());
  EXPECT_EQ(QUrl(lien.toString(QUrl::FullyEncoded)), lien);  // survives writing out
  EXPECT_EQ(BulleMailAuteur(), QStringLiteral("Envoyer un mail à l'auteur"));
  EXPECT_EQ(BulleMailGraphiste(), QStringLiteral("Envoyer un mail au designer"));
}

}  // namespace
