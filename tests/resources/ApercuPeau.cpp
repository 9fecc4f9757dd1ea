// Draws the skin as the window places it, into PNG files, to look at the
// whole: the panel closed, each page open, each season, every button lit,
// the disabled buttons. Sample texts stand in for the labels, and a fixed
// spectrum for the live one. Usage: amp_apercu_peau [output folder].
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <cmath>
#include <cstdio>

#include "Ressources.h"

namespace {

constexpr int Largeur = 420;
constexpr int HauteurFermee = 190;
constexpr int HauteurOuverte = 328;

// Nothing ties hauteur to page: pages 1 to 4 draw mostly below y = 190, so they need
// HauteurOuverte, or the image's bottom edge cuts them off.
struct Vue {
  int hauteur = HauteurFermee;
  int page = 0;         // 0 = panel closed
  QString saison;       // overlay name, or empty
  bool survol = false;  // every button lit
  bool desactive = false;
};

// A picture that can't be loaded is named on stderr and comes back null; drawing it does nothing,
// and the exit status stays the same.
QImage Charger(const QString& nom) {
  QImage img(Ressources::CheminImage(nom));
  if (img.isNull()) std::fprintf(stderr, "missing picture %s\n", qPrintable(nom));
  // The gear's bitmaps: their bottom-left colour is transparent.
  if (nom.startsWith(QLatin1String("roue"))) {
    // The comparison with this corner pixel is exact and covers the whole picture: an equal pixel
    // inside the drawing is cleared too, while a neighbouring shade stays opaque.
    const QRgb fond = img.pixel(0, img.height() - 1);
    // A format without alpha can't hold a transparent pixel, and setPixel takes a palette index in
    // an indexed image, so the conversion comes before the loop.
    img = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) == fond) img.setPixel(x, y, qRgba(0, 0, 0, 0));
  }
  return img;
}

// The disabled picture wins over the lit one, but just where the caller says it exists: with
// desactive set, stop gives stopNO while play stays playOFF.
void Bouton(QPainter& p, const Vue& v, const QString& base, int x, int y, bool aUnDesactive = false) {
  QString nom = base + QLatin1String(v.survol ? "ON" : "OFF");
  if (v.desactive && aUnDesactive) nom = base + QLatin1String("NO");
  p.drawImage(x, y, Charger(nom));
}

// y is the top of the text, while drawText at a point expects the baseline, hence the ascent: if
// it is 30, y = 67 puts the baseline at 97. Font and pen stay set on the painter afterwards.
void Texte(QPainter& p, const QFont& f, QColor c, int x, int y, const QString& t) {
  p.setFont(f);
  p.setPen(c);
  p.drawText(QPoint(x, y + QFontMetrics(f).ascent()), t);
}

// Paints from back to front, so the order of calls is the stacking order: skin, season, spectrum,
// texts, buttons, then the open page. The window's shape is cut out last, on the finished picture.
QImage Composer(const Vue& v, const Ressources::PolicesProgramme& polices) {
  QImage fenetre(Largeur, v.hauteur, QImage::Format_ARGB32_Premultiplied);
  fenetre.fill(Qt::transparent);
  QPainter p(&fenetre);
  p.drawImage(0, 0, Charger(QStringLiteral("lecteur")));
  if (!v.saison.isEmpty()) {
    const QImage s = Charger(v.saison);
    p.drawImage(Largeur - s.width(), 0, s);
  }
  // Spectrum: bars from crimson to gold, about 8 px wide.
  for (int i = 0; i < 29; ++i) {
    // A fixed formula, so each run draws the same bars. The level stays between 0.15 and 0.95,
    // which keeps h within the 49 pixels: i = 0 gives 0.15 and h = 7, i = 3 gives about 0.888 and
    // h = 43.
    const double niveau = 0.15 + 0.8 * std::fabs(std::sin(i * 0.55)) * (1.0 - i / 40.0);
    const int h = int(49 * niveau);
    // The gradient spans the display's height, not each bar's: a short bar shows just the gold
    // end, and crimson appears near the top of tall ones.
    QLinearGradient g(0, 70, 0, 119);
    g.setColorAt(0, QColor(141, 14, 39));
    g.setColorAt(1, QColor(167, 140, 9));
    p.fillRect(QRect(180 + i * 8, 119 - h, 5, h), g);
  }
  QFont comic(polices.Comic);
  comic.setBold(true);
  comic.setPixelSize(32);
  Texte(p, comic, QColor(255, 255, 0), 179, 67, QStringLiteral("Motörhead"));
  comic.setPixelSize(24);
  Texte(p, comic, QColor(255, 255, 0), 179, 97, QStringLiteral("Ace of Spades"));
  comic.setPixelSize(12);
  p.setFont(comic);
  p.setPen(QColor(255, 255, 0));
  p.drawText(QRect(225, 127, 130, 16), Qt::AlignCenter, QStringLiteral("128 connectés"));
  comic.setPixelSize(13);
  Texte(p, comic, QColor(255, 255, 0), 11, 142, QStringLiteral("Une nouvelle version est disponible !"));

  Bouton(p, v, QStringLiteral("fermer"), Largeur - 36, 0);
  Bouton(p, v, QStringLiteral("reduire"), Largeur - 36 - 35, 0);
  Bouton(p, v, QStringLiteral("ampliphonie"), 3, 8);
  Bouton(p, v, QStringLiteral("leson"), 3, 168);
  p.drawImage(270, 23, Charger(QStringLiteral("barrevolume")));
  Bouton(p, v, QStringLiteral("volumeMOINS"), 250, 23);
  Bouton(p, v, QStringLiteral("volumePLUS"), 270 + 104 + 2, 23 - 5);
  const int volumeMin = 270 - 4, volumeMax = 270 + 104 - 15;
  // The thumb's left edge runs from 266 to 359; at 0.7 that is 266 + round(65.1) = 331.
  Bouton(p, v, QStringLiteral("volume"), volumeMin + int(std::lround((volumeMax - volumeMin) * 0.7)), 20);
  Bouton(p, v, QStringLiteral("chat"), 270, 147);
  Bouton(p, v, QStringLiteral("contacts"), 313, 147);
  Bouton(p, v, QStringLiteral("stop"), 293, 39, true);
  Bouton(p, v, QStringLiteral("play"), 320, 39);
  Bouton(p, v, QStringLiteral("roue"), Largeur - 65, HauteurFermee - 60);

  QFont dejavu(polices.DejaVu);
  dejavu.setPixelSize(12);
  // comic arrives here at 13 pixels, so each page sets the size it needs before writing.
  switch (v.page) {
    case 1: {
      comic.setPixelSize(16);
      Texte(p, comic, QColor(255, 255, 0), 8, 188, QStringLiteral("Podcasts disponibles :"));
      // Two rows of 40 pixels: r shifts icon, text and separator together. The separators fall at
      // y = 249 and 289, the second on the list's last pixel row.
      p.fillRect(QRect(8, 210, 388, 80), QColor(255, 128, 0));
      for (int r = 0; r < 2; ++r) {
        p.drawImage(13, 214 + r * 40, QImage(Ressources::IconesPng[r]));
        comic.setPixelSize(12);
        Texte(p, comic, Qt::black, 52, 214 + r * 40,
              r ? QStringLiteral("Le live du samedi") : QStringLiteral("Les news"));
        p.setPen(QColor(128, 0, 0));
        p.drawLine(8, 249 + r * 40, 395, 249 + r * 40);
      }
      p.fillRect(QRect(396, 210, 16, 80), QColor(128, 0, 0));
      Bouton(p, v, QStringLiteral("play"), 15, 295);
      Bouton(p, v, QStringLiteral("homeMini"), 345, 295, true);
      QLinearGradient g(95, 0, 295, 0);
      g.setColorAt(0, QColor(117, 101, 0));
      g.setColorAt(0.5, QColor(255, 255, 0));
      g.setColorAt(0.5, QColor(237, 30, 0));
      g.setColorAt(1, QColor(255, 128, 0));
      p.fillRect(QRect(95, 303, 200, 10), g);
      break;
    }
    case 2: {
      comic.setPixelSize(16);
      Texte(p, comic, QColor(255, 255, 0), 8, 184, QStringLiteral("Dédicaces désactivées"));
      comic.setPixelSize(12);
      Texte(p, comic, QColor(255, 255, 0), 8, 224, QStringLiteral("Ton pseudo :"));
      Texte(p, comic, QColor(255, 255, 0), 8, 256, QStringLiteral("Ton mail :"));
      p.fillRect(QRect(90, 220, 120, 21), QColor(255, 255, 128));
      p.fillRect(QRect(90, 252, 120, 21), QColor(255, 255, 128));
      p.fillRect(QRect(220, 210, 190, 75), QColor(255, 255, 128));
      p.fillRect(QRect(280, 292, 70, 22), QColor(117, 0, 0));
      dejavu.setPixelSize(11);
      p.setFont(dejavu);
      p.setPen(Qt::white);
      p.drawText(QRect(280, 292, 70, 22), Qt::AlignCenter, QStringLiteral("Envoyer"));
      break;
    }
    case 3:
      comic.setPixelSize(13);
      for (int i = 0; i < 3; ++i) {
        // Filled with the skin's own colour, read at the box's centre just before: (96, 206) for
        // the box that starts at (90, 200). The frame drawn next has no brush, so this fill stays
        // visible.
        p.fillRect(QRect(90, 200 + 40 * i, 13, 13), fenetre.pixelColor(96, 206 + 40 * i));
        p.setPen(QColor(150, 0, 0));
        p.drawRect(QRect(90, 200 + 40 * i, 13, 13));
        static const char* textes[] = {"Lancer au démarrage de l'ordinateur", "Connexion automatique au lancement",
                                       "En direct"};
        Texte(p, comic, QColor(255, 255, 0), 110, 199 + 40 * i, QString::fromUtf8(textes[i]));
      }
      break;
    case 4:
      comic.setPixelSize(13);
      p.setFont(comic);
      p.setPen(QColor(255, 255, 0));
      p.drawText(QRect(0, 190, Largeur, 18), Qt::AlignHCenter, QStringLiteral("Créé par l'équipe d'Ampliphonie"));
      p.setPen(QColor(119, 207, 255));
      p.drawText(QRect(0, 210, Largeur, 18), Qt::AlignHCenter, QStringLiteral("auteur@ampliphonie.invalid"));
      Bouton(p, v, QStringLiteral("home"), Largeur - 105, 200);
      break;
    default:
      break;
  }
  // desactive is known to be set here, so Bouton picks retenterNO. It comes after the page because
  // it lies over the list.
  if (v.page == 1 && v.desactive) Bouton(p, v, QStringLiteral("retenter"), (Largeur - 26) / 2, 260, true);
  if (v.page != 0) Bouton(p, v, QStringLiteral("optionUP"), Largeur - 43, 298);
  // The painter has to let go of fenetre before setPixel changes its pixels below.
  p.end();

  // The window's outline: rounded corners (17×17 ellipses), the top-right one square.
  QRegion region(QRect(0, 0, Largeur, v.hauteur), QRegion::Rectangle);
  QPainterPath arrondi;
  arrondi.addRoundedRect(QRectF(0, 0, Largeur, v.hauteur), 8.5, 8.5);
  QImage masque(fenetre.size(), QImage::Format_ARGB32_Premultiplied);
  masque.fill(Qt::transparent);
  QPainter m(&masque);
  m.fillPath(arrondi, Qt::black);
  m.fillRect(QRect(Largeur - 17, 0, 17, 17), Qt::black);
  m.end();
  QImage sortie(fenetre.size(), QImage::Format_ARGB32_Premultiplied);
  sortie.fill(QColor(90, 110, 140));  // a desktop behind the window
  QPainter s(&sortie);
  // The mask is filled without antialiasing, so its pixels are either empty or opaque and 128
  // separates them. Clearing must precede the drawImage below, which then lets the desktop colour
  // show through.
  for (int y = 0; y < sortie.height(); ++y)
    for (int x = 0; x < sortie.width(); ++x)
      if (qAlpha(masque.pixel(x, y)) < 128) fenetre.setPixel(x, y, 0);
  s.drawImage(0, 0, fenetre);
  return sortie;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QGuiApplication is built, so this must come first. It lets
  // the program run without a display and replaces a value already set in the environment.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("apercu-peau");
  QDir().mkpath(dossier);
  const auto polices = Ressources::EnregistrerPolices();
  struct Sortie {
    const char* nom;
    Vue vue;
  };
  // The closed view has to stay first: the magnified details below take sorties[0], and their
  // rectangles are measured for its height of 190.
  const Sortie sorties[] = {
      {"fermee", {HauteurFermee, 0, {}, false, false}},
      {"page1", {HauteurOuverte, 1, {}, false, false}},
      {"page2", {HauteurOuverte, 2, {}, false, false}},
      {"page3", {HauteurOuverte, 3, {}, false, false}},
      {"page4", {HauteurOuverte, 4, {}, false, false}},
      {"hiver", {HauteurFermee, 0, QStringLiteral("skin_hiver"), false, false}},
      {"printemps", {HauteurFermee, 0, QStringLiteral("skin_printemps"), false, false}},
      {"ete", {HauteurFermee, 0, QStringLiteral("skin_ete"), false, false}},
      {"automne", {HauteurFermee, 0, QStringLiteral("skin_automne"), false, false}},
      {"survol", {HauteurOuverte, 4, {}, true}},
      {"desactive", {HauteurOuverte, 1, {}, false, true}},
  };
  int erreurs = 0;
  for (const auto& s : sorties) {
    const QString chemin = dossier + QStringLiteral("/%1.png").arg(QLatin1String(s.nom));
    if (!Composer(s.vue, polices).save(chemin)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(chemin));
      ++erreurs;
    }
  }
  // Details of the closed window, magnified three times: the top-right
  // corner with its buttons, the display's left end, the gear.
  {
    const QImage fermee = Composer(sorties[0].vue, polices);
    if (!fermee.scaled(fermee.size() * 2).save(dossier + QStringLiteral("/fermee-x2.png"))) ++erreurs;
    const QRect details[] = {QRect(236, 0, 184, 66), QRect(0, 50, 184, 96), QRect(250, 122, 170, 68)};
    // Sized by hand for these three rectangles: 184 is the widest, and 3 × 230 + 20 = 710 leaves
    // two gaps of 10. The details start at y = 0, 208 and 506.
    QImage loupe(3 * 184, 3 * (66 + 96 + 68) + 20, QImage::Format_ARGB32_Premultiplied);
    loupe.fill(QColor(60, 60, 60));
    QPainter p(&loupe);
    int y = 0;
    for (const QRect& r : details) {
      p.drawImage(QRect(0, y, 3 * r.width(), 3 * r.height()), fermee.copy(r));
      y += 3 * r.height() + 10;
    }
    p.end();
    if (!loupe.save(dossier + QStringLiteral("/loupe.png"))) ++erreurs;
  }
  // All the small pictures on one sheet, magnified.
  QImage planche(900, 760, QImage::Format_ARGB32_Premultiplied);
  planche.fill(QColor(60, 60, 60));
  QPainter p(&planche);
  int x = 10, y = 10, ligne = 0;
  // Lays pictures out in rows; x, y and ligne are captured by reference, so the position carries
  // on from one loop to the next. A picture that would pass x = 890 opens a new row below the
  // tallest of the last one: 64 pixels wide at x = 850 would reach 914, so it goes to x = 10. The
  // sheet's height is fixed, and what falls below it isn't drawn.
  auto poser = [&](const QImage& img, int zoom) {
    const QSize t = img.size() * zoom;
    if (x + t.width() > 890) {
      x = 10;
      y += ligne + 10;
      ligne = 0;
    }
    p.drawImage(QRect(QPoint(x, y), t), img);
    x += t.width() + 10;
    ligne = std::max(ligne, t.height());
  };
  for (const QString& nom : Ressources::NomsImagesPeau()) {
    if (nom == QLatin1String("lecteur") || nom.startsWith(QLatin1String("skin_"))) continue;
    // Loaded directly and not through Charger, so the gear's key colour stays visible on the
    // sheet.
    poser(QImage(Ressources::CheminImage(nom)), 2);
  }
  for (int n : {101, 102, 103}) poser(QImage(Ressources::CheminCurseur(n)), 2);
  for (const char* c : Ressources::Icones) poser(QImage(c), 2);
  for (const char* c : Ressources::ImageList4) poser(QImage(c), 3);
  for (const char* c : Ressources::IconesPng) poser(QImage(c), 2);
  for (const char* n : {"INFO", "ERROR", "WARNING"})
    poser(QImage(Ressources::CheminIconeBulle(QString::fromLatin1(n))), 2);
  poser(QImage(QStringLiteral(":/icons/ampliphonie-128.png")), 1);
  poser(QImage(QStringLiteral(":/icons/ampliphonie-16.png")), 4);
  p.end();
  if (!planche.save(dossier + QStringLiteral("/planche.png"))) ++erreurs;
  std::printf("wrote the views into %s\n", qPrintable(QDir(dossier).absolutePath()));
  return erreurs == 0 ? 0 : 1;
}
