/*
 * Tests the tray icon component through the QSystemTrayIcon it holds as a child, on a live window.
 * The fixture gives the component that window and, where a test wants pictures, a list of two.
 * Tests set properties or call the handlers that the desktop's events lead to, then read the
 * system icon, the window's state, the signals or the recorded balloons. The small icon comes out
 * only once Charger has run, so tests about its presence call it first. The later tests use the
 * same component for the tips, whose count lives in a settings file, and the final one draws SVG
 * icons without the fixture.
 */
#include <gtest/gtest.h>

#include "InfoBulleMontree.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <memory>
#include "ApplicationQt.h"

#include "AccueilTemporaire.h"
#include "Astuces.h"
#include "IniFile.h"
#include "ListeImages.h"
#include "PiconeBarreTache.h"
#include "Preferences.h"

namespace {

// The component with the desktop's two answers at hand: whether there is a
// notification area, and the balloons handed to it.
class PiconeEssai : public TPiconeBarreTache {
 public:
  using TPiconeBarreTache::TPiconeBarreTache;
  // One balloon as it would reach the desktop, after the component has cut and cleaned its texts
  // and turned the kind number into an icon.
  struct Bulle {
    QString titre;
    QString texte;
    QSystemTrayIcon::MessageIcon icone;
  };
  // Tests change this on a live component, so they rely on the answer being asked for again each
  // time it matters, not remembered from construction.
  bool zone = true;
  // Grows through the whole test in call order and is not cleared, so checks use the total size,
  // an index or last().
  QList<Bulle> bulles;

  bool ZoneNotificationDisponible() const override { return zone; }

 protected:
  // Stands where the real display would be: no balloon appears on the screen and the arguments are
  // kept for the checks.
  void MontrerMessage(const QString& titre, const QString& texte, QSystemTrayIcon::MessageIcon icone) override {
    bulles.append({titre, texte, icone});
  }
};

// Each call fills a new pixmap, so two icons have different cache keys even with the same colour.
// Affiche depends on that.
QIcon IconeUnie(QColor couleur) {
  QPixmap p(16, 16);
  p.fill(couleur);
  return QIcon(p);
}

// Members are destroyed in reverse order, so the picture list goes before the window and its
// component. The component must therefore bear losing its list while still alive.
class Picone : public ::testing::Test {
 protected:
  void SetUp() override {
    fenetre_ = std::make_unique<QWidget>();
    fenetre_->resize(420, 190);
    icone_ = new PiconeEssai(fenetre_.get());
    // The system icon is found among the component's children. If there were none, the ASSERT
    // stops the test here, since a fatal failure in SetUp keeps the body from running with a null
    // pointer.
    systeme_ = icone_->findChild<QSystemTrayIcon*>();
    ASSERT_NE(systeme_, nullptr);
    liste_ = std::make_unique<TListeImages>();
    // Red is picture 0 and green picture 1. Tests name them by these numbers, and 2 is the first
    // number outside the list.
    liste_->Ajouter(IconeUnie(Qt::red));
    liste_->Ajouter(IconeUnie(Qt::green));
  }

  // Compares cache keys, not pixels: copies of a QIcon share their key, so this is true only if
  // the list's own icon was handed to the system icon.
  bool Affiche(int index) const { return systeme_->icon().cacheKey() == liste_->Icone(index).cacheKey(); }

  std::unique_ptr<QWidget> fenetre_;
  // The window is given as parent and nothing here deletes the component, so neither this pointer
  // nor systeme_ may be used once the window is gone.
  PiconeEssai* icone_ = nullptr;
  QSystemTrayIcon* systeme_ = nullptr;
  std::unique_ptr<TListeImages> liste_;
};

// State before Charger and before any setter. PetiteIconeVisible is already true while
// IconeAjoutee is false: the first is what is wanted, the second whether the icon is out.
TEST_F(Picone, ValeursParDefaut) {
  EXPECT_TRUE(icone_->OuvreSiClicGauche());
  EXPECT_TRUE(icone_->MenuSiClicDroit());
  EXPECT_FALSE(icone_->MenuSiClicGauche());
  EXPECT_FALSE(icone_->ReduireSiFin());
  EXPECT_TRUE(icone_->PetiteIconeVisible());
  EXPECT_TRUE(icone_->GrandeIconeVisible());
  EXPECT_FALSE(icone_->ApplicationCachee());
  EXPECT_FALSE(icone_->OuvreSiDblClick());
  EXPECT_FALSE(icone_->CacherSiMinimize());
  EXPECT_EQ(icone_->IntervalGrandeIconeBlink(), 1000);
  EXPECT_FALSE(icone_->GrandeIconBlink());
  EXPECT_EQ(icone_->IntervalAnimation(), 1000);
  EXPECT_EQ(icone_->ImageList(), nullptr);
  EXPECT_FALSE(icone_->Animation());
  EXPECT_FALSE(icone_->Unicode());
  EXPECT_FALSE(icone_->Chargee());
  EXPECT_FALSE(icone_->IconeAjoutee());
  EXPECT_FALSE(systeme_->isVisible());
  // Something is always there to show, even before any picture is given.
  EXPECT_FALSE(systeme_->icon().isNull());
}

TEST_F(Picone, LaPetiteIconeAvantEtApresLeChargement) {
  // Before the owner has loaded, the value is only recorded.
  icone_->setPetiteIconeVisible(false);
  icone_->setPetiteIconeVisible(true);
  EXPECT_FALSE(icone_->IconeAjoutee());
  EXPECT_FALSE(systeme_->isVisible());

  // Picture 1 is chosen rather than 0, so that the check after loading can't pass on a fallback to
  // the first picture.
  icone_->setImageList(liste_.get());
  icone_->setNumIconeImageList(1);
  icone_->Charger();
  EXPECT_TRUE(icone_->Chargee());
  EXPECT_TRUE(icone_->IconeAjoutee());
  EXPECT_TRUE(systeme_->isVisible());
  EXPECT_TRUE(Affiche(1));

  // The same value again changes nothing.
  icone_->setPetiteIconeVisible(true);
  EXPECT_TRUE(systeme_->isVisible());

  // Once loaded, the same setter acts at once, and IconeAjoutee follows the system icon in both
  // directions.
  icone_->setPetiteIconeVisible(false);
  EXPECT_FALSE(icone_->IconeAjoutee());
  EXPECT_FALSE(systeme_->isVisible());
  icone_->setPetiteIconeVisible(true);
  EXPECT_TRUE(systeme_->isVisible());

  // Loaded hidden: nothing goes to the notification area.
  QWidget autre;
  // A second component is needed because the fixture's is already loaded. It is declared after its
  // window so that it is destroyed first; otherwise the window would delete a child that lives on
  // the stack.
  PiconeEssai cachee(&autre);
  cachee.setPetiteIconeVisible(false);
  cachee.Charger();
  EXPECT_FALSE(cachee.IconeAjoutee());
  EXPECT_FALSE(cachee.findChild<QSystemTrayIcon*>()->isVisible());
}

TEST_F(Picone, InfoBulleCoupeeEtAfficheeCommeTexte) {
  // Only the text sent to the system icon is cut, at 127 characters: of 200 letters 127 are shown,
  // while Hint still returns all 200.
  icone_->setHint(QString(200, u'a'));
  EXPECT_EQ(systeme_->toolTip(), QString(127, u'a'));
  EXPECT_EQ(icone_->Hint().size(), 200);
  // Three conversions in one text: the doubled ampersand becomes a single one, the carriage return
  // a line feed, and, as Unicode is off by default, the Ω a question mark.
  icone_->setHint(QString::fromUtf8("Rock && Roll\rEn direct Ω"));
  EXPECT_EQ(amp::test::InfoBulleMontree(systeme_->toolTip()), QString::fromUtf8("Rock & Roll\nEn direct ?"));
  // The property alone refreshes the tooltip. No new setHint is made, so the Ω has to come back
  // from the full text that was kept.
  icone_->setUnicode(true);
  EXPECT_EQ(amp::test::InfoBulleMontree(systeme_->toolTip()), QString::fromUtf8("Rock & Roll\nEn direct Ω"));
  // A station's text is shown as written, never read as markup.
  icone_->setHint(QStringLiteral("<b>Les Volts</b> <img src=\"x.png\">"));
  EXPECT_EQ(amp::test::InfoBulleMontree(systeme_->toolTip()), QStringLiteral("<b>Les Volts</b> <img src=\"x.png\">"));
}

TEST_F(Picone, OrdreDAnimation) {
  icone_->setImageList(liste_.get());
  icone_->setOrdreImageListAffiche(QStringLiteral("0,1"));
  EXPECT_EQ(icone_->NombreImages(), 2);
  QList<int> vues;
  for (int i = 0; i < 4; ++i) {
    icone_->ImageSuivante();
    vues << icone_->ImageCourante();
    EXPECT_TRUE(Affiche(icone_->ImageCourante()));
  }
  // The position moves before the picture is shown, so the first step gives the second entry, 1,
  // and the next one wraps round to 0.
  EXPECT_EQ(vues, (QList<int>{1, 0, 1, 0}));

  // The two-picture list has no number 5. The step ends on picture 1 and records 1, unlike
  // AfficherImage, which records an outside number as it was given.
  icone_->setOrdreImageListAffiche(QStringLiteral("0,5"));
  icone_->ImageSuivante();
  EXPECT_EQ(icone_->ImageCourante(), 1);
  EXPECT_TRUE(Affiche(1));

  // A semicolon: the exception with its message, and the order stays.
  try {
    icone_->setOrdreImageListAffiche(QStringLiteral("0;1"));
    // Reached only when the setter returns normally. Without it, accepting the semicolon would go
    // unnoticed in this block.
    ADD_FAILURE() << "no exception";
  } catch (const ExceptionNumsImageLIstAffiche& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()),
              QString::fromUtf8("Erreur dans PiconeBarreTache : Mauvaise entrée dans NumsImageListAffiche. Mettre "
                                "les numéros des images de la liste (ImageList) que vous voulez voir défiler séparés "
                                "par des virgules"));
  }
  EXPECT_EQ(icone_->OrdreImageListAffiche(), QStringLiteral("0,5"));
  // NombreImages counts the entries of the order, not the pictures that exist: "0,5" still counts
  // as two after the refused value.
  EXPECT_EQ(icone_->NombreImages(), 2);

  // An empty order is accepted without an exception and simply leaves nothing to run through.
  icone_->setOrdreImageListAffiche(QString());
  EXPECT_EQ(icone_->NombreImages(), 0);
}

TEST_F(Picone, ImagesHorsListeIgnoreesEtListeDetruite) {
  icone_->setImageList(liste_.get());
  icone_->AfficherImage(1);
  EXPECT_TRUE(Affiche(1));
  // Just below the list, just past it and far past it. The number becomes the current one each
  // time, but the green picture stays on show.
  for (int hors : {-1, 2, 300}) {
    icone_->AfficherImage(hors);
    EXPECT_EQ(icone_->ImageCourante(), hors);
    EXPECT_TRUE(Affiche(1));
  }
  // The list is destroyed without telling the component. ImageList has to become null by itself,
  // or the step below would use a freed object.
  liste_.reset();
  EXPECT_EQ(icone_->ImageList(), nullptr);
  icone_->ImageSuivante();  // no list: nothing happens
  EXPECT_EQ(icone_->ImageCourante(), 300);
}

TEST_F(Picone, LAnimationTourneEtSArreteSurLImageDeRepos) {
  icone_->setImageList(liste_.get());
  icone_->setOrdreImageListAffiche(QStringLiteral("0,1"));
  icone_->setIntervalAnimation(5);
  EXPECT_EQ(icone_->IntervalAnimation(), 5);
  icone_->setNumIconeImageList(0);
  EXPECT_TRUE(Affiche(0));
  icone_->setAnimation(true);
  // While it runs, a new resting picture is only recorded.
  icone_->setNumIconeImageList(1);
  QList<int> vues;
  // A time limit, so that an animation that never moves ends in a failed ASSERT and not in an
  // endless loop.
  const QDeadlineTimer limite(20000);
  while (vues.size() < 3 && !limite.hasExpired()) {
    const int avant = icone_->PositionAnimation();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One pass may run several steps. With two entries in the order, a pass that ends where it
    // began records nothing and any other ends on the opposite picture, so neighbours in vues
    // differ whatever the timing.
    if (icone_->PositionAnimation() != avant) vues << icone_->ImageCourante();
  }
  ASSERT_EQ(vues.size(), 3);
  for (int i = 1; i < 3; ++i) EXPECT_NE(vues[i], vues[i - 1]);
  // Stopping shows the resting picture recorded during the run, 1, and not the 0 that was set
  // before the start.
  icone_->setAnimation(false);
  EXPECT_EQ(icone_->ImageCourante(), 1);
  EXPECT_TRUE(Affiche(1));
}

TEST_F(Picone, ClicsSurLIcone) {
  auto* menu = new QMenu;
  icone_->setMenuPop(menu);
  EXPECT_EQ(systeme_->contextMenu(), menu);
  // Qt opens a system icon's context menu by itself, so refusing the right click means taking the
  // menu away from the system icon.
  icone_->setMenuSiClicDroit(false);
  EXPECT_EQ(systeme_->contextMenu(), nullptr);
  icone_->setMenuSiClicDroit(true);

  // The signals one activation must produce: the buttons pressed, the buttons released and the
  // number of double clicks.
  struct Attendu {
    QSystemTrayIcon::ActivationReason raison;
    QList<Qt::MouseButton> appuis;
    QList<Qt::MouseButton> relachements;
    int doubles;
  };
  // A trigger counts as a whole left click, press then release. A context request gives a press
  // with no release, and a double click gives OnDblClick alone.
  const Attendu cas[] = {
      {QSystemTrayIcon::Trigger, {Qt::LeftButton}, {Qt::LeftButton}, 0},
      {QSystemTrayIcon::MiddleClick, {Qt::MiddleButton}, {Qt::MiddleButton}, 0},
      {QSystemTrayIcon::Context, {Qt::RightButton}, {}, 0},
      {QSystemTrayIcon::DoubleClick, {}, {}, 1},
  };
  for (const Attendu& c : cas) {
    // New spies for each case, so that the counts start from zero. The button is read from
    // argument 1 of the signals.
    QSignalSpy appuis(icone_, &TPiconeBarreTache::OnMouseDown);
    QSignalSpy relachements(icone_, &TPiconeBarreTache::OnMouseUp);
    QSignalSpy doubles(icone_, &TPiconeBarreTache::OnDblClick);
    icone_->NotificationIcone(c.raison);
    QList<Qt::MouseButton> a, r;
    for (const auto& s : appuis) a << s[1].value<Qt::MouseButton>();
    for (const auto& s : relachements) r << s[1].value<Qt::MouseButton>();
    EXPECT_EQ(a, c.appuis) << c.raison;
    EXPECT_EQ(r, c.relachements) << c.raison;
    EXPECT_EQ(doubles.count(), c.doubles) << c.raison;
  }

  // A left click opens the menu only when asked to.
  EXPECT_FALSE(menu->isVisible());
  icone_->setMenuSiClicGauche(true);
  icone_->NotificationIcone(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(menu->isVisible());
  menu->hide();

  QSignalSpy bulles(icone_, &TPiconeBarreTache::OnBalloonEvent);
  // Emitted by hand in place of a desktop reporting a click on a balloon. It must come out once as
  // OnBalloonEvent, with the type in argument 1.
  Q_EMIT systeme_->messageClicked();
  ASSERT_EQ(bulles.count(), 1);
  EXPECT_EQ(bulles[0][1].value<TBalloonEventType>(), BE_CLICK);

  // The menu has no parent, so the test deletes it. MenuPop must then give null and not the old
  // address.
  delete menu;
  EXPECT_EQ(icone_->MenuPop(), nullptr);
}

TEST_F(Picone, CacherEtMontrerLApplication) {
  fenetre_->show();
  // Charger is not called in this test: hiding the window doesn't wait for the small icon to be
  // loaded.
  icone_->setApplicationCachee(true);
  EXPECT_FALSE(fenetre_->isVisible());
  EXPECT_TRUE(icone_->ApplicationCachee());

  // A left click opens it (OuvreSiClicGauche), a double click only when asked.
  icone_->NotificationIcone(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(fenetre_->isVisible());
  EXPECT_FALSE(icone_->ApplicationCachee());

  icone_->setApplicationCachee(true);
  // OuvreSiDblClick is still false here, so with this one off too, neither kind of click may bring
  // the window back.
  icone_->setOuvreSiClicGauche(false);
  icone_->NotificationIcone(QSystemTrayIcon::Trigger);
  icone_->NotificationIcone(QSystemTrayIcon::DoubleClick);
  EXPECT_FALSE(fenetre_->isVisible());
  icone_->setOuvreSiDblClick(true);
  icone_->NotificationIcone(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(fenetre_->isVisible());

  // A minimised window comes back restored.
  fenetre_->showMinimized();
  // The window was minimised, not hidden through the property, yet setting false must still act
  // and restore it.
  icone_->setApplicationCachee(false);
  EXPECT_TRUE(fenetre_->isVisible());
  EXPECT_FALSE(fenetre_->isMinimized());
}

TEST_F(Picone, SansZoneDeNotificationLaFenetreNeDisparaitJamais) {
  icone_->zone = false;
  fenetre_->show();
  // With no area there would be no icon to click to get the window back, so it is minimised
  // instead of hidden.
  icone_->setApplicationCachee(true);
  EXPECT_TRUE(fenetre_->isVisible());
  EXPECT_TRUE(fenetre_->isMinimized());

  icone_->setCacherSiMinimize(true);
  fenetre_->showNormal();
  fenetre_->showMinimized();
  // Lets events queued by the minimising run, so that a late hiding would be seen by the check
  // below.
  QCoreApplication::processEvents();
  EXPECT_TRUE(fenetre_->isVisible());

  icone_->setReduireSiFin(true);
  fenetre_->showNormal();
  // The close is still refused, but the window stays on show instead of being hidden as it is when
  // there is an area.
  EXPECT_FALSE(fenetre_->close());
  EXPECT_TRUE(fenetre_->isVisible());
}

TEST_F(Picone, FermerEtMinimiserSelonLesProprietes) {
  fenetre_->show();
  icone_->setReduireSiFin(true);
  // close() returns false because the close event is refused; the window is hidden in its place.
  EXPECT_FALSE(fenetre_->close());
  EXPECT_FALSE(fenetre_->isVisible());
  EXPECT_TRUE(icone_->ApplicationCachee());

  icone_->setApplicationCachee(false);
  icone_->setCacherSiMinimize(true);
  fenetre_->showMinimized();
  // Hiding after a minimise may come through the event loop, so it is awaited, for ten seconds at
  // most.
  const QDeadlineTimer limite(10000);
  while (fenetre_->isVisible() && !limite.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(fenetre_->isVisible());

  icone_->setApplicationCachee(false);
  icone_->setReduireSiFin(false);
  EXPECT_TRUE(fenetre_->close());
}

TEST_F(Picone, BullesCoupeesEtIconeSelonLeGenre) {
  // Kinds 0, 1 and 2 each have their icon; a number outside them, here 200, is shown as
  // information.
  const struct {
    int genre;
    QSystemTrayIcon::MessageIcon icone;
  } cas[] = {{0, QSystemTrayIcon::Warning},
             {1, QSystemTrayIcon::Critical},
             {2, QSystemTrayIcon::Information},
             {200, QSystemTrayIcon::Information}};
  for (const auto& c : cas) icone_->AfficherBulle(QStringLiteral("Titre"), QStringLiteral("Texte"), c.genre);
  ASSERT_EQ(icone_->bulles.size(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(icone_->bulles[i].icone, cas[i].icone);

  // The title keeps 63 characters and the text 255, so 100 and 300 letters are both cut.
  icone_->AfficherBulle(QString(100, u't'), QString(300, u'x'), 2);
  EXPECT_EQ(icone_->bulles.last().titre, QString(63, u't'));
  EXPECT_EQ(icone_->bulles.last().texte, QString(255, u'x'));
  icone_->AfficherBulle(QStringLiteral("A && B"), QStringLiteral("ligne 1\rligne 2"), 2);
  EXPECT_EQ(icone_->bulles.last().titre, QStringLiteral("A & B"));
  EXPECT_EQ(icone_->bulles.last().texte, QStringLiteral("ligne 1\nligne 2"));
}

TEST_F(Picone, LIconeRevientQuandLaZoneRedemarre) {
  icone_->setHint(QStringLiteral("Ampliphonie le Player 1.0.0.0"));
  icone_->Charger();
  // The area's host went away and came back.
  systeme_->hide();
  // The system icon was hidden directly, so the component's own properties still ask for it.
  // ZoneRecreee must show it again from them, tooltip included.
  icone_->ZoneRecreee();
  EXPECT_TRUE(systeme_->isVisible());
  EXPECT_EQ(systeme_->toolTip(), QStringLiteral("Ampliphonie le Player 1.0.0.0"));

  // An icon the program had put away stays away.
  icone_->setPetiteIconeVisible(false);
  icone_->ZoneRecreee();
  EXPECT_FALSE(systeme_->isVisible());
}

TEST_F(Picone, IconeDepuisUnFichier) {
  const QString chemin = QDir(amp::test::dossierAccueil()).filePath(QStringLiteral("icone.png"));
  QPixmap p(16, 16);
  p.fill(Qt::blue);
  ASSERT_TRUE(p.save(chemin));
  icone_->setIconeFileName(chemin);
  // The icon comes from a file and has no counterpart in the list, so the centre pixel is compared
  // instead of a cache key.
  EXPECT_EQ(systeme_->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));

  // A missing or damaged file leaves the icon as it was.
  const QString abime = QDir(amp::test::dossierAccueil()).filePath(QStringLiteral("abime.png"));
  QFile f(abime);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Begins as a PNG file does and then breaks off, so the file exists and opens but can't be
  // decoded.
  f.write("\x89PNG\r\n\x1a\n tronque");
  f.close();
  for (const QString& mauvais : {abime, chemin + QStringLiteral(".absent")}) {
    icone_->setIconeFileName(mauvais);
    // The name is recorded even when its picture can't be read; only the icon is left alone.
    EXPECT_EQ(icone_->IconeFileName(), mauvais);
    EXPECT_EQ(systeme_->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
  }
}

TEST_F(Picone, LesTroisAstucesDansLOrdrePuisPlusRien) {
  const QString chemin = QDir(amp::test::dossierAccueil()).filePath(QStringLiteral("astuces.ini"));
  TPreferences reglages(chemin);
  // The count as the file holds it, once the preferences have written it.
  auto compte = [&](int defaut) {
    // The file is read by a separate TIniFile, so the preferences must be written out first. The
    // default comes back when the key is missing: getting -7 means that no count was stored.
    reglages.Enregistrer();
    return TIniFile(chemin).ReadInteger(QStringLiteral("Général"), QStringLiteral("Balloon"), defaut);
  };
  icone_->Charger();
  // While the icon is not shown, no tip and no count.
  icone_->setPetiteIconeVisible(false);
  EXPECT_EQ(AfficherAstuce(*icone_, reglages), -1);
  EXPECT_EQ(compte(-7), -7);

  // Nor without a notification area to show it in.
  icone_->setPetiteIconeVisible(true);
  icone_->zone = false;
  EXPECT_EQ(AfficherAstuce(*icone_, reglages), -1);
  EXPECT_EQ(compte(-7), -7);
  icone_->zone = true;

  // One tip for each call, the return value being its index: 0, 1, 2, then -1 when none is left.
  // The stored count ends at 3, the number already shown.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(AfficherAstuce(*icone_, reglages), i);
  EXPECT_EQ(AfficherAstuce(*icone_, reglages), -1);
  EXPECT_EQ(compte(0), 3);
  ASSERT_EQ(icone_->bulles.size(), 3);
  EXPECT_EQ(icone_->bulles[0].titre, QStringLiteral("Ampliphonie le Player"));
  EXPECT_EQ(icone_->bulles[0].icone, QSystemTrayIcon::Information);
  EXPECT_EQ(icone_->bulles[0].texte,
            QString::fromUtf8("Clique sur l'icône à tout moment pour configurer l'écoute de ta radio préférée !"));
  EXPECT_TRUE(icone_->bulles[1].texte.startsWith(QString::fromUtf8("Clique plusieurs fois sur l'engrenage")));
  EXPECT_TRUE(icone_->bulles[2].texte.startsWith(QString::fromUtf8("Amuse-toi à faire rebondir")));

  // A damaged count shows nothing.
  ASSERT_TRUE(TIniFile(chemin).WriteString(QStringLiteral("Général"), QStringLiteral("Balloon"), QStringLiteral("-4")));
  // The line above wrote to the file directly, so the preferences must read it again to see the
  // -4.
  reglages.Recharger();
  EXPECT_EQ(AfficherAstuce(*icone_, reglages), -1);
  EXPECT_EQ(icone_->bulles.size(), 3);
}

// The tray's SVG pictures: every size a desktop may ask for, each drawn at
// the size asked (a larger request gets the largest), and greyed by the
// style when disabled.
TEST(IconeSvg, ChaqueTailleEstDessineeALaDemande) {
  const QIcon icone = IconeSvg(QStringLiteral(":/desktop/icone0.svg"));
  const QList<QSize> tailles = icone.availableSizes();
  for (int cote : {16, 22, 24, 32, 48, 64}) EXPECT_TRUE(tailles.contains(QSize(cote, cote))) << cote;
  // 26 is not among the sizes checked above and still gets its own 26-pixel drawing; 256 is beyond
  // the largest and gets 64.
  const struct {
    int Demande;
    int Obtenu;
  } cas[] = {{16, 16}, {24, 24}, {26, 26}, {64, 64}, {256, 64}};
  for (const auto& c : cas) {
    const QImage image = icone.pixmap(QSize(c.Demande, c.Demande)).toImage();
    EXPECT_EQ(image.size(), QSize(c.Obtenu, c.Obtenu)) << c.Demande;
    int dessines = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dessines += qAlpha(image.pixel(x, y)) > 0;
    // Guards against a blank picture of the right size: at 24 pixels, more than 57 of the 576 must
    // not be fully transparent.
    EXPECT_GT(dessines, image.width() * image.height() / 10) << c.Demande;
  }
  const QImage normale = icone.pixmap(QSize(24, 24)).toImage();
  // Two equal requests give equal images, so the difference found on the next line comes from the
  // disabled mode and not from the drawing itself.
  EXPECT_EQ(normale, icone.pixmap(QSize(24, 24)).toImage());
  EXPECT_NE(normale, icone.pixmap(QSize(24, 24), QIcon::Disabled).toImage());
}

}  // namespace
