// The spectrum control, drawn offscreen over a magenta "skin": the bar
// picture, bar heights and their source rows, the transparent background, and
// the rules that keep it from drawing.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include "ApplicationQt.h"

#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "MiniSpectrum.h"

namespace {

// Opaque magenta occurs nowhere in the crimson-to-gold bar picture, so a pixel of this colour can
// only be one the control left alone.
constexpr QRgb kPeau = 0xFFFF00FF;

class MiniSpectrum : public ::testing::Test {
 protected:
  // The window owns the control as its Qt parent, which is why spectre_ stays a raw pointer that
  // nobody deletes. At 230 pixels for 29 bars, each bar gets about 7.93 pixels, so the positions
  // expected below are rounded ones.
  void SetUp() override {
    fenetre_ = std::make_unique<QWidget>();
    fenetre_->resize(420, 200);
    spectre_ = new TMiniSpectrum(fenetre_.get());
    spectre_->setGeometry(180, 70, 230, 49);
    fenetre_->show();
  }

  // The control drawn over the skin's colour: what it leaves transparent
  // stays magenta.
  QImage Dessin() {
    QImage image(spectre_->size(), QImage::Format_ARGB32);
    image.fill(kPeau);
    // The empty RenderFlags matter: the default flags include DrawWindowBackground, which would
    // paint over the magenta and hide what the control leaves transparent.
    spectre_->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
  }

  static bool ToutPeau(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != kPeau) return false;
    return true;
  }

  // Levels with the sum in element 0.
  static std::array<float, 30> Niveaux(std::initializer_list<std::pair<int, float>> bandes) {
    // Band b lives at index b + 1 and is not bounds-checked, so b must stay within 0 to 28. For
    // example {{3, 0.5f}, {10, 0.8f}} gives element 4 = 0.5, element 11 = 0.8 and element 0 = 1.3.
    std::array<float, 30> niveaux{};
    for (const auto& [bande, niveau] : bandes) {
      niveaux[bande + 1] = niveau;
      niveaux[0] += niveau;
    }
    return niveaux;
  }

  std::unique_ptr<QWidget> fenetre_;
  TMiniSpectrum* spectre_ = nullptr;
};

TEST_F(MiniSpectrum, LImageDeBarreVaDuCramoisiALOr) {
  TMiniSpectrum seul;
  EXPECT_EQ(seul.size(), QSize(80, 22));
  EXPECT_FALSE(seul.Niveau() != 0.0f);
  const QImage& barre = seul.ImageBarre();
  ASSERT_EQ(barre.size(), QSize(5, 22));
  EXPECT_EQ(barre.pixel(0, 0), qRgb(141, 14, 39));    // top row: crimson
  EXPECT_EQ(barre.pixel(2, 21), qRgb(166, 134, 10));  // bottom row: near gold
  EXPECT_EQ(barre.pixel(1, 11), qRgb(154, 77, 24));   // halfway down
  for (int y = 0; y < 22; ++y) {
    // These are the rows where (21 - y) % 3 is 2, counting from the bottom: two coloured rows,
    // then a black one. Columns 3 and 4 are black as well, which makes the gap between bars.
    const bool noire = y == 19 || y == 16 || y == 13 || y == 10 || y == 7 || y == 4 || y == 1;
    for (int x = 0; x < 5; ++x) {
      const QRgb attendu = noire || x >= 3 ? qRgb(0, 0, 0) : TMiniSpectrum::CouleurRangee(y);
      EXPECT_EQ(barre.pixel(x, y), attendu) << x << "," << y;
    }
  }
}

TEST_F(MiniSpectrum, UnNiveauDeUnRemplitLeControle) {
  spectre_->setEnabled(true);
  std::array<float, 30> pleins{};
  pleins.fill(1.0f);
  // The fill also put 1 in element 0, so the sum of the 29 bands is restored here.
  pleins[0] = 29.0f;
  spectre_->DefinirNiveaux(pleins);
  const QImage image = Dessin();
  // Every bar from the top row (crimson) to the bottom one.
  for (int i = 0; i < 29; ++i) {
    // Left edges are rounded from the exact width, not accumulated: bar 1 starts at 7.93, so 8,
    // and bar 28 at 222.07, so 222.
    const int gauche = static_cast<int>(std::nearbyint(230.0 / 29 * i));
    EXPECT_EQ(image.pixel(gauche, 0), qRgb(141, 14, 39)) << i;
    EXPECT_EQ(image.pixel(gauche, 48), TMiniSpectrum::CouleurRangee(21)) << i;
  }
  // The black gap on the bars' right stays transparent.
  EXPECT_EQ(image.pixel(7, 0), kPeau);
  // The last bar runs from 222 to 229, so this column falls in its black gap too.
  EXPECT_EQ(image.pixel(229, 48), kPeau);
}

// A level of 0.5 takes half of the 22 source rows, rows 11 to 21, and stretches them over 24 of
// the 49 pixels.
TEST_F(MiniSpectrum, UnDemiNiveauDonne24PixelsDes11RangeesDuBas) {
  spectre_->setEnabled(true);
  spectre_->DefinirNiveaux(Niveaux({{0, 0.5f}}));
  const QImage image = Dessin();
  std::set<QRgb> vues;
  for (int y = 0; y < 49; ++y)
    for (int x = 0; x < 230; ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (pixel == kPeau) continue;
      EXPECT_GE(y, 25) << x << "," << y;  // 49 - 24
      EXPECT_LT(x, 8) << x << "," << y;   // only the first bar
      vues.insert(pixel);
    }
  std::set<QRgb> attendues;
  // Rows 13, 16 and 19 are black and therefore transparent, which leaves eight colours. Comparing
  // whole sets catches a missing row as well as a blended colour that belongs to no row.
  for (int y = 11; y < 22; ++y)
    if ((21 - y) % 3 != 2) attendues.insert(TMiniSpectrum::CouleurRangee(y));
  EXPECT_EQ(vues, attendues);
  EXPECT_EQ(image.pixel(0, 25), TMiniSpectrum::CouleurRangee(11));
  EXPECT_EQ(image.pixel(0, 48), TMiniSpectrum::CouleurRangee(21));
  EXPECT_EQ(image.pixel(0, 24), kPeau);
}

TEST_F(MiniSpectrum, RienNestDessineSansNiveauNiActivation) {
  // Created disabled by its owner: even full levels draw nothing.
  std::array<float, 30> pleins{};
  pleins.fill(1.0f);
  spectre_->DefinirNiveaux(pleins);
  spectre_->setEnabled(false);
  EXPECT_TRUE(ToutPeau(Dessin()));

  spectre_->setEnabled(true);
  // The levels were not sent again, so this also checks that they survive disabling. It must pass
  // first, or the empty drawings below would prove nothing.
  ASSERT_FALSE(ToutPeau(Dessin()));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* nom;
    std::array<float, 30> niveaux;
  } cas[] = {
      {"silence", Niveaux({})},
      {"niveaux nuls ou negatifs", Niveaux({{0, 0.0f}, {5, -0.5f}, {6, 0.0f}})},
      {"somme nulle (lecture en echec)",
       [] {
         // The helper always fills in the sum, so this case is built by hand: one band is audible
         // while element 0 stays at zero, and nothing may be drawn.
         std::array<float, 30> n{};
         n[3] = 0.7f;
         return n;
       }()},
      {"trop faible pour une rangee", Niveaux({{2, 0.01f}})},
      {"pas un nombre", Niveaux({{4, nan}})},
  };
  // A level of 0.01 gives 0.49 of a pixel and 0.22 of a source row, too little to show. The NaN
  // band makes the sum NaN too, and NaN differs from zero, so a test for a zero sum would not stop
  // it.
  for (const auto& c : cas) {
    spectre_->DefinirNiveaux(c.niveaux);
    EXPECT_TRUE(ToutPeau(Dessin())) << c.nom;
  }
}

TEST_F(MiniSpectrum, UnTicNeRepeintQueLesBarresQuiOntBouge) {
  spectre_->setEnabled(true);
  // Each bar is 230 / 29 pixels wide; a level of 0.5 is 24 pixels high, 1 is 49.
  const struct {
    const char* nom;
    std::array<float, 30> avant, apres;
    QRegion zone;
  } cas[] = {
      {"rien ne bouge", Niveaux({{3, 0.5f}}), Niveaux({{3, 0.5f}}), QRegion()},
      {"une barre monte", Niveaux({{3, 0.5f}}), Niveaux({{3, 1.0f}}), QRegion(24, 0, 8, 49)},
      {"une barre descend, une autre nait", Niveaux({{0, 1.0f}}), Niveaux({{0, 0.5f}, {28, 0.5f}}),
       QRegion(0, 0, 8, 49) + QRegion(222, 25, 8, 24)},
      {"le silence efface tout", Niveaux({{1, 0.5f}}), Niveaux({}), QRegion(8, 25, 8, 24)},
      {"au-dela de 1, rien de plus", Niveaux({{2, 1.0f}}), Niveaux({{2, 3.0f}}), QRegion()},
  };
  // The zone of a bar that moved covers the taller of its two heights, so a falling bar also
  // clears the pixels it leaves. Bar 3 going from 0.5 to 1 gives x = 24 (23.79 rounded) and the
  // full height of 49. Levels 1 and 3 both give 49 pixels, hence an empty region.
  for (const auto& c : cas) EXPECT_EQ(spectre_->ZoneChangee(c.avant, c.apres), c.zone) << c.nom;
  // Disabled, nothing is drawn whatever the levels: nothing changes.
  spectre_->setEnabled(false);
  EXPECT_TRUE(spectre_->ZoneChangee(Niveaux({{3, 0.5f}}), Niveaux({{3, 1.0f}})).isEmpty());

  // Actualiser draws what the whole paint draws.
  spectre_->setEnabled(true);
  spectre_->Actualiser(Niveaux({{3, 0.5f}, {10, 0.8f}}));
  const QImage partiel = Dessin();
  spectre_->DefinirNiveaux(Niveaux({{3, 0.5f}, {10, 0.8f}}));
  EXPECT_EQ(Dessin(), partiel);
  // Exact float equality holds because both arrays come from the same additions in the same order.
  EXPECT_EQ(spectre_->Niveaux(), Niveaux({{3, 0.5f}, {10, 0.8f}}));
}

TEST_F(MiniSpectrum, CacheIlNePeintRien) {
  spectre_->setEnabled(true);
  spectre_->DefinirNiveaux(Niveaux({{0, 1.0f}}));
  ASSERT_FALSE(ToutPeau(Dessin()));
  spectre_->hide();
  // QWidget::render paints hidden widgets too, so the control itself has to refuse to draw here.
  EXPECT_TRUE(ToutPeau(Dessin()));
  spectre_->show();
  EXPECT_FALSE(ToutPeau(Dessin()));
}

TEST_F(MiniSpectrum, UnNiveauTropFortEstUneBarrePleineEtLaTailleSuitLeControle) {
  spectre_->setEnabled(true);
  spectre_->DefinirNiveaux(Niveaux({{28, 7.5f}}));
  QImage image = Dessin();
  EXPECT_EQ(image.pixel(222, 0), qRgb(141, 14, 39));
  EXPECT_EQ(image.pixel(222, 48), TMiniSpectrum::CouleurRangee(21));

  // The levels are not sent again after the resize. With 58 pixels for 29 bars each bar is 2 wide,
  // so bar 28 starts at 56, and column 54 belongs to bar 27, which has no level.
  spectre_->resize(58, 30);
  image = Dessin();
  ASSERT_EQ(image.size(), QSize(58, 30));
  EXPECT_EQ(image.pixel(56, 0), qRgb(141, 14, 39));
  EXPECT_EQ(image.pixel(56, 29), TMiniSpectrum::CouleurRangee(21));
  EXPECT_EQ(image.pixel(54, 29), kPeau);
}

}  // namespace
