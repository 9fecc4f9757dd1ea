#pragma once
#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <memory>

// A list of pictures of one nominal size, picked by index: the source of the
// tray icon's animation and of the menu pictures. Each entry is an icon, so a
// picture drawn from a vector source can carry every size a desktop asks for.
class TListeImages : public QObject {
  Q_OBJECT
 public:
  explicit TListeImages(QSize taille = QSize(16, 16), QObject* parent = nullptr);

  QSize Taille() const { return taille_; }
  int Count() const { return static_cast<int>(images_.size()); }
  // Out of range: a null icon.
  QIcon Icone(int index) const;
  // The picture at the list's nominal size.
  QPixmap Image(int index) const;
  void Ajouter(const QIcon& icone);
  void Effacer();

 private:
  QSize taille_;
  QList<QIcon> images_;
};

// An SVG of the program's resources drawn at exactly the given size (a
// transparent picture of that size when the file cannot be read).
QPixmap RendreSvg(const QString& chemin, QSize taille);

// An icon holding the SVG drawn at each size a tray or a menu may ask for.
QIcon IconeSvg(const QString& chemin);

// The tray icon's own pictures, "Icones": the loudspeaker at rest (0) and
// sounding (1), for the animation. Owned by `proprietaire`. `dessins`, the
// pictures drawn beforehand by DessinerIcones (drawn here when empty).
TListeImages* CreerIcones(QObject* proprietaire, const QList<QList<QImage>>& dessins = {});
// The pictures of "Icones", one list per picture with one image per size an
// icon carries, drawn on QImage: any thread may call it.
QList<QList<QImage>> DessinerIcones();
