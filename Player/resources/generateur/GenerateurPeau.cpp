// Renders the skin's pictures from the hand-written SVG files listed in a
// picture list (see peau.liste), at build time. One process, main thread only.
//
// A list line is either
//   etat <name> KEY=value KEY=value ...
// which names a set of colours, or
//   echelles [N ...]
// which says at which whole pixel ratios besides 1 the picture lines after it
// are also rendered (none until a first such line; a line without numbers
// stops them): "skin/a.png" at ratio 2 is "skin/a@2x.png", twice the size,
// drawn again from the drawing (sharp on a screen of that ratio), or
//   <output> <source.svg> <width>x<height> [etat=<name>] [options]
// which renders one picture. Inside an SVG, {KEY} is replaced by the value
// of the line's colour set, so one drawing gives the normal, hover and
// disabled pictures of a button. Options:
//   libre      the picture may be drawn at another size than the drawing's own
//   blanc      opaque on a white background, with hard edges, for pictures
//              whose white is made transparent by the window (no pure white
//              is left inside the drawing)
//   vga16      the 16 colours of the standard VGA palette, with hard edges
//              and a transparent background (the cursors)
//   grain=N    adds a fixed, seeded grain of N levels to opaque pixels
// An output ending in ".svg" is the drawing itself with its colours filled
// in (the desktop's scalable icon), checked to be a valid drawing.
// Lines starting with # are comments. Any error stops the build with a
// message that names the line. `--etats FILE` reads the colour sets of
// another list without rendering its pictures, so that a second list draws
// with the skin's colours.
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <optional>

namespace {

struct Erreur {
  QString message;
};

[[noreturn]] void Echouer(const QString& message) { throw Erreur{message}; }

QByteArray LireFichier(const QString& chemin) {
  QFile f(chemin);
  if (!f.open(QIODevice::ReadOnly)) Echouer(QStringLiteral("cannot read %1").arg(chemin));
  return f.readAll();
}

// {KEY} → value; every token must be known.
QByteArray Substituer(const QByteArray& svg, const QHash<QString, QString>& couleurs) {
  static const QRegularExpression jeton(QStringLiteral("\\{([A-Z][A-Z0-9_]*)\\}"));
  QString texte = QString::fromUtf8(svg);
  QString resultat;
  qsizetype debut = 0;
  auto it = jeton.globalMatch(texte);
  while (it.hasNext()) {
    const auto m = it.next();
    const QString cle = m.captured(1);
    if (!couleurs.contains(cle)) Echouer(QStringLiteral("unknown colour {%1}").arg(cle));
    resultat += QStringView(texte).mid(debut, m.capturedStart() - debut);
    resultat += couleurs.value(cle);
    debut = m.capturedEnd();
  }
  resultat += QStringView(texte).mid(debut);
  return resultat.toUtf8();
}

const QList<QRgb>& PaletteVga() {
  static const QList<QRgb> p = {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                                qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                                qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                                qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
  return p;
}

int PlusProche(QRgb c) {
  int meilleur = 0;
  long ecart = -1;
  const auto& p = PaletteVga();
  for (int i = 0; i < p.size(); ++i) {
    const long dr = qRed(c) - qRed(p[i]), dg = qGreen(c) - qGreen(p[i]), db = qBlue(c) - qBlue(p[i]);
    const long e = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (ecart < 0 || e < ecart) {
      ecart = e;
      meilleur = i;
    }
  }
  return meilleur;
}

// Index 16 is the transparent colour.
QImage EnVga16(const QImage& source) {
  const QImage img = source.convertToFormat(QImage::Format_ARGB32);
  QImage sortie(img.size(), QImage::Format_Indexed8);
  QList<QRgb> table = PaletteVga();
  table.append(qRgba(0, 0, 0, 0));
  sortie.setColorTable(table);
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      sortie.setPixel(x, y, qAlpha(c) < 128 ? 16 : PlusProche(c));
    }
  }
  return sortie;
}

QImage SurBlanc(const QImage& source) {
  const QImage img = source.convertToFormat(QImage::Format_ARGB32);
  QImage sortie(img.size(), QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = img.pixel(x, y);
      QRgb d = qRgb(255, 255, 255);
      if (qAlpha(c) >= 128) {
        d = qRgb(qRed(c), qGreen(c), qBlue(c));
        if (d == qRgb(255, 255, 255)) d = qRgb(254, 254, 254);
      }
      sortie.setPixel(x, y, d);
    }
  }
  return sortie;
}

void AjouterGrain(QImage& img, int niveaux) {
  img = img.convertToFormat(QImage::Format_ARGB32);
  quint32 graine = 0x2545F491u;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      graine ^= graine << 13;
      graine ^= graine >> 17;
      graine ^= graine << 5;
      const QRgb c = img.pixel(x, y);
      if (qAlpha(c) < 255) continue;
      const int d = int(graine % quint32(2 * niveaux + 1)) - niveaux;
      img.setPixel(x, y,
                   qRgb(qBound(0, qRed(c) + d, 255), qBound(0, qGreen(c) + d, 255), qBound(0, qBlue(c) + d, 255)));
    }
  }
}

struct Ligne {
  QString sortie, source, etat;
  QSize taille;
  bool libre = false, blanc = false, vga16 = false;
  int grain = 0;
};

// "skin/a.png" at ratio 2: "skin/a@2x.png".
QString SortieEchelle(const QString& sortie, int echelle) {
  const qsizetype point = sortie.lastIndexOf(u'.');
  const qsizetype fin = point > sortie.lastIndexOf(u'/') ? point : sortie.size();
  return sortie.left(fin) + QStringLiteral("@%1x").arg(echelle) + sortie.mid(fin);
}

void Rendre(const Ligne& l, int echelle, const QString& dossierSources, const QString& dossierSortie,
            const QHash<QString, QHash<QString, QString>>& etats) {
  QHash<QString, QString> couleurs;
  if (!l.etat.isEmpty()) {
    if (!etats.contains(l.etat)) Echouer(QStringLiteral("unknown colour set %1").arg(l.etat));
    couleurs = etats.value(l.etat);
  }
  const QByteArray svg = Substituer(LireFichier(dossierSources + u'/' + l.source), couleurs);
  QSvgRenderer rendu(svg);
  if (!rendu.isValid()) Echouer(QStringLiteral("%1 is not a valid drawing").arg(l.source));
  const QSizeF propre = rendu.viewBoxF().size();
  if (!l.libre && propre.toSize() != l.taille) {
    Echouer(QStringLiteral("%1 is drawn at %2x%3, the picture wants %4x%5")
                .arg(l.source)
                .arg(propre.width())
                .arg(propre.height())
                .arg(l.taille.width())
                .arg(l.taille.height()));
  }
  const QString chemin = dossierSortie + u'/' + (echelle == 1 ? l.sortie : SortieEchelle(l.sortie, echelle));
  QDir().mkpath(QFileInfo(chemin).absolutePath());
  if (QFileInfo(chemin).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
    if (echelle != 1) Echouer(QStringLiteral("a drawing has no pixel ratio"));
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(svg) != svg.size() || !f.flush())
      Echouer(QStringLiteral("cannot write %1").arg(chemin));
    return;
  }
  QImage img(l.taille * echelle, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    rendu.render(&p, QRectF(QPointF(0, 0), QSizeF(img.size())));
  }
  if (l.grain > 0) AjouterGrain(img, l.grain);
  if (l.blanc) img = SurBlanc(img);
  if (l.vga16) img = EnVga16(img);
  if (!l.blanc && !l.vga16) img = img.convertToFormat(QImage::Format_ARGB32);

  const QByteArray format = QFileInfo(chemin).suffix().toUpper().toLatin1();
  if (!img.save(chemin, format.constData())) Echouer(QStringLiteral("cannot write %1").arg(chemin));
}

Ligne LireLigneImage(const QStringList& champs) {
  if (champs.size() < 3) Echouer(QStringLiteral("a picture line needs an output, a source and a size"));
  Ligne l;
  l.sortie = champs[0];
  l.source = champs[1];
  const QStringList t = champs[2].split(u'x');
  bool ok1 = false, ok2 = false;
  if (t.size() == 2) l.taille = QSize(t[0].toInt(&ok1), t[1].toInt(&ok2));
  if (!ok1 || !ok2 || l.taille.isEmpty()) Echouer(QStringLiteral("bad size %1").arg(champs[2]));
  for (const QString& o : champs.mid(3)) {
    if (o.startsWith(QLatin1String("etat=")))
      l.etat = o.mid(5);
    else if (o == QLatin1String("libre"))
      l.libre = true;
    else if (o == QLatin1String("blanc"))
      l.blanc = true;
    else if (o == QLatin1String("vga16"))
      l.vga16 = true;
    else if (o.startsWith(QLatin1String("grain=")))
      l.grain = o.mid(6).toInt();
    else
      Echouer(QStringLiteral("unknown option %1").arg(o));
  }
  return l;
}

// Reads a list: its colour sets into `etats`, and renders its pictures when
// `rendre` is set. False after printing the error and the line it is on.
bool LireListe(const QString& liste, const QString& sources, const QString& sortie,
               QHash<QString, QHash<QString, QString>>& etats, bool rendre) {
  QString texte;
  try {
    texte = QString::fromUtf8(LireFichier(liste));
  } catch (const Erreur& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message));
    return false;
  }
  int numero = 0;
  QList<int> echelles;
  for (const QString& brute : texte.split(u'\n')) {
    ++numero;
    const QString ligne = brute.trimmed();
    if (ligne.isEmpty() || ligne.startsWith(u'#')) continue;
    const QStringList champs = ligne.split(QRegularExpression(QStringLiteral("\\s+")));
    try {
      if (champs[0] == QLatin1String("etat")) {
        if (champs.size() < 2) Echouer(QStringLiteral("a colour set needs a name"));
        auto& couleurs = etats[champs[1]];
        for (const QString& c : champs.mid(2)) {
          const qsizetype egal = c.indexOf(u'=');
          if (egal <= 0) Echouer(QStringLiteral("bad colour %1").arg(c));
          couleurs.insert(c.left(egal), c.mid(egal + 1));
        }
      } else if (champs[0] == QLatin1String("echelles")) {
        echelles.clear();
        for (const QString& e : champs.mid(1)) {
          bool ok = false;
          const int n = e.toInt(&ok);
          if (!ok || n < 2 || n > 9) Echouer(QStringLiteral("bad pixel ratio %1 (2 to 9)").arg(e));
          echelles << n;
        }
      } else if (rendre) {
        const Ligne l = LireLigneImage(champs);
        Rendre(l, 1, sources, sortie, etats);
        for (int n : echelles) Rendre(l, n, sources, sortie, etats);
      }
    } catch (const Erreur& e) {
      std::fprintf(stderr, "%s:%d: %s\n", qPrintable(liste), numero, qPrintable(e.message));
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  QString liste, sources, sortie;
  QStringList polices, listesEtats;
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--liste"))
      liste = args[i + 1];
    else if (args[i] == QLatin1String("--sources"))
      sources = args[i + 1];
    else if (args[i] == QLatin1String("--sortie"))
      sortie = args[i + 1];
    else if (args[i] == QLatin1String("--police"))
      polices << args[i + 1];
    else if (args[i] == QLatin1String("--etats"))
      listesEtats << args[i + 1];
  }
  if (liste.isEmpty() || sources.isEmpty() || sortie.isEmpty()) {
    std::fprintf(stderr, "usage: %s --liste FILE --sources DIR --sortie DIR [--etats FILE]... [--police FILE]...\n",
                 argv[0]);
    return 2;
  }
  for (const QString& p : polices) {
    if (QFontDatabase::addApplicationFont(p) < 0) {
      std::fprintf(stderr, "%s: cannot load font %s\n", argv[0], qPrintable(p));
      return 1;
    }
  }

  QHash<QString, QHash<QString, QString>> etats;
  for (const QString& f : listesEtats) {
    if (!LireListe(f, sources, sortie, etats, false)) return 1;
  }
  return LireListe(liste, sources, sortie, etats, true) ? 0 : 1;
}
