/*
 * Checks a picture button whose image, size, cursor and hint follow two states: active or not,
 * hovered or not. Most tests share a fixture that builds the button in a window that stays
 * unshown, sends it enter, leave and mouse events, then reads back the displayed picture, the
 * properties and the signals caught by spies. sendEvent delivers before it returns, so an
 * expectation can directly follow its event. Spies count from the moment they are built and add up
 * over a test, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>
#include <memory>
#include "ApplicationQt.h"

#include "ImageReactive.h"
#include "InfoBulleMontree.h"

namespace {

QPixmap Image(int largeur, int hauteur, QColor couleur) {
  QPixmap p(largeur, hauteur);
  p.fill(couleur);
  return p;
}

// QPixmap has no equality operator, so the pixels are compared through QImage. Two null pictures
// match each other, and a null one matches no real one.
bool MemeImage(const QPixmap& a, const QPixmap& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return a.toImage() == b.toImage();
}

// A window with one skin button, as the window builds them: three pictures
// of different sizes so that the automatic sizing shows.
class BoutonReactif : public ::testing::Test {
 protected:
  void SetUp() override {
    fenetre_ = std::make_unique<QWidget>();
    fenetre_->resize(200, 100);
    // The window is the parent and deletes the button with itself, so bouton_ is a plain pointer
    // that must not be deleted.
    bouton_ = new TImageReactive(fenetre_.get());
    bouton_->move(10, 20);
    bouton_->setHint(QStringLiteral("Ecouter && voir"));
    bouton_->setImageNormale(normale_);
    bouton_->setImageSurvol(survol_);
    bouton_->setImageDesactive(desactive_);
    // The picture setters leave the display as it is, so this call puts up the first picture and
    // gives the button its 30 by 20 size.
    bouton_->MettreAJourImage();
  }
  // The tooltip belongs to the whole application, so one left open would carry over into the next
  // test.
  void TearDown() override { QToolTip::hideText(); }

  void Entrer() {
    QEnterEvent e(QPointF(1, 1), QPointF(11, 21), QPointF(11, 21));
    QCoreApplication::sendEvent(bouton_, &e);
  }
  void Sortir() {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(bouton_, &e);
  }
  void Souris(QEvent::Type type, QPoint p, Qt::MouseButton bouton = Qt::LeftButton) {
    // Qt gives the buttons still held after the event: none for a release, the pressed one for a
    // press. A move sent with NoButton has none held, which is a plain hover. Shift is held in
    // each event so that a test can see the modifiers passed on.
    const Qt::MouseButtons boutons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(bouton);
    QMouseEvent e(type, QPointF(p), bouton_->mapToGlobal(QPointF(p)), bouton, boutons, Qt::ShiftModifier);
    QCoreApplication::sendEvent(bouton_, &e);
  }
  // Whether a tooltip request on the button shows its hint. A known text is
  // shown first, since hiding a tooltip is not immediate.
  bool InfoBulleMontree() {
    QToolTip::showText(fenetre_->mapToGlobal(QPoint(150, 80)), QStringLiteral("autre"), fenetre_.get());
    QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), bouton_->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(bouton_, &e);
    // Without a hint from the button the text would still be "autre" and the comparison fails. The
    // namespace is written out because this method's own name hides the free function's.
    return QToolTip::isVisible() && amp::test::InfoBulleMontree(QToolTip::text()) == QStringLiteral("Ecouter & voir");
  }

  // Only the hover picture has its own size. The normal and disabled ones are both 30 by 20, so it
  // takes the pixels to tell them apart.
  const QPixmap normale_ = Image(30, 20, Qt::red);
  const QPixmap survol_ = Image(34, 22, Qt::green);
  const QPixmap desactive_ = Image(30, 20, Qt::gray);
  std::unique_ptr<QWidget> fenetre_;
  TImageReactive* bouton_ = nullptr;
};

// Takes one button through the four combinations of active and hovered, then back to the start.
// The pointing hand is set first because it is the cursor that deactivation must drop and
// reactivation bring back.
TEST_F(BoutonReactif, TableDesEtats) {
  QSignalSpy entrees(bouton_, &TImageReactive::OnMouseEnter);
  QSignalSpy sorties(bouton_, &TImageReactive::OnMouseLeave);
  bouton_->setCurseur(QCursor(Qt::PointingHandCursor));

  // Active, not hovered.
  EXPECT_TRUE(MemeImage(bouton_->Picture(), normale_));
  EXPECT_EQ(bouton_->size(), QSize(30, 20));
  EXPECT_EQ(bouton_->Curseur()->shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(InfoBulleMontree());
  EXPECT_EQ(bouton_->accessibleName(), QStringLiteral("Ecouter & voir"));

  // Active, hovered: the hover picture, at its own size.
  Entrer();
  EXPECT_TRUE(bouton_->Survole());
  EXPECT_TRUE(MemeImage(bouton_->Picture(), survol_));
  EXPECT_EQ(bouton_->size(), QSize(34, 22));
  ASSERT_EQ(entrees.count(), 1);
  EXPECT_EQ(entrees[0][0].value<TImageReactive*>(), bouton_);  // what the window follows

  Sortir();
  EXPECT_FALSE(bouton_->Survole());
  EXPECT_TRUE(MemeImage(bouton_->Picture(), normale_));
  EXPECT_EQ(bouton_->size(), QSize(30, 20));
  EXPECT_EQ(sorties.count(), 1);

  // Inactive: disabled picture, default cursor, no hint.
  bouton_->setReactive(false);
  EXPECT_TRUE(MemeImage(bouton_->Picture(), desactive_));
  EXPECT_FALSE(bouton_->Curseur().has_value());
  EXPECT_FALSE(bouton_->ShowHint());
  EXPECT_FALSE(InfoBulleMontree());

  // Inactive and hovered: still the disabled picture; enter is reported.
  Entrer();
  EXPECT_TRUE(bouton_->Survole());
  EXPECT_TRUE(MemeImage(bouton_->Picture(), desactive_));
  // Two enters in all, one made while active and this one: being inactive does not silence the
  // enter signal.
  EXPECT_EQ(entrees.count(), 2);
  Sortir();

  // Active again: picture, cursor and hint come back.
  bouton_->setReactive(true);
  EXPECT_TRUE(MemeImage(bouton_->Picture(), normale_));
  EXPECT_EQ(bouton_->Curseur()->shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(bouton_->ShowHint());
  EXPECT_TRUE(InfoBulleMontree());
}

TEST_F(BoutonReactif, LaSourisNeProduitRienSurUnBoutonInactif) {
  QSignalSpy appuis(bouton_, &TImageReactive::OnMouseDown);
  QSignalSpy mouvements(bouton_, &TImageReactive::OnMouseMove);
  QSignalSpy relachements(bouton_, &TImageReactive::OnMouseUp);

  Souris(QEvent::MouseButtonPress, QPoint(5, 6), Qt::RightButton);
  Souris(QEvent::MouseButtonRelease, QPoint(5, 6), Qt::RightButton);
  ASSERT_EQ(appuis.count(), 1);
  // Arguments 1 to 4 are the mouse button, the modifiers, then x and y within the button: a press
  // at (5, 6) arrives as 5 and 6.
  EXPECT_EQ(appuis[0][1].value<Qt::MouseButton>(), Qt::RightButton);
  EXPECT_EQ(appuis[0][2].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
  EXPECT_EQ(appuis[0][3].toInt(), 5);
  EXPECT_EQ(appuis[0][4].toInt(), 6);
  EXPECT_EQ(relachements.count(), 1);

  bouton_->setReactive(false);
  // Built here rather than through Souris because the event must still exist after delivery for
  // isAccepted to be read.
  QMouseEvent appui(QEvent::MouseButtonPress, QPointF(5, 6), bouton_->mapToGlobal(QPointF(5, 6)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(bouton_, &appui);
  // Taken by the button (not passed on to the window beneath), yet silent.
  EXPECT_TRUE(appui.isAccepted());
  Souris(QEvent::MouseMove, QPoint(7, 7), Qt::NoButton);
  Souris(QEvent::MouseButtonRelease, QPoint(5, 6));
  EXPECT_EQ(appuis.count(), 1);
  EXPECT_EQ(mouvements.count(), 0);
  EXPECT_EQ(relachements.count(), 1);
  EXPECT_FALSE(bouton_->Survole());
}

TEST_F(BoutonReactif, UnMouvementRattrapeUneEntreeManquee) {
  QSignalSpy entrees(bouton_, &TImageReactive::OnMouseEnter);
  QSignalSpy mouvements(bouton_, &TImageReactive::OnMouseMove);
  Souris(QEvent::MouseMove, QPoint(3, 4), Qt::NoButton);
  ASSERT_EQ(mouvements.count(), 1);
  ASSERT_EQ(entrees.count(), 1);
  EXPECT_TRUE(bouton_->Survole());
  EXPECT_EQ(mouvements[0][0].value<TImageReactive*>(), bouton_);
  EXPECT_EQ(entrees[0][0].value<TImageReactive*>(), bouton_);
  EXPECT_TRUE(MemeImage(bouton_->Picture(), survol_));
  // Further moves raise the move event only.
  Souris(QEvent::MouseMove, QPoint(4, 4), Qt::NoButton);
  EXPECT_EQ(entrees.count(), 1);
  EXPECT_EQ(mouvements.count(), 2);
}

TEST_F(BoutonReactif, ChangerPourLaMemeValeurNeChangeRien) {
  bouton_->setCurseur(QCursor(Qt::CrossCursor));
  bouton_->setReactive(true);
  EXPECT_EQ(bouton_->Curseur()->shape(), Qt::CrossCursor);
  EXPECT_TRUE(bouton_->ShowHint());
  EXPECT_TRUE(MemeImage(bouton_->Picture(), normale_));

  bouton_->setReactive(false);
  // These three lines override what deactivation set. If the second setReactive(false) ran its
  // work again, the default cursor, the hidden hint and the disabled picture would return and the
  // checks below would fail.
  bouton_->setCurseur(QCursor(Qt::WaitCursor));
  bouton_->setShowHint(true);
  bouton_->setPicture(survol_);
  bouton_->setReactive(false);
  EXPECT_EQ(bouton_->Curseur()->shape(), Qt::WaitCursor);
  EXPECT_TRUE(bouton_->ShowHint());
  EXPECT_TRUE(MemeImage(bouton_->Picture(), survol_));
}

// Deactivation under the cursor signals a leave but keeps the hovered flag. Reactivation then
// signals an enter and goes straight to the hover picture, with no new mouse event.
TEST_F(BoutonReactif, DesactiverUnBoutonSurvolePuisLeReactiver) {
  Entrer();
  QSignalSpy entrees(bouton_, &TImageReactive::OnMouseEnter);
  QSignalSpy sorties(bouton_, &TImageReactive::OnMouseLeave);

  bouton_->setReactive(false);
  EXPECT_EQ(sorties.count(), 1);
  EXPECT_TRUE(MemeImage(bouton_->Picture(), desactive_));
  EXPECT_TRUE(bouton_->Survole());

  bouton_->setReactive(true);
  EXPECT_EQ(entrees.count(), 1);
  EXPECT_TRUE(MemeImage(bouton_->Picture(), survol_));
}

// A cursor given while inactive is in effect at once, but lasts only until reactivation, which
// restores the one in place when the button was deactivated.
TEST_F(BoutonReactif, UnCurseurDonneInactifResteJusquALaReactivation) {
  bouton_->setCurseur(QCursor(Qt::PointingHandCursor));
  bouton_->setReactive(false);
  bouton_->setCurseur(QCursor(Qt::ForbiddenCursor));
  EXPECT_EQ(bouton_->Curseur()->shape(), Qt::ForbiddenCursor);
  bouton_->setReactive(true);
  EXPECT_EQ(bouton_->Curseur()->shape(), Qt::PointingHandCursor);

  // A button that had the default cursor gets it back.
  bouton_->setCurseur(std::nullopt);
  bouton_->setReactive(false);
  bouton_->setCurseur(QCursor(Qt::ForbiddenCursor));
  bouton_->setReactive(true);
  EXPECT_FALSE(bouton_->Curseur().has_value());
}

TEST_F(BoutonReactif, RemplacerUneImageNeChangeQueLaProchaineAffichee) {
  const QPixmap autreSurvol = Image(34, 22, Qt::blue);
  const QPixmap autreNormale = Image(30, 20, Qt::yellow);
  bouton_->setImageSurvol(autreSurvol);
  bouton_->setImageNormale(autreNormale);
  EXPECT_TRUE(MemeImage(bouton_->Picture(), normale_));
  Entrer();
  EXPECT_TRUE(MemeImage(bouton_->Picture(), autreSurvol));
  Sortir();
  EXPECT_TRUE(MemeImage(bouton_->Picture(), autreNormale));
}

TEST(ImageReactive, InactifSansImageDesactiveResteVideJusquALActivation) {
  QWidget fenetre;
  auto* bouton = new TImageReactive(&fenetre);
  // A starting size none of the pictures has: it stays 7 by 7 while nothing is displayed, and 20
  // by 10 shows that a picture was taken up.
  bouton->resize(7, 7);
  bouton->setImageNormale(Image(20, 10, Qt::red));
  bouton->setImageSurvol(Image(20, 10, Qt::green));
  bouton->setReactive(false);
  bouton->MettreAJourImage();
  EXPECT_TRUE(bouton->Picture().isNull());
  EXPECT_EQ(bouton->size(), QSize(7, 7));
  bouton->setReactive(true);
  EXPECT_TRUE(MemeImage(bouton->Picture(), Image(20, 10, Qt::red)));
  EXPECT_EQ(bouton->size(), QSize(20, 10));
  // Once something is displayed, MettreAJourImage leaves it alone.
  bouton->setImageNormale(Image(20, 10, Qt::blue));
  bouton->MettreAJourImage();
  EXPECT_TRUE(MemeImage(bouton->Picture(), Image(20, 10, Qt::red)));
}

TEST(ImageReactive, LesImagesSontDesCopiesEtLEntreeNommeLeBouton) {
  QImage source(4, 4, QImage::Format_ARGB32);
  source.fill(Qt::red);
  QPixmap image = QPixmap::fromImage(source);
  auto bouton = std::make_unique<TImageReactive>();
  bouton->setImageNormale(image);
  image.fill(Qt::blue);  // the caller changes its own picture afterwards
  EXPECT_EQ(bouton->ImageNormale().toImage().pixelColor(0, 0), QColor(Qt::red));

  QSignalSpy entrees(bouton.get(), &TImageReactive::OnMouseEnter);
  QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(bouton.get(), &e);
  ASSERT_EQ(entrees.count(), 1);
  EXPECT_EQ(entrees[0][0].value<TImageReactive*>(), bouton.get());
  EXPECT_TRUE(bouton->Survole());
}

}  // namespace

// The hover picture given as a file is decoded when first needed, then
// shown and kept like one given as a picture; a file that cannot be read
// gives no hover picture and no crash.
TEST(ImageReactive, LImageDeSurvolDonneeEnFichierSeMontreAuSurvol) {
  QTemporaryDir dossier;
  ASSERT_TRUE(dossier.isValid());
  const QString chemin = dossier.filePath(QStringLiteral("survol.png"));
  ASSERT_TRUE(Image(20, 10, Qt::green).save(chemin));
  QWidget fenetre;
  struct Cas {
    QString fichier;
    bool image;
  } const cas[] = {{chemin, true}, {dossier.filePath(QStringLiteral("absent.png")), false}};
  for (const Cas& c : cas) {
    auto* bouton = new TImageReactive(&fenetre);
    bouton->setImageNormale(Image(8, 8, Qt::red));
    bouton->setFichierSurvol(c.fichier);
    bouton->MettreAJourImage();
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(bouton, &e);
    EXPECT_EQ(bouton->ImageSurvol().isNull(), !c.image) << c.fichier.toStdString();
    // Equal cache keys mean that the very pixmap kept by the button is on display, not a second
    // decoding. For the absent file both keys are 0, the key of a null pixmap, so the display is
    // empty.
    EXPECT_EQ(bouton->Picture().cacheKey(), bouton->ImageSurvol().cacheKey()) << c.fichier.toStdString();
    if (c.image) {
      EXPECT_TRUE(MemeImage(bouton->Picture(), Image(20, 10, Qt::green)));
    }
  }
}

TEST(ImageReactive, LAstuceMontreLeTexteTelQuelJamaisDuBalisage) {
  TImageReactive bouton;
  bouton.setHint(QStringLiteral("<i>Les Volts</i> && <a href=\"http://ailleurs/\">Orage</a>"));
  // The tooltip property holds escaped markup, since Qt would otherwise guess from the tags that
  // the text is rich. The helper gives it back as read on screen, with one "&", while Hint() keeps
  // the text exactly as it was set.
  EXPECT_EQ(amp::test::InfoBulleMontree(bouton.toolTip()),
            QStringLiteral("<i>Les Volts</i> & <a href=\"http://ailleurs/\">Orage</a>"));
  EXPECT_EQ(bouton.Hint(), QStringLiteral("<i>Les Volts</i> && <a href=\"http://ailleurs/\">Orage</a>"));
}
