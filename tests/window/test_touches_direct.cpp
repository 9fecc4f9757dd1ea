// The keyboard table while the live stream plays, end to end: the window
// against the demo station (its live stream, on the null output), driven by
// real key events. Ctrl+P mutes and plays again, Ctrl+Shift+S does nothing,
// Ctrl+S stops. The delay option reopens the live stream as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

#include <cstdlib>
#include <memory>

#include "ApplicationQt.h"
#include "FenetreEssai.h"
#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "Lecture.h"
#include "MoteurAudio.h"
#include "PiconeBarreTache.h"
#include "Preferences.h"
#include "StationDemo.h"

namespace {

class TouchesDirect : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("PULSE_SERVER", "unix:/nonexistent/amp-touches-direct/native", 1);
    ASSERT_TRUE(station_.Demarrer(Scenario()));
    essai_.Creer(station_.Adresse().toUtf8());
  }
  virtual QByteArray Scenario() const { return {}; }
  void TearDown() override {
    essai_.Fenetre.reset();
    BASS_Free();
  }
  bool Visible(const char* nom) const { return essai_.C<QWidget>(nom)->isVisible(); }

  amp::test::StationDemo station_;
  amp::test::FenetreEssai essai_;
};

TEST_F(TouchesDirect, LesTouchesDeLectureAgissentSurLeDirectQuiJoue) {
  // "Connexion automatique" is on by default: shown, the window plays by itself.
  essai_.Fenetre->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(essai_.Fenetre.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Visible("ImagePause"); }, 20000));
  auto* lecture = essai_.Fenetre->findChild<TLecture*>();
  ASSERT_NE(lecture, nullptr);
  QSignalSpy connexions(lecture, &TLecture::ConnexionDemandee);
  QSignalSpy pauses(lecture, &TLecture::PauseDemandee);
  QSignalSpy arrets(lecture, &TLecture::ArretDemande);

  // Ctrl+Shift+S is not Ctrl+S: the stream plays on.
  QTest::keyClick(essai_.Fenetre.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::qWait(300);
  EXPECT_EQ(arrets.size(), 0);
  EXPECT_EQ(lecture->Mode(), TModeLecture::DirectEnCours);

  // Ctrl+P mutes the live stream, then plays it again.
  QTest::keyClick(essai_.Fenetre.get(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(pauses.size(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecture->Mode() == TModeLecture::DirectMuet; }, 5000));
  EXPECT_TRUE(Visible("ImagePlay"));
  QTest::keyClick(essai_.Fenetre.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(connexions.size(), 1);
  EXPECT_FALSE(connexions[0][0].toBool());  // Shift held: another server asked
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecture->Mode() == TModeLecture::DirectEnCours; }, 20000));

  // Ctrl+S stops.
  QTest::keyClick(essai_.Fenetre.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(arrets.size(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return lecture->Mode() == TModeLecture::Arrete; }, 10000));
  EXPECT_TRUE(Visible("ImagePlay"));
  EXPECT_FALSE(Visible("ImagePause"));
}

// The delay option reopens the open live stream with its new buffer,
// silently, and it comes back as it was: playing, muted, or reopened muted
// (a mode that plays with no pause picture). The flags hold until the
// connection's outcome.
TEST_F(TouchesDirect, LOptionDuDirectRouvreLeFluxCommeIlEtait) {
  essai_.Fenetre->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(essai_.Fenetre.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Visible("ImagePause"); }, 20000));
  auto* lecture = essai_.Fenetre->findChild<TLecture*>();
  ASSERT_NE(lecture, nullptr);
  QStringList evenements;
  QObject::connect(lecture, &TLecture::RelanceChange, essai_.Fenetre.get(), [&](bool silencieuse, bool muet) {
    evenements << QStringLiteral("relance %1 %2").arg(int(silencieuse)).arg(int(muet));
  });
  QObject::connect(lecture, &TLecture::ArretDemande, essai_.Fenetre.get(),
                   [&] { evenements << QStringLiteral("arret"); });
  QObject::connect(lecture, &TLecture::ConnexionDemandee, essai_.Fenetre.get(),
                   [&] { evenements << QStringLiteral("connexion"); });
  const QStringList joue{"relance 1 0", "arret", "connexion", "relance 0 0"};
  const QStringList muet{"relance 1 0", "relance 1 1", "arret", "connexion", "relance 0 1", "relance 0 0"};
  struct Etape {
    const char* nom;
    bool muetAvant;  // Ctrl+P first
    QStringList evenements;
    bool pauseApres;  // the pause picture after the reopening
  };
  const Etape etapes[] = {
      {"joue", false, joue, true},
      {"muet", true, muet, false},
      {"rouvert muet", false, muet, false},
  };
  for (const Etape& e : etapes) {
    SCOPED_TRACE(e.nom);
    if (e.muetAvant) {
      QTest::keyClick(essai_.Fenetre.get(), Qt::Key_P, Qt::ControlModifier);
      ASSERT_TRUE(QTest::qWaitFor([&] { return lecture->Mode() == TModeLecture::DirectMuet; }, 5000));
    }
    evenements.clear();
    QTest::mouseClick(essai_.C<QWidget>("LabelOption15"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return evenements.size() == e.evenements.size(); }, 20000))
        << evenements.join(u',').toStdString();
    EXPECT_EQ(evenements, e.evenements);
    EXPECT_EQ(lecture->Mode(), TModeLecture::DirectEnCours);
    EXPECT_EQ(Visible("ImagePause"), e.pauseApres);
  }
}

// A title with "&" and "&&" reaches every place that shows it as it was sent:
// the two lines, their hint, the tray's tip and the copied text.
class EsperluettesDirect : public TouchesDirect {
 protected:
  QByteArray Scenario() const override {
    return R"({"adresses": ["127.0.0.1:{port}/live"], "titres": ["Les Volts && Co - Rock & Roll"],
               "duree_titre": 0})";
  }
};

TEST_F(EsperluettesDirect, UnTitreAvecEsperluettesSeMontreCommeIlAEteEnvoye) {
  essai_.Fenetre->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(essai_.Fenetre.get()));
  auto* haut = essai_.C<QLabel>("Titre");
  auto* bas = essai_.C<QLabel>("Artiste");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Visible("ImagePause"); }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bas->text() == QStringLiteral("Rock & Roll"); }, 10000))
      << "[" << haut->text().toStdString() << "] [" << bas->text().toStdString() << "]";
  EXPECT_EQ(haut->text(), QStringLiteral("Les Volts && Co"));
  // The hint is handed to Qt as escaped markup: read as Qt shows it.
  const QString aide = QTextDocumentFragment::fromHtml(haut->toolTip()).toPlainText();
  EXPECT_TRUE(aide.contains(QStringLiteral(": Les Volts && Co"))) << aide.toStdString();
  EXPECT_TRUE(aide.contains(QStringLiteral(": Rock & Roll"))) << aide.toStdString();
  const QString astuce = essai_.C<TPiconeBarreTache>("PIcone")->InfoBulle();
  EXPECT_TRUE(astuce.contains(QStringLiteral(": Les Volts && Co"))) << astuce.toStdString();
  EXPECT_TRUE(astuce.contains(QStringLiteral(": Rock & Roll"))) << astuce.toStdString();
  essai_.C<QAction>("Copier")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Les Volts && Co - Rock & Roll"));
}

}  // namespace
