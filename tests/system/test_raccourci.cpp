/*
 * Writes shortcut files through CreerRaccourci and checks them in two ways: the raw bytes on disk,
 * and the fields LireRaccourci returns by number. Paths are built under the test home folder.
 * Missing and damaged files are read as well, and must give default fields.
 */
#include <gtest/gtest.h>

#include "AccueilTemporaire.h"
#include "Outils.h"

#include <QDir>
#include <QFile>

namespace {

QString Chemin(const QString& nom) { return QDir(amp::test::DossierAccueil()).filePath(nom); }

// A file that cannot be opened gives an empty array, so the content checks fail on it.
QByteArray Lire(const QString& chemin) {
  QFile f(chemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Raccourci, AllerRetourDUneEntreeDeBureau) {
  const QString cible = "/opt/Ampliphonie le Player/ampliphonie";
  ASSERT_TRUE(CreerRaccourci(cible, Chemin("Ampliphonie le Player"), "Ampliphonie le Player", "/P"));
  const QString fichier = Chemin("Ampliphonie le Player.desktop");
  ASSERT_TRUE(QFile::exists(fichier));
  const QByteArray texte = Lire(fichier);
  EXPECT_TRUE(texte.startsWith("[Desktop Entry]\n"));
  // The spaces in the target call for quotes in Exec; the argument stays outside them as a
  // separate word.
  EXPECT_TRUE(texte.contains("\nExec=\"/opt/Ampliphonie le Player/ampliphonie\" /P\n")) << texte.constData();
  EXPECT_TRUE(texte.contains("\nComment=Ampliphonie le Player\n"));

  EXPECT_EQ(LireRaccourci(fichier, 1), cible);
  EXPECT_EQ(LireRaccourci(fichier, 2), "/P");
  EXPECT_EQ(LireRaccourci(fichier, 3), "");
  EXPECT_EQ(LireRaccourci(fichier, 4), "Ampliphonie le Player");
  EXPECT_EQ(LireRaccourci(fichier, 6), "0");
  EXPECT_EQ(LireRaccourci(fichier, 7), "00");
  EXPECT_EQ(LireRaccourci(fichier, 8), "0");
  EXPECT_EQ(LireRaccourci(fichier, 0), "");
  EXPECT_EQ(LireRaccourci(fichier, 9), "");
}

TEST(Raccourci, CaracteresSpeciauxAllerRetour) {
  // Quotes, dollars, backquotes and backslashes need escaping inside a quoted Exec argument, and a
  // percent sign would start a field code.
  const QString cible = "/tmp/d\"o$l`l\\a%r 100%/prog";
  ASSERT_TRUE(CreerRaccourci(cible, Chemin("special.desktop"), "ligne\nsuite", "/P \"deux mots\""));
  EXPECT_EQ(LireRaccourci(Chemin("special.desktop"), 1), cible);
  EXPECT_EQ(LireRaccourci(Chemin("special.desktop"), 2), "/P \"deux mots\"");
  EXPECT_EQ(LireRaccourci(Chemin("special.desktop"), 4), "ligne\nsuite");
}

TEST(Raccourci, ReglesDExtension) {
  struct Cas {
    const char* nom;
    const char* ecrit;
    bool ini;
  } const cas[] = {
      {"sans", "sans.desktop", false}, {"lien.Lnk", "lien.Lnk", false},  {"entree.DESKTOP", "entree.DESKTOP", false},
      {"site.url", "site.url", true},  {"SITE2.URL", "SITE2.URL", true}, {"texte.txt", "texte.txt.desktop", false},
  };
  // Extensions match in any case, so SITE2.URL gets the Internet shortcut form. An unknown one is
  // kept and extended: texte.txt becomes texte.txt.desktop.
  for (const auto& c : cas) {
    ASSERT_TRUE(CreerRaccourci("http://exemple.invalid/", Chemin(c.nom), "d", "")) << c.nom;
    const QByteArray texte = Lire(Chemin(c.ecrit));
    if (c.ini)
      EXPECT_EQ(texte, QByteArray("[InternetShortcut]\nURL=http://exemple.invalid/\n")) << c.nom;
    else
      EXPECT_TRUE(texte.startsWith("[Desktop Entry]")) << c.nom;
  }
}

TEST(Raccourci, FichiersAbsentsOuAbimes) {
  EXPECT_EQ(LireRaccourci(Chemin("absent.desktop"), 1), "");
  EXPECT_EQ(LireRaccourci(Chemin("absent.desktop"), 7), "00");
  QFile f(Chemin("abime.desktop"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const char debut[] = "\x00\xFF[Desktop Entry]\nExec=\"non ferme\nExec=autre\n";
  // The size is explicit because the text starts with a zero byte, where a C string would end; the
  // minus one drops the terminator.
  f.write(QByteArray(debut, sizeof(debut) - 1) + QByteArray(100000, 'x'));
  f.close();
  EXPECT_EQ(LireRaccourci(Chemin("abime.desktop"), 1), "");  // not a desktop entry group
  EXPECT_FALSE(CreerRaccourci("x", Chemin("absent/dossier/lien"), "d", ""));
}

}  // namespace
