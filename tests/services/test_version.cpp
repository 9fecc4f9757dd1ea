/*
 * Checks how dotted version texts are read and compared, then steps the update check's state by
 * hand. One TEtatMiseAJour value goes through arming, ticks and the end of a request, so no real
 * timer or network takes part. The order of calls matters: a tick does nothing until the state is
 * armed, and a result is handed in after a tick that returned true, which asks for a request.
 */
#include <gtest/gtest.h>

#include <QString>

#include "EtatMiseAJour.h"
#include "Version.h"

namespace {

// LireVersion takes its input from Texte and fills the numbers of the same object, so Texte is set
// first. A refused text is recorded as a failure but the helper still returns, because the ASSERT
// macros cannot be used in a function that returns a value.
TVersion Lue(const QString& texte) {
  TVersion version;
  version.Texte = texte;
  EXPECT_TRUE(LireVersion(version)) << texte.toStdString();
  return version;
}

TEST(Version, LesNombresManquantsValentZero) {
  const TVersion v = Lue(QStringLiteral("2.1"));
  EXPECT_EQ(v.Texte, QStringLiteral("2.1"));
  EXPECT_EQ(v.Majeur, 2);
  EXPECT_EQ(v.Mineur, 1);
  EXPECT_EQ(v.Revision, 0);
  EXPECT_EQ(v.Compilation, 0);
  // 2147483647 is the largest 32-bit int, so the last number sits at the top of the accepted
  // range; 2147483648 is among the refused texts below.
  const TVersion complete = Lue(QStringLiteral("10.20.30.2147483647"));
  EXPECT_EQ(complete.Majeur, 10);
  EXPECT_EQ(complete.Mineur, 20);
  EXPECT_EQ(complete.Revision, 30);
  EXPECT_EQ(complete.Compilation, 2147483647);
}

TEST(Version, SeuleUneVersionBienFormeeEstLue) {
  // Nothing is trimmed or guessed: a line ending, a trailing space, a sign, an empty part or a
  // fifth number refuses the whole text. The last two inputs are very long, with 100000 digits
  // joined to the fourth number and 200000 dots.
  const QString mauvaises[] = {QStringLiteral("1.3\n"),
                               QStringLiteral("1.3\r\n"),
                               QStringLiteral("1.2.3.4.5"),
                               QStringLiteral("1..3"),
                               QStringLiteral("1.a"),
                               QString(),
                               QStringLiteral("."),
                               QStringLiteral("1."),
                               QStringLiteral(".1"),
                               QStringLiteral("1.2.3.4."),
                               QStringLiteral("-1.2"),
                               QStringLiteral("1.-2"),
                               QStringLiteral("2147483648"),
                               QStringLiteral("1.2 "),
                               QStringLiteral("<html>404</html>"),
                               QStringLiteral("1.2.3.4") + QString(100000, u'9'),
                               QString(200000, u'.')};
  for (const QString& texte : mauvaises) {
    TVersion version;
    version.Texte = texte;
    EXPECT_FALSE(LireVersion(version)) << texte.left(40).toStdString();
    // A refused text is left in Texte exactly as it was given.
    EXPECT_EQ(version.Texte, texte);
  }
}

TEST(Version, LeQuatriemeNombreNEstJamaisCompare) {
  const TVersion courante = Lue(QStringLiteral("1.2.0.5"));
  const std::pair<const char*, bool> cas[] = {{"1.2.0.9", false}, {"1.2.1", true},       {"1.3", true},
                                              {"2", true},        {"1.1.9.9", false},    {"1.2.0.5", false},
                                              {"1.2", false},     {"0.99.99.99", false}, {"1.2.0.0", false}};
  for (auto [texte, plusRecente] : cas)
    EXPECT_EQ(EstPlusRecente(Lue(QString::fromLatin1(texte)), courante), plusRecente) << texte;
}

TEST(Version, LaVersionDuProgrammeEstCelleQuIlPorte) {
  // This test program carries the version 1.2.0.5.
  const TVersion courante = VersionCourante();
  EXPECT_EQ(courante.Texte, QStringLiteral("1.2.0.5"));
  EXPECT_EQ(courante.Revision, 0);
  EXPECT_EQ(courante.Compilation, 5);
  EXPECT_TRUE(EstPlusRecente(Lue(QStringLiteral("1.2.1")), courante));
}

// The update check's timer and label, tick by tick.
TEST(EtatMiseAJour, LaVerificationSArmeUneFoisEtRevientDixHeuresPlusTard) {
  TEtatMiseAJour etat = EtatMiseAJourInitial();
  EXPECT_EQ(etat.Tag, 0);
  EXPECT_FALSE(etat.Active);
  EXPECT_EQ(etat.Intervalle, 10000);
  EXPECT_FALSE(HorlogeMiseAJourTimer(etat));  // not armed: nothing
  ArmerMiseAJour(etat);
  EXPECT_EQ(etat.Tag, 1);
  EXPECT_TRUE(etat.Active);
  EXPECT_TRUE(HorlogeMiseAJourTimer(etat));
  EXPECT_FALSE(etat.Active);  // off while the request runs
  // Tag is already 1, so arming again must not turn the timer on: a tick could then ask for a
  // second request while the first still runs.
  ArmerMiseAJour(etat);       // a later directory attempt changes nothing
  EXPECT_FALSE(etat.Active);
  EXPECT_EQ(etat.Tag, 1);
  // Without a newer version the timer comes back on with 36000000 ms, which is 10 x 3600 x 1000,
  // and the label stays hidden.
  FinVerification(etat, false, QStringLiteral("1.2.0.9"));
  EXPECT_EQ(etat.Tag, 1);
  EXPECT_EQ(etat.Intervalle, 36000000);
  EXPECT_TRUE(etat.Active);
  EXPECT_FALSE(etat.Visible);
  EXPECT_TRUE(etat.Bulle.isEmpty());
  // The worker could not start: the next tick tries again, same interval.
  EXPECT_TRUE(HorlogeMiseAJourTimer(etat));
  // The tick has just turned the timer off, so a failed start has to turn it on again or no later
  // tick would come.
  EchecLancementVerification(etat);
  EXPECT_TRUE(etat.Active);
  EXPECT_EQ(etat.Intervalle, 36000000);
  EXPECT_EQ(etat.Tag, 1);
}

TEST(EtatMiseAJour, LEtiquetteClignoteMessageVideMessageVide) {
  TEtatMiseAJour etat = EtatMiseAJourInitial();
  ArmerMiseAJour(etat);
  ASSERT_TRUE(HorlogeMiseAJourTimer(etat));
  // A newer version moves the state to Tag 2, where ticks drive the label instead of asking for
  // requests. The label is still hidden here and appears on the first tick, due after 50 ms; the
  // following ones are 800 ms apart.
  FinVerification(etat, true, QStringLiteral("1.3"));
  EXPECT_EQ(etat.Tag, 2);
  EXPECT_EQ(etat.Intervalle, 50);
  EXPECT_TRUE(etat.Active);
  EXPECT_FALSE(etat.Visible);
  EXPECT_EQ(etat.Bulle, QStringLiteral("Clique ici pour télécharger la version 1.3 de Ampliphonie le Player"));
  const QString premier = QStringLiteral("Une nouvelle version est disponible !");
  const QString second = QStringLiteral("Clique ici pour la télécharger !");
  // The phase runs 1, 2, 3, 0: odd phases carry a message and even ones are blank. Two full rounds
  // show that 0 leads back to 1.
  const std::pair<int, QString> cycle[] = {{1, premier}, {2, QString()}, {3, second}, {0, QString()},
                                           {1, premier}, {2, QString()}, {3, second}, {0, QString()}};
  for (const auto& [phase, texte] : cycle) {
    EXPECT_FALSE(HorlogeMiseAJourTimer(etat));  // never a request again
    EXPECT_EQ(etat.Phase, phase);
    EXPECT_EQ(etat.Texte, texte) << phase;
    // Blinking empties the text; the label itself stays visible in the blank phases.
    EXPECT_TRUE(etat.Visible);
    EXPECT_TRUE(etat.Active);
    EXPECT_EQ(etat.Intervalle, 800);
    EXPECT_FALSE(etat.TailleAutomatique);  // the width that fits the first message
    EXPECT_TRUE(etat.Centre);
    EXPECT_EQ(etat.Tag, 2);
  }
}

TEST(EtatMiseAJour, LesAdressesSontCellesDuServeur) {
  const QString base = QStringLiteral("http://127.0.0.1:8780");
  EXPECT_EQ(AdresseFichierVersion(base), QStringLiteral("http://127.0.0.1:8780/~antenne/version.txt"));
  EXPECT_EQ(LienTelechargement(base), QStringLiteral("http://127.0.0.1:8780/~antenne/download.php?id=1"));
  EXPECT_EQ(TitreBulleMiseAJour(), QStringLiteral("Ampliphonie le Player"));
  EXPECT_EQ(MessageNouvelleVersion(), QStringLiteral("Une nouvelle version est disponible !"));
}

}  // namespace
