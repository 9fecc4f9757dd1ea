// The skin: the background, the seasonal overlays and every skin button, in
// the order of their places (later ones are placed from earlier ones).
#include <QBitmap>
#include <QImageReader>
#include <QLabel>

#include "FicheAmpliphonie.h"
#include "Geometrie.h"
#include "ImageReactive.h"
#include "MiniSpectrum.h"
#include "Panneau.h"
#include "Ressources.h"
#include "Texte.h"

// Builds the picture layer of the window and leaves its widgets in c_, where the drag, wheel and
// keyboard handlers later compare senders against them. A resource name becomes a path, then a
// pixmap, then a placed child widget; a name without a path gives a null pixmap instead of an
// error. CreerImagesPeau drives the rest and depends on its own order: the background fixes the
// window's width, the width places whatever is aligned right, and some buttons read the position
// of ones already built.
QPixmap TFicheAmpliphonie::ChargerPng(const QString& ressource) {
  const QString chemin = Ressources::CheminImage(ressource);
  return chemin.isEmpty() ? QPixmap() : ImageDemarrage(chemin);
}

// Asks imagesDemarrage_ first, when it exists, and decodes here for the screen's pixel ratio if
// that gives nothing. Callers get the same kind of result either way, so the store may be absent
// or lack the path.
QPixmap TFicheAmpliphonie::ImageDemarrage(const QString& chemin) {
  const QPixmap decodee = imagesDemarrage_ ? imagesDemarrage_->Prendre(chemin) : QPixmap();
  return decodee.isNull() ? QPixmap::fromImage(Ressources::ImageEcran(chemin, etat_.RatioImages)) : decodee;
}

// With a `reference`, `left` is ignored and the button ends where the reference begins: next to a
// reference at x = 400, a button 20 wide goes to x = 380. Both must share the window as parent for
// these coordinates to agree.
TImageReactive* TFicheAmpliphonie::CreerImageReactive(const QString& hint, const QString& normale,
                                                      const QString& survol, const QString& desactive, int left,
                                                      int top, QWidget* reference, bool reactive) {
  auto* b = new TImageReactive(this);
  b->setShowHint(true);
  b->setHint(hint);
  // An empty name leaves that picture unset, which lets the gear be created bare and receive its
  // bitmaps afterwards.
  if (!normale.isEmpty()) b->setImageNormale(ChargerPng(normale));
  if (!survol.isEmpty()) b->setFichierSurvol(Ressources::CheminImage(survol), etat_.RatioImages);
  if (!desactive.isEmpty()) b->setImageDesactive(ChargerPng(desactive));
  b->setReactive(reactive);
  b->MettreAJourImage();
  // Comes last because the width is read here, once the pictures are set and MettreAJourImage has
  // run.
  b->move(reference ? reference->x() - b->width() : left, top);
  return b;
}

// A negative `left` aligns the picture with the window's right edge, using the window's width at
// the time of the call. A picture that cannot be loaded gives a label of size 0 x 0, not a null
// pointer.
QLabel* TFicheAmpliphonie::CreerImage(const QString& hint, const QString& ressource, int left, int top) {
  auto* image = new QLabel(this);
  if (!hint.isEmpty()) {
    image->setToolTip(TexteInfoBulle(hint));
    image->setAccessibleName(TexteAffiche(hint));
  }
  const QPixmap png = ChargerPng(ressource);
  // Placed by its logical size, whatever the screen's pixel ratio.
  const QSize taille = png.deviceIndependentSize().toSize();
  // InstallerComportement and SurfaceDeDeplacement read this property to tell pictures from text
  // labels.
  image->setProperty("Image", true);
  image->setPixmap(png);
  image->resize(taille);
  image->move(left < 0 ? width() - taille.width() : left, top);
  return image;
}

// Decodes on the first showing only; later calls find the pixmap and just show the label. It does
// not resize, so the label must already have its geometry and its "Ressource" property.
void TFicheAmpliphonie::MontrerCalque(QLabel* calque) {
  if (calque->pixmap().isNull()) calque->setPixmap(ChargerPng(calque->property("Ressource").toString()));
  calque->show();
}

void TFicheAmpliphonie::CreerImagesPeau() {
  const QString aucune;
  c_.ImageFond = CreerImage(aucune, QStringLiteral("lecteur"), 0, 0);
  c_.ImageFond->setObjectName(QStringLiteral("ImageFond"));
  c_.ImageFond->lower();
  c_.FondFenetre = c_.ImageFond->pixmap().toImage();

  c_.Spectre = new TMiniSpectrum(this);
  c_.Spectre->setObjectName(QStringLiteral("Spectre"));
  c_.Spectre->setGeometry(180, 70, 230, 49);
  c_.Spectre->setEnabled(false);
  // Presses over it reach the background beneath, a drag surface.
  c_.Spectre->setAttribute(Qt::WA_TransparentForMouseEvents);

  // Must precede the reads of W and H. Widgets placed at y = 190 or more, such as those at 260 or
  // 295, lie outside the window while it keeps this height.
  setFixedSize(c_.ImageFond->width(), 190);
  const int W = width();
  const int H = height();

  const int saison = Geometrie::SaisonLigneCommande(arguments_);
  struct Overlay {
    QLabel*& image;
    const char* nom;
    const char* ressource;
    int code;
  };
  // `image` is a reference to the field of c_, so the assignment in the loop fills the record
  // itself. A season code other than 1 to 4 leaves all four hidden.
  const Overlay overlays[] = {{c_.ImageSaisonAutomne, "ImageSaisonAutomne", "skin_automne", 4},
                              {c_.ImageSaisonPrintemps, "ImageSaisonPrintemps", "skin_printemps", 2},
                              {c_.ImageSaisonEte, "ImageSaisonEte", "skin_ete", 3},
                              {c_.ImageSaisonHiver, "ImageSaisonHiver", "skin_hiver", 1}};
  for (const Overlay& o : overlays) {
    // Placed at the size of its picture; the picture itself is decoded the
    // first time the overlay shows (most starts show none or one).
    const QString ressource = QString::fromLatin1(o.ressource);
    o.image = new QLabel(this);
    o.image->setObjectName(QString::fromLatin1(o.nom));
    o.image->setProperty("Image", true);
    o.image->setProperty("Ressource", ressource);
    const QSize taille = QImageReader(Ressources::CheminImage(ressource)).size();
    o.image->setGeometry(W - taille.width(), 0, taille.width(), taille.height());
    // Hidden explicitly, since Qt would otherwise show the child along with its parent; the
    // matching season is shown again just after.
    o.image->hide();
    if (saison == o.code) MontrerCalque(o.image);
  }

  auto bouton = [this](TImageReactive*& b, const char* nom, const QString& hint, const char* normale,
                       const char* survol, const char* desactive, int left, int top, QWidget* reference = nullptr,
                       bool reactive = true) {
    b = CreerImageReactive(hint, QString::fromLatin1(normale), QString::fromLatin1(survol),
                           QString::fromLatin1(desactive), left, top, reference, reactive);
    b->setObjectName(QString::fromLatin1(nom));
  };

  bouton(c_.ImageFermer, "ImageFermer", QStringLiteral("Fermer"), "fermerOFF", "fermerON", "", W - 36, 0);
  bouton(c_.ImageReduire, "ImageReduire", QStringLiteral("Réduire\r(Alt + F4)"), "reduireOFF", "reduireON", "", 0, 0,
         c_.ImageFermer);
  bouton(c_.ImageLogo, "ImageLogo", aucune, "ampliphonieOFF", "ampliphonieON", "", 3, 8);
  c_.ImageLogo->setCurseur(CurseurPeau(Ressources::CurseurNormal));
  bouton(c_.ImageLeSon, "ImageLeSon",
         QStringLiteral("Accéder au site pour tout savoir sur les groupes rocks diffusés !"), "lesonOFF", "lesonON", "",
         3, 168);
  c_.ImageLeSon->setCurseur(CurseurPeau(Ressources::CurseurClic));

  c_.ImageBarreVolume = CreerImage(QStringLiteral("Volume"), QStringLiteral("barrevolume"), 270, 23);
  c_.ImageBarreVolume->setObjectName(QStringLiteral("ImageBarreVolume"));
  // Setting a cursor also sets WA_SetCursor, which keeps the bar from counting as a drag surface
  // in SurfaceDeDeplacement.
  c_.ImageBarreVolume->setCursor(CurseurPeau(Ressources::CurseurClic));
  // Taken from the bar's actual place and width, so the bar has to exist first.
  etat_.VolumeMin = Geometrie::VolumeMin(c_.ImageBarreVolume->x());
  etat_.VolumeMax = Geometrie::VolumeMax(c_.ImageBarreVolume->x(), c_.ImageBarreVolume->width());
  const QRect barre = c_.ImageBarreVolume->geometry();

  // The volume buttons follow the bar: with it at (270, 23), minus lands at (250, 23), plus at y =
  // 18 and the knob at y = 20.
  bouton(c_.ImageVolumeMoins, "ImageVolumeMoins", QStringLiteral("Diminuer le volume\r(Alt + Flèche Gauche)"),
         "volumeMOINSOFF", "volumeMOINSON", "", barre.x() - 20, barre.y());
  bouton(c_.ImageVolumePlus, "ImageVolumePlus", QStringLiteral("Augmenter le volume\r(Alt + Flèche Droite)"),
         "volumePLUSOFF", "volumePLUSON", "", barre.x() + barre.width() + 2, c_.ImageVolumeMoins->y() - 5);
  bouton(c_.ImageVolume, "ImageVolume", aucune, "volumeOFF", "volumeON", "", 42, c_.ImageVolumeMoins->y() - 3);
  bouton(c_.ImageChat, "ImageChat", QStringLiteral("Viens nous faire partager tes impressions !"), "chatOFF", "chatON",
         "", 270, 147);
  bouton(c_.ImageContacts, "ImageContacts", QStringLiteral("Envoie un message aux animateurs !"), "contactsOFF",
         "contactsON", "", 313, 147);
  bouton(c_.ImageRetenter, "ImageRetenter", QStringLiteral("Actualiser"), "retenterOFF", "retenterON", "retenterNO",
         (W - 26) / 2, 260);

  // The gear: two bitmaps on white, white made transparent.
  c_.ImageRoue = CreerImageReactive(QStringLiteral("Montrer les options\r(Alt + O)"), QString(), QString(), QString(),
                                    W - 65, H - 60, nullptr, true);
  c_.ImageRoue->setObjectName(QStringLiteral("ImageRoue"));
  const auto& [roueNormale, roueSurvol] = panneau_->ImagesRoue(0);
  // The gear was created without pictures, so they are set here and MettreAJourImage has to run
  // again.
  c_.ImageRoue->setImageNormale(roueNormale);
  c_.ImageRoue->setImageSurvol(roueSurvol);
  c_.ImageRoue->setReactive(true);
  c_.ImageRoue->MettreAJourImage();

  bouton(c_.ImageOptions, "ImageOptions", QStringLiteral("Cacher les options\r(Alt + C)"), "optionUPOFF", "optionUPON",
         "", W - 43, 298);
  bouton(c_.ImageSiteAuteur, "ImageSiteAuteur", QStringLiteral("Site web de l'auteur"), "homeOFF", "homeON", "",
         W - 105, 200);
  // Starts unreactive, unlike the other buttons.
  bouton(c_.ImageStop, "ImageStop", QStringLiteral("Arrêter la radio\r(Ctrl + S)"), "stopOFF", "stopON", "stopNO", 293,
         39, nullptr, false);
  bouton(c_.ImagePlay, "ImagePlay",
         QStringLiteral("Ecouter en direct\r(Ctrl + P)\r\rLancer l'écoute en appuyant sur Shift\rpour tenter de "
                        "changer de serveur"),
         "playOFF", "playON", "", 320, 39);
  bouton(c_.ImagePause, "ImagePause", QStringLiteral("Pause (muet)\r(Ctrl + P)"), "pauseOFF", "pauseON", "", 320, 39);
  // Pause occupies the same place as play, so only play is left showing at the start.
  c_.ImagePause->hide();
  bouton(c_.ImagePodcastPlay, "ImagePodcastPlay", QStringLiteral("Ecouter le podcast"), "playOFF", "playON", "", 15,
         295);
  bouton(c_.ImagePodcastPause, "ImagePodcastPause", QStringLiteral("Pause (podcast)"), "pauseOFF", "pauseON", "", 15,
         295);
  bouton(c_.ImagePodcastInfo, "ImagePodcastInfo", QStringLiteral("En savoir plus sur "), "homeMiniOFF", "homeMiniON",
         "homeMiniNO", 345, 295);
}
