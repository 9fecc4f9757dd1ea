// The program as `cmake --install` puts it, into a temporary DESTDIR with the
// prefix /usr: the file list, the desktop entry, the icons, the AppStream
// metainfo and the manual pages, checked by the desktop's own validators, and
// the installed program itself.
#include <gtest/gtest.h>

#include "AccueilTemporaire.h"
#include "Commande.h"
#include "Construction.h"
#include "Demarrage.h"
#include "Noms.h"
#include "Outils.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QThread>
#include <QXmlStreamReader>

#include <memory>

using namespace amp::test;

namespace {

// Sizes in pixels, used both for the expected file list and for the check of each picture. A size
// added to the installation or dropped from it must be changed here too.
constexpr int kTaillesIcones[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// A file that can't be opened gives the same empty result as an empty one, so callers find out
// from what follows: no keys, an invalid drawing or an XML error.
QByteArray Lire(const QString& chemin) {
  QFile f(chemin);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines "key=value" of a desktop entry's main group.
QHash<QString, QString> ClesEntree(const QString& chemin) {
  QHash<QString, QString> cles;
  bool groupe = false;
  for (const QString& ligne : QString::fromUtf8(Lire(chemin)).split(u'\n')) {
    // Each header switches the reading on or off, so a key of the same name in another group can't
    // replace the main one. The header must match the whole line.
    if (ligne.startsWith(u'[')) groupe = ligne == QLatin1String("[Desktop Entry]");
    // Cut at the first equals sign, so later ones stay in the value. A line without one gives -1
    // and a line starting with one gives 0; both are left out. A repeated key keeps its last
    // value.
    const qsizetype egal = ligne.indexOf(u'=');
    if (groupe && egal > 0) cles.insert(ligne.left(egal), ligne.mid(egal + 1));
  }
  return cles;
}

// The lines of a validator's report that are errors or warnings.
QStringList ErreursEtAvertissements(const QByteArray& rapport) {
  QStringList lignes;
  for (const QString& brute : QString::fromUtf8(rapport).split(u'\n')) {
    const QString l = brute.trimmed();
    // Only these two prefixes count, after trimming; a line of any other level is dropped from the
    // result.
    if (l.startsWith(QLatin1String("E:")) || l.startsWith(QLatin1String("W:"))) lignes << l;
  }
  return lignes;
}

// The installation is made once and shared by the whole suite, so a test must leave the installed
// tree as it found it: the file list is compared exactly, and the order of the tests should not
// matter.
class Installation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    destination_ = std::make_unique<QTemporaryDir>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR in front of the prefix: /usr/bin becomes usr/bin inside the temporary
    // folder, and the real /usr isn't touched.
    env.insert("DESTDIR", destination_->path());
    // The result is only kept here; SetUp judges it, so that a failure is reported with the
    // command's output by the tests themselves.
    resultat_ = std::make_unique<TResultatCommande>(Commande(
        qEnvironmentVariable("AMP_CMAKE"),
        {"--install", qEnvironmentVariable("AMP_BUILD_DIR"), "--prefix", "/usr", "--component", "programme"}, env));
  }
  // Releasing the folder object deletes the installed tree at the end of the suite, without
  // waiting for the static pointers to be destroyed at exit.
  static void TearDownTestSuite() {
    resultat_.reset();
    destination_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(destination_->isValid());
    // Both conditions are needed: Termine is false when the command could not start, crashed or
    // ran out of time, and Code tells whether it succeeded. A failure here keeps the test's body
    // from running.
    ASSERT_TRUE(resultat_->Termine && resultat_->Code == 0) << resultat_->Texte();
  }

  static QString Racine() { return destination_->path(); }
  // A path under the installed prefix, as in "share/applications".
  static QString Installe(const QString& relatif) { return Racine() + "/usr/" + relatif; }
  static QString Id() { return IdentifiantBureau(); }
  static QString Programme() { return Installe("bin/ampliphonie"); }
  // The first argument fills both places marked %1: 48 gives the folder 48x48.
  static QString Icone(int taille) {
    return Installe(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(taille).arg(Id()));
  }

  static std::unique_ptr<QTemporaryDir> destination_;
  static std::unique_ptr<TResultatCommande> resultat_;
};

std::unique_ptr<QTemporaryDir> Installation::destination_;
std::unique_ptr<TResultatCommande> Installation::resultat_;

TEST_F(Installation, PoseExactementLesFichiersAttendusAvecLeursDroits) {
  QStringList attendus = {
      "usr/bin/ampliphonie",
      "usr/share/applications/" + Id() + ".desktop",
      "usr/share/metainfo/" + Id() + ".metainfo.xml",
      "usr/share/icons/hicolor/scalable/apps/" + Id() + ".svg",
      "usr/share/man/man1/ampliphonie.1.gz",
      "usr/share/man/fr/man1/ampliphonie.1.gz",
      "usr/share/doc/ampliphonie/copyright",
      "usr/share/doc/ampliphonie/changelog.gz",
  };
  for (int taille : kTaillesIcones)
    attendus << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(taille).arg(Id());
  attendus.sort();

  QStringList poses;
  // Hidden entries are included so that a stray dot file is noticed, and folders so that their
  // rights are checked as well.
  QDirIterator it(Racine(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString chemin = it.next();
    const QFileInfo info(chemin);
    const QString relatif = QDir(Racine()).relativeFilePath(chemin);
    // Every folder and program 0755, every other file 0644, whatever the umask.
    const bool executable = info.isDir() || relatif == QLatin1String("usr/bin/ampliphonie");
    // QFileInfo also reports what the current user may do, in bits of its own. The mask keeps just
    // the nine owner, group and other bits, so the result doesn't depend on who runs the test.
    const auto droits = info.permissions() &
                        (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                         QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    // The base is 0644; folders and the program add the three execute bits, which makes 0755.
    const auto attendu =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther |
        (executable ? QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther : QFileDevice::Permissions());
    EXPECT_EQ(droits, attendu) << relatif.toStdString();
    // Folders had their rights checked above but are not in the expected list, which names files
    // only.
    if (info.isFile()) poses << relatif;
  }
  poses.sort();
  // Both lists are sorted, since the walk has no fixed order. A missing file and an extra one both
  // fail.
  EXPECT_EQ(poses, attendus);
}

TEST_F(Installation, LesIconesOntLaTailleDeLeurDossierEtLaFormeDeLIcone) {
  for (int taille : kTaillesIcones) {
    SCOPED_TRACE(taille);
    const QImage icone(Icone(taille));
    // Stops at a missing or unreadable picture, because the pixel reads below need a real image.
    ASSERT_FALSE(icone.isNull());
    EXPECT_EQ(icone.size(), QSize(taille, taille));
    ASSERT_TRUE(icone.hasAlphaChannel());
    // The shield: transparent in the top corners and below its point,
    // opaque in the middle.
    EXPECT_EQ(qAlpha(icone.pixel(0, taille - 1)), 0);
    // Row 0 is the top of a QImage, so the two corner checks read the last row: at 16 pixels, (0,
    // 15) and (15, 15). The middle is then (8, 8).
    EXPECT_EQ(qAlpha(icone.pixel(taille - 1, taille - 1)), 0);
    EXPECT_EQ(qAlpha(icone.pixel(taille / 2, taille / 2)), 255);
  }
}

TEST_F(Installation, LIconeVectorielleEstCelleDuProgrammeSesCouleursRemplies) {
  const QByteArray svg = Lire(Installe("share/icons/hicolor/scalable/apps/" + Id() + ".svg"));
  EXPECT_FALSE(svg.contains('{')) << "a colour was left unfilled";
  QSvgRenderer rendu(svg);
  ASSERT_TRUE(rendu.isValid());
  // Drawn at 64 pixels as the generator draws, it is the 64-pixel icon.
  QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels; without this fill the parts the drawing leaves empty
  // would differ from the icon at random.
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is read.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    rendu.render(&p, QRectF(0, 0, 64, 64));
  }
  // QImage's comparison also looks at the format, so both sides are converted to the same one. The
  // match is exact, with no tolerance on colours.
  EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32), QImage(Icone(64)).convertToFormat(QImage::Format_ARGB32));
  // And the window's own program icon (the skin's, same drawing and colours).
  const QImage fenetre(CheminConstruit("Player/resources/rendu/icons/ampliphonie-64.png"));
  ASSERT_FALSE(fenetre.isNull());
  EXPECT_EQ(fenetre.convertToFormat(QImage::Format_ARGB32), QImage(Icone(64)).convertToFormat(QImage::Format_ARGB32));
}

TEST_F(Installation, LEntreeDeBureauEstValideEtDesigneLeProgrammeEtSonIcone) {
  const QString entree = Installe("share/applications/" + Id() + ".desktop");
  const TResultatCommande validation = Commande("desktop-file-validate", {entree});
  // Also fails when the validator isn't installed, since a command that can't start leaves Termine
  // false.
  ASSERT_TRUE(validation.Termine);
  EXPECT_EQ(validation.Code, 0) << validation.Texte();
  // An exit code of 0 is not enough, as the tool may still print hints; its output must be empty.
  EXPECT_EQ(validation.Sortie + validation.Erreurs, QByteArray()) << "no hint nor warning either";

  const auto cles = ClesEntree(entree);
  EXPECT_EQ(cles.value("Name"), QString::fromUtf8(kNomProgramme));
  EXPECT_EQ(cles.value("Icon"), Id());
  EXPECT_EQ(cles.value("Exec"), QStringLiteral("ampliphonie"));
  EXPECT_EQ(cles.value("TryExec"), QStringLiteral("ampliphonie"));
  // Exec is a bare name, so it is looked for in the installed bin folder, which ties the entry to
  // the program really put there.
  EXPECT_TRUE(QFileInfo(Installe("bin/" + cles.value("Exec"))).isExecutable());
  EXPECT_FALSE(cles.value("Comment[fr]").isEmpty());
}

TEST_F(Installation, LesMetadonneesAppStreamSontValidesEtDecriventCetteVersion) {
  const QString metainfo = Installe("share/metainfo/" + Id() + ".metainfo.xml");
  // The first command checks the file alone, the second the installed tree around it. Both stay
  // off the network, so the result doesn't depend on a connection.
  for (const QStringList& arguments : {QStringList{"validate", "--pedantic", "--no-net", metainfo},
                                       QStringList{"validate-tree", "--pedantic", "--no-net", Racine() + "/usr"}}) {
    SCOPED_TRACE(arguments.first().toStdString());
    const TResultatCommande validation = Commande("appstreamcli", arguments);
    ASSERT_TRUE(validation.Termine);
    EXPECT_EQ(validation.Code, 0) << validation.Texte();
    EXPECT_EQ(ErreursEtAvertissements(validation.Sortie + validation.Erreurs), QStringList()) << validation.Texte();
    // The tree's check found the file (an empty tree passes too).
    if (arguments.first() == QLatin1String("validate-tree"))
      EXPECT_TRUE(validation.Sortie.contains((Id() + ".metainfo.xml").toUtf8())) << validation.Texte();
  }

  // What the file says, element by element.
  QHash<QString, QStringList> elements;  // "name@lang" → texts, "release" → versions
  QString launchable, notation;
  QStringList langues;
  QXmlStreamReader xml(Lire(metainfo));
  while (!xml.atEnd()) {
    // Only opening tags matter. They are matched by name at any depth, so a second "id" or "name"
    // anywhere in the file, nested or translated, would break the comparisons with a single value
    // below.
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    const QString nom = xml.name().toString();
    const QString langue = xml.attributes().value("xml:lang").toString();
    if (!langue.isEmpty()) langues << langue;
    if (nom == QLatin1String("release")) {
      elements["release"] << xml.attributes().value("version").toString();
    } else if (nom == QLatin1String("content_rating")) {
      notation = xml.attributes().value("type").toString();
    } else if (nom == QLatin1String("launchable")) {
      // Moves the reader on to the closing tag. A child element inside would be an XML error,
      // which the check after the loop reports.
      launchable = xml.readElementText();
    } else if (nom == QLatin1String("id") || nom == QLatin1String("name") || nom == QLatin1String("image")) {
      elements[nom] << xml.readElementText();
    }
  }
  // The loop also ends on a malformed or empty file, so the values gathered mean something only
  // once this has passed.
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(elements.value("id"), QStringList{Id()});
  EXPECT_EQ(elements.value("name"), QStringList{QString::fromUtf8(kNomProgramme)});
  EXPECT_EQ(launchable, Id() + ".desktop");
  // Exactly one release is expected, carrying the version read from the installed program; a
  // history of several releases would fail here.
  EXPECT_EQ(elements.value("release"), QStringList{VersionFichier(Programme(), 4)});
  EXPECT_EQ(notation, QStringLiteral("oars-1.1"));
  EXPECT_GE(elements.value("image").size(), 1);
  EXPECT_TRUE(langues.contains(QStringLiteral("fr")));
}

TEST_F(Installation, LesPagesDeManuelSeLisentSansAvertissement) {
  for (const QString& page :
       {QStringLiteral("share/man/man1/ampliphonie.1.gz"), QStringLiteral("share/man/fr/man1/ampliphonie.1.gz")}) {
    SCOPED_TRACE(page.toStdString());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The locale and the width are fixed so that the caller's own settings change neither the
    // messages nor the line breaks.
    env.insert("LC_ALL", "C.UTF-8");
    env.insert("MANROFFSEQ", "");
    env.insert("MANWIDTH", "80");
    const TResultatCommande avertissements =
        Commande("man", {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", Installe(page)}, env);
    ASSERT_TRUE(avertissements.Termine);
    EXPECT_EQ(avertissements.Code, 0) << avertissements.Texte();
    // Warnings go to the error output and need not change the exit code, so that output must be
    // empty as well.
    EXPECT_EQ(avertissements.Erreurs, QByteArray());

    // A second run for the readable text, with cat as the pager so that nothing waits for a key.
    const TResultatCommande texte = Commande("man", {"-E", "UTF-8", "-l", "-P", "cat", Installe(page)}, env);
    ASSERT_EQ(texte.Code, 0) << texte.Texte();
    EXPECT_FALSE(texte.Sortie.contains('@')) << "a build value was left unfilled";
    EXPECT_TRUE(texte.Sortie.contains("AMPLIPHONIE_STATION_URL"));
    EXPECT_TRUE(texte.Sortie.contains("/P"));
    EXPECT_TRUE(texte.Sortie.contains(VersionFichier(Programme(), 4).toUtf8()));
  }
}

TEST_F(Installation, LeProgrammeAnnonceLEntreeDeBureauInstallee) {
  AnnoncerEntreeBureau();
  // Qt holds the name without its ".desktop" ending, which the last check adds to find the
  // installed file.
  const QString nom = QGuiApplication::desktopFileName();
  EXPECT_EQ(nom, Id());
  EXPECT_TRUE(QFileInfo::exists(Installe("share/applications/" + nom + ".desktop")));
}

TEST_F(Installation, LEntreeDeDemarrageDuProgrammeInstalleLeDesigne) {
  // A first start (the greeting already answered) writes the start-up entry.
  const QString dossierReglages = qEnvironmentVariable("XDG_CONFIG_HOME") + "/" + QString::fromUtf8(kNomProgramme);
  ASSERT_TRUE(QDir().mkpath(dossierReglages));
  {
    QFile reglages(dossierReglages + "/" + QString::fromUtf8(kNomProgramme) + ".ini");
    ASSERT_TRUE(reglages.open(QIODevice::WriteOnly));
    reglages.write("[G\xc3\xa9n\xc3\xa9ral]\nInfoFirewall=1\n");
  }
  const QString entree =
      qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/" + QString::fromUtf8(kNomProgramme) + ".desktop";
  // An entry left from before would end the wait below at once and prove nothing about this start.
  ASSERT_FALSE(QFileInfo::exists(entree));

  QProcess programme;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  // A local address keeps this run away from the real station; offscreen, above, lets it start
  // without a display.
  env.insert("AMPLIPHONIE_STATION_URL", "http://127.0.0.1:9");
  programme.setProcessEnvironment(env);
  programme.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  programme.start(Programme(), {});
  ASSERT_TRUE(programme.waitForStarted(10000));
  QDeadlineTimer echeance(30000);
  // Three ways out: the entry appears, thirty seconds pass, or the program ends by itself, in
  // which case waiting longer is useless.
  while (!QFileInfo::exists(entree) && !echeance.hasExpired() && programme.state() == QProcess::Running)
    QThread::msleep(20);
  // Noted before the program is stopped. The ASSERT comes after the stop because it leaves the
  // test at once on failure.
  const bool ecrite = QFileInfo::exists(entree);
  programme.kill();
  programme.waitForFinished(5000);
  ASSERT_TRUE(ecrite);

  // Part 1 of the entry is the program and part 2 its argument. The expected path is canonical, as
  // the temporary folder may be reached through a symbolic link.
  EXPECT_EQ(LireRaccourci(entree, 1), QFileInfo(Programme()).canonicalFilePath());
  EXPECT_EQ(LireRaccourci(entree, 2), QStringLiteral("/P"));
}

}  // namespace
