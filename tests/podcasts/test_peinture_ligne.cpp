#include <gtest/gtest.h>

#include <QImage>
#include <QItemSelectionModel>
#include <QTest>

#include "ApplicationQt.h"
#include "CustomViewReportItem.h"
#include "LecteurPodcasts.h"
#include "ListePodcasts.h"
#include "ModelePodcasts.h"
#include "SonFactice.h"

namespace {

TPodcast Podcast(const QString& type, qint32 id) {
  TPodcast p;
  p.Id = id;
  p.Type = type;
  p.Cle = type + QString::number(id);
  p.Date = 1363219200;
  p.Nom = QStringLiteral("Podcast %1").arg(id);
  p.UrlAudio = QStringLiteral("podcasts/%1.mp3").arg(id);
  return p;
}

// The list over a background of one colour, its kinds' pictures each of
// its own colour.
class PeintureLigne : public ::testing::Test {
 protected:
  void SetUp() override {
    fond_.fill(QColor(0, 0, 255));
    lecteur_.RemplirListePodcasts(
        {Podcast(QStringLiteral("I"), 1), Podcast(QStringLiteral("L"), 2), Podcast(QStringLiteral("N"), 3)}, {});
    auto* peintre = new TCustomViewReportItem(&vue_);
    std::array<QPixmap, 3> icones;
    const QColor couleurs[] = {QColor(0, 200, 0), QColor(200, 0, 200), QColor(0, 200, 200)};
    for (int i = 0; i < 3; ++i) {
      icones[std::size_t(i)] = QPixmap(32, 32);
      icones[std::size_t(i)].fill(couleurs[i]);
    }
    peintre->DefinirIcones(icones);
    vue_.setItemDelegate(peintre);
    vue_.setModel(lecteur_.Modele());
    QItemSelectionModel* propre = vue_.selectionModel();
    vue_.setSelectionModel(lecteur_.Selection());
    delete propre;
    vue_.DefinirFond(&fond_);
    vue_.setGeometry(0, 0, 300, 120);
    fenetre_.resize(300, 120);
    fenetre_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre_));
  }

  amp::test::SonFactice son_;
  TLecteurPodcasts lecteur_{son_, QStringLiteral("http://station.test")};
  QImage fond_{300, 120, QImage::Format_ARGB32_Premultiplied};
  QWidget fenetre_;
  TListePodcasts vue_{&fenetre_};
};

TEST_F(PeintureLigne, LImageDuGenreLeFondDeLaFenetreEtLaSelection) {
  const QImage image = vue_.grab().toImage();
  // Each kind's picture 5 pixels from the row's left, centred on its 40 pixels.
  EXPECT_EQ(image.pixelColor(5, 4), QColor(200, 0, 200));  // interview: 1
  EXPECT_EQ(image.pixelColor(36, 35), QColor(200, 0, 200));
  EXPECT_EQ(image.pixelColor(20, 60), QColor(0, 200, 200));  // live: 2
  EXPECT_EQ(image.pixelColor(20, 100), QColor(0, 200, 0));   // news: 0
  // The background is the window's picture; under each row a maroon line.
  EXPECT_EQ(image.pixelColor(290, 60), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(290, 79), QColor(128, 0, 0));
  // The selected first row: a rounded rectangle, orange at the top to red at
  // the bottom (without the focus: red), over the background.
  const QColor haut = image.pixelColor(150, 3);
  const QColor bas = image.pixelColor(150, 36);
  EXPECT_GT(haut.red(), 150);
  EXPECT_GT(bas.red(), 150);
  EXPECT_LT(bas.blue(), 100);
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 255));  // the corner is rounded off
}

TEST_F(PeintureLigne, UneLigneQuiDefileSeRepeintSeule) {
  QRegion repeinte;
  QObject::connect(lecteur_.Modele(), &QAbstractItemModel::dataChanged, &vue_,
                   [&](const QModelIndex& debut, const QModelIndex& fin) {
                     repeinte += vue_.visualRect(debut).united(vue_.visualRect(fin));
                   });
  lecteur_.HorlogeTextePodcastTimer();
  EXPECT_EQ(repeinte.boundingRect(), vue_.visualRect(lecteur_.Modele()->index(0)));
}

}  // namespace
