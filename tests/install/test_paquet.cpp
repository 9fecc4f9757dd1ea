// The Debian packages CPack builds from the build folder: their control
// fields (dependencies from dpkg-shlibdeps), their contents, and lintian.
#include <gtest/gtest.h>

#include "AccueilTemporaire.h"
#include "Commande.h"
#include "Construction.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace amp::test;

namespace {

// An empty result stands both for an empty field and for a dpkg-deb that exited with an error, so
// a package that cannot be read fails the comparisons below instead of stopping the test here.
QString ChampControle(const QString& paquet, const QString& champ) {
  const TResultatCommande r = Commande("dpkg-deb", {"--field", paquet, champ});
  return r.Code == 0 ? QString::fromUtf8(r.Sortie).trimmed() : QString();
}

TEST(Paquet, SeConstruitAvecLesDependancesDesBibliothequesEtLintianNeRapporteAucuneErreur) {
  QTemporaryDir dossier;
  ASSERT_TRUE(dossier.isValid());
  // CPack writes into the temporary folder, so a package left in the build folder by an earlier
  // run cannot be taken for a fresh one.
  const TResultatCommande cpack =
      Commande(qEnvironmentVariable("AMP_CPACK"),
               {"-G", "DEB", "--config", CheminConstruit("CPackConfig.cmake"), "-B", dossier.path()},
               QProcessEnvironment::systemEnvironment(), 300000);
  ASSERT_TRUE(cpack.Termine && cpack.Code == 0) << cpack.Texte();

  // The same list serves three times: to find the program's package, to tell whether the module
  // was packaged, and to give lintian its files.
  const QStringList paquets = QDir(dossier.path()).entryList({"*.deb"}, QDir::Files, QDir::Name);
  ASSERT_TRUE(paquets.contains(QStringLiteral("ampliphonie_%1_amd64.deb").arg(qEnvironmentVariable("AMP_VERSION"))))
      << paquets.join(' ').toStdString();
  const QString programme =
      dossier.filePath(QStringLiteral("ampliphonie_%1_amd64.deb").arg(qEnvironmentVariable("AMP_VERSION")));

  // The libraries the program links, as dpkg-shlibdeps names their packages.
  const QString dependances = ChampControle(programme, "Depends");
  // The pattern takes whole package names only: "libc6" matches in "libc6 (>= 2.34), libcurl4" but
  // not in "libc6-dev", because a name must be followed by " (", a comma or the end. The loop uses
  // EXPECT, so one run reports every library that is absent.
  for (const char* bibliotheque : {"libc6", "libqt6core6", "libqt6widgets6", "libpulse0", "libcurl4", "libnettle8"})
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("(^|, )%1( \\(|,|$)").arg(bibliotheque)).match(dependances).hasMatch())
        << bibliotheque << " in " << dependances.toStdString();
  EXPECT_EQ(ChampControle(programme, "Package"), QStringLiteral("ampliphonie"));
  EXPECT_EQ(ChampControle(programme, "Section"), QStringLiteral("sound"));

  const TResultatCommande contenu = Commande("dpkg-deb", {"--contents", programme});
  ASSERT_EQ(contenu.Code, 0) << contenu.Texte();
  // dpkg-deb lists one entry per line with its path last. The space before and the newline after
  // make the match cover the full path, so a longer path that merely contains this one does not
  // count.
  for (const QString& fichier :
       {QStringLiteral("./usr/bin/ampliphonie"), "./usr/share/applications/" + IdentifiantBureau() + ".desktop",
        "./usr/share/metainfo/" + IdentifiantBureau() + ".metainfo.xml",
        "./usr/share/icons/hicolor/512x512/apps/" + IdentifiantBureau() + ".png",
        QStringLiteral("./usr/share/doc/ampliphonie/copyright")})
    EXPECT_TRUE(contenu.Sortie.contains(" " + fichier.toUtf8() + "\n")) << fichier.toStdString();

  // The optional FFmpeg module, once it is installed, is a package of its
  // own: recommended by the program, never required.
  const QString module =
      dossier.filePath(QStringLiteral("ampliphonie-ffmpeg_%1_amd64.deb").arg(qEnvironmentVariable("AMP_VERSION")));
  // With a single package the module was not built and this block is skipped. Any more than one
  // must be exactly the program and its module.
  if (paquets.size() > 1) {
    ASSERT_EQ(paquets.size(), 2) << paquets.join(' ').toStdString();
    ASSERT_TRUE(QFileInfo::exists(module)) << paquets.join(' ').toStdString();
    EXPECT_EQ(ChampControle(programme, "Recommends"), QStringLiteral("ampliphonie-ffmpeg"));
    // FFmpeg's library packages have names that begin with "libav". One of them here would make
    // the program itself require FFmpeg.
    EXPECT_FALSE(dependances.contains(QLatin1String("libav"))) << dependances.toStdString();
    // The exact "=" ties the module to the program of the same version, so the two cannot be
    // upgraded apart.
    EXPECT_TRUE(ChampControle(module, "Depends")
                    .contains(QStringLiteral("ampliphonie (= %1)").arg(qEnvironmentVariable("AMP_VERSION"))));
  }

  // "--fail-on error" turns error tags into a non-zero exit code. A display limit of 0 lifts the
  // cap on repeated tags, so the loop below sees every error line.
  QStringList arguments = {"--fail-on", "error", "--tag-display-limit", "0"};
  for (const QString& p : paquets) arguments << dossier.filePath(p);
  const TResultatCommande lintian = Commande("lintian", arguments, QProcessEnvironment::systemEnvironment(), 300000);
  ASSERT_TRUE(lintian.Termine) << lintian.Texte();
  EXPECT_EQ(lintian.Code, 0) << lintian.Texte();
  // The exit code already fails the test on an error; this loop gives each offending tag a failure
  // of its own.
  for (const QString& ligne : QString::fromUtf8(lintian.Sortie).split(u'\n'))
    EXPECT_FALSE(ligne.startsWith(QLatin1String("E:"))) << ligne.toStdString();
}

}  // namespace
