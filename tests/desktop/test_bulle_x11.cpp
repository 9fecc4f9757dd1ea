// The balloon on a real X server (an Xvfb of the test's own): its shape on
// the screen, and the activation rules that the offscreen platform cannot
// show. Set AMP_CAPTURE_BULLE to a folder to keep a screenshot of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "ALHintBalloon.h"
#include "BullesEssai.h"
#include "EnvironnementXvfb.h"

namespace {

const auto* const environnement =
    static_cast<EnvironnementXvfb*>(::testing::AddGlobalTestEnvironment(new EnvironnementXvfb("test_bulle_x11")));

const QString kTexte = QStringLiteral("Décoche cette case en cas de micro-coupures.");
const QColor kJaune(255, 255, 225);
const QColor kFond(40, 80, 160);

bool Detruite(const QPointer<TALHintBalloon>& bulle) {
  return QTest::qWaitFor([&] { return bulle.isNull(); }, 10000);
}

// A plain window over the whole screen behind the balloons, so that what
// lies outside a balloon's outline shows its colour; it starts active.
class BulleX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!environnement->Raison().empty()) GTEST_SKIP() << environnement->Raison();
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "not on X11";
    fond_ = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    fond_->setAutoFillBackground(true);
    QPalette p = fond_->palette();
    p.setColor(QPalette::Window, kFond);
    fond_->setPalette(p);
    fond_->setGeometry(QGuiApplication::primaryScreen()->geometry());
    fond_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fond_.get()));
    fond_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fond_.get()));
  }
  void TearDown() override {
    EXPECT_TRUE(amp::test::LibererLesBulles());
    fond_.reset();
  }

  // The screen's pixels under the balloon, once the server drew them all:
  // two grabs in a row alike, the panel's colour in its bottom-right margin.
  QImage Ecran(TALHintBalloon* bulle) {
    QImage image;
    QImage avant;
    const bool stable = QTest::qWaitFor(
        [&] {
          avant = image;
          image = QGuiApplication::primaryScreen()
                      ->grabWindow(0, bulle->x(), bulle->y(), bulle->width(), bulle->height())
                      .toImage();
          return !image.isNull() && image == avant &&
                 image.pixelColor(bulle->width() - 8, bulle->height() - 8) == kJaune;
        },
        10000);
    return stable ? image : QImage();
  }

  std::unique_ptr<QWidget> fond_;
  TALHintBalloonControl composant_;
};

TEST_F(BulleX11, LaBulleALaFormeDUnePhylactereSurLEcran) {
  composant_.AnimationPossible = [] { return true; };
  composant_.AnimationType = batWipeTopToBottom;
  composant_.AnimationSpeed = 120;
  TALHintBalloon* bulle =
      composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 400, 300, nullptr, BelowLeft);
  ASSERT_NE(bulle, nullptr);
  QSignalSpy affichee(bulle, &TALHintBalloon::Affichee);
  if (!bulle->Apparue()) {
    ASSERT_TRUE(affichee.wait(10000));
  }
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bulle));
  EXPECT_EQ(bulle->geometry().topLeft() + bulle->Placement().PointeFleche, QPoint(400, 300));
  const QImage image = Ecran(bulle);
  ASSERT_FALSE(image.isNull());
  if (const char* dossier = std::getenv("AMP_CAPTURE_BULLE")) {
    // The balloon with a margin of the backdrop around it.
    const QRect autour = bulle->geometry().adjusted(-20, -20, 20, 20);
    QGuiApplication::primaryScreen()
        ->grabWindow(0, autour.x(), autour.y(), autour.width(), autour.height())
        .save(QDir(QString::fromLocal8Bit(dossier)).filePath(QStringLiteral("bulle-x11.png")));
  }
  const int l = bulle->width();
  const int h = bulle->height();
  const int xPointe = bulle->Placement().PointeFleche.x();
  // Outside the outline the backdrop shows: the rounded corners, beside the arrow.
  for (QPoint hors : {QPoint(0, ArrowHeight + 2), QPoint(l - 1, h - 1), QPoint(0, h - 1), QPoint(5, 5),
                      QPoint(xPointe + 2, 6), QPoint(xPointe - ArrowWidth - 2, ArrowHeight)}) {
    EXPECT_EQ(image.pixelColor(hors), kFond) << hors.x() << "," << hors.y();
  }
  // The black line along the outline, the balloon's colour inside, the arrow filled.
  for (QPoint ligne : {QPoint(l / 2, ArrowHeight + 2), QPoint(l / 2, h - 1), QPoint(0, h / 2 + 10),
                       QPoint(l - 1, h / 2 + 10), QPoint(xPointe - 1, 3)}) {
    EXPECT_EQ(image.pixelColor(ligne), QColor(Qt::black)) << ligne.x() << "," << ligne.y();
  }
  EXPECT_EQ(image.pixelColor(xPointe - 4, 12), kJaune);
  EXPECT_EQ(image.pixelColor(l - 8, h - 8), kJaune);
}

TEST_F(BulleX11, LaBulleActiveSEnVaQuandUneAutreFenetreEstActivee) {
  QPointer<TALHintBalloon> bulle =
      composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 400, 300, nullptr, 0);
  ASSERT_FALSE(bulle.isNull());
  EXPECT_EQ(bulle->HookedForm.data(), fond_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(bulle.data()));
  fond_->activateWindow();
  EXPECT_TRUE(Detruite(bulle));
}

TEST_F(BulleX11, SansDureeLaBulleResteJusquAuClicQuandUneBreveSEnVa) {
  composant_.Duration = 0;
  QPointer<TALHintBalloon> durable =
      composant_.PopTextBalloon(0, QStringLiteral("Information"), kTexte, 400, 200, 200, nullptr, 0);
  ASSERT_FALSE(durable.isNull());
  ASSERT_TRUE(QTest::qWaitForWindowActive(durable.data()));
  // A short tip that takes no focus: it goes by itself and leaves the other alone.
  composant_.Duration = 50;
  composant_.PrendreLeFocus = false;
  QPointer<TALHintBalloon> breve = composant_.PopTextBalloon(
      3, QString(), QStringLiteral("Clique plusieurs fois sur l'engrenage"), 260, 600, 450, nullptr, 0);
  ASSERT_FALSE(breve.isNull());
  EXPECT_FALSE(breve->isActiveWindow());
  ASSERT_TRUE(Detruite(breve));
  ASSERT_FALSE(durable.isNull());
  EXPECT_TRUE(durable->isVisible());
  EXPECT_TRUE(durable->isActiveWindow());
  // Clicked through its window: gone, and the activation goes back to the window below.
  QTest::mouseClick(durable->windowHandle(), Qt::LeftButton, {}, durable->Placement().Panneau.center());
  EXPECT_TRUE(Detruite(durable));
  EXPECT_TRUE(QTest::qWaitForWindowActive(fond_.get()));
}

}  // namespace
