#pragma once
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>

// The program's pictures, cursors, icons and fonts, compiled in as Qt
// resources by the library amp_resources (drawn in svg/, rendered at build
// time). Main thread only, like every QPixmap and QFontDatabase user.
//
// Skin pictures are named as the window names them: a PNG picture "playOFF" is
// ":/skin/playOFF.png"; the gear's two bitmaps are ":/skin/roueOFF.bmp" and
// ":/skin/roueON.bmp", opaque on white, and the window makes their white
// transparent (the colour of the bottom-left pixel); "miniicone" is a bitmap
// on white too.

// clang-format off
// Every picture of the skin: X(name, extension).
#define AMP_IMAGES_PEAU(X)                                                          \
  X(lecteur, png)                                                                   \
  X(skin_automne, png) X(skin_printemps, png) X(skin_ete, png) X(skin_hiver, png)   \
  X(fermerOFF, png) X(fermerON, png)                                                \
  X(reduireOFF, png) X(reduireON, png)                                              \
  X(ampliphonieOFF, png) X(ampliphonieON, png)                                      \
  X(lesonOFF, png) X(lesonON, png)                                                  \
  X(barrevolume, png)                                                               \
  X(volumeMOINSOFF, png) X(volumeMOINSON, png)                                      \
  X(volumePLUSOFF, png) X(volumePLUSON, png)                                        \
  X(volumeOFF, png) X(volumeON, png)                                                \
  X(chatOFF, png) X(chatON, png)                                                    \
  X(contactsOFF, png) X(contactsON, png)                                            \
  X(retenterOFF, png) X(retenterON, png) X(retenterNO, png)                         \
  X(roueOFF, bmp) X(roueON, bmp)                                                    \
  X(optionUPOFF, png) X(optionUPON, png)                                            \
  X(homeOFF, png) X(homeON, png)                                                    \
  X(stopOFF, png) X(stopON, png) X(stopNO, png)                                     \
  X(playOFF, png) X(playON, png)                                                    \
  X(pauseOFF, png) X(pauseON, png)                                                  \
  X(homeMiniOFF, png) X(homeMiniON, png) X(homeMiniNO, png)                         \
  X(miniicone, bmp)
// clang-format on

namespace Ressources {

#define AMP_CHEMIN_PEAU(nom, ext) inline constexpr char nom[] = ":/skin/" #nom "." #ext;
AMP_IMAGES_PEAU(AMP_CHEMIN_PEAU)
#undef AMP_CHEMIN_PEAU

// Names of every skin picture ("lecteur", "skin_automne", ... "miniicone").
QStringList NomsImagesPeau();

// Path of the skin picture of that name, as ChargerPng asks for it; empty
// when the skin has no picture of that name (names are case-sensitive).
QString CheminImage(const QString& nom);

// Screens of several pixel ratios. The skin's pictures, the cursors and the
// small icons (menus, podcast rows, balloons) are also rendered at twice and
// three times their size ("playOFF@2x.png", "playOFF@3x.png"); the window
// draws them at its screen's ratio, always placed by their size at ratio 1
// (the logical size, in which the layout, the mask and the hit tests count).
inline constexpr int EchellesRendues[] = {2, 3};

// The path of the rendering at a whole ratio: ":/skin/playOFF.png" at 2 is
// ":/skin/playOFF@2x.png"; the path itself at 1.
QString CheminEchelle(const QString& chemin, int echelle);

// The whole ratio a screen of pixel ratio `ratio` takes that picture from:
// 1 up to ratio 1, otherwise the smallest rendering of at least `ratio` that
// exists (the largest one above 3), 1 where the path has none.
int EchelleSource(const QString& chemin, qreal ratio);

// A picture rendered at whole ratio `echelle`, made ready for a screen of
// pixel ratio `ratio`: scaled down smoothly to the exact ratio where the
// rendering is larger (1.25 and 1.5 are drawn from the rendering at 2, never
// by the painter's nearest-pixel scaling), its devicePixelRatio set. Its
// deviceIndependentSize rounds to the size at ratio 1.
QImage AjusterEchelle(QImage image, int echelle, qreal ratio);

// The picture at that path for a screen of pixel ratio `ratio`, decoded from
// the rendering EchelleSource picks and brought to the ratio; null when it
// cannot be read. Reentrant (QImage): the start-up worker decodes with it.
QImage ImageEcran(const QString& chemin, qreal ratio);

// Screen cursors, registered by the window under these numbers: 32×32,
// 16 colours and transparency, hot spot at the top-left corner.
inline constexpr int CurseurNormal = 101;  // "CURSEUR", yellow arrow
inline constexpr int CurseurClic = 102;    // "CURSEUR2", red arrow
inline constexpr int CurseurOccupe = 103;  // "CURSEUR3", yellow hourglass

// ":/cursors/CURSEUR.png" for 101 ...; empty for another number.
QString CheminCurseur(int numero);

// The cursor of that number with its hot spot, drawn for a screen of pixel
// ratio `ratio` (the hot spot counts in logical pixels); the standard arrow
// for another number.
QCursor CurseurProgramme(int numero, qreal ratio = 1);

// Tray pictures (32×32): the program's icon, then its lit variant; the
// component animates them in the order "0,1".
inline constexpr const char* Icones[] = {":/icons/Icones0.png", ":/icons/Icones1.png"};

// Pictures of the tray menu (16×16): 0 open, 1 play, 2 pause, 3 stop,
// 4 close, 5 stop greyed, 6 copy (the title's menu).
inline constexpr const char* ImageList4[] = {
    ":/icons/ImageList4_0.png", ":/icons/ImageList4_1.png", ":/icons/ImageList4_2.png", ":/icons/ImageList4_3.png",
    ":/icons/ImageList4_4.png", ":/icons/ImageList4_5.png", ":/icons/ImageList4_6.png"};

// Pictures of the podcast rows (32×32): 0 news, 1 interview, 2 live.
inline constexpr const char* IconesPng[] = {":/icons/IconesPng0.png", ":/icons/IconesPng1.png",
                                            ":/icons/IconesPng2.png"};

// The balloon icons by their resource names "INFO", "ERROR", "WARNING"
// (32×32 with transparency); empty for any other name, including "".
QString CheminIconeBulle(const QString& nom);

// The program's icon, at 16, 32, 48, 64, 128 and 256 pixels, or at the
// sizes up to tailleMax only (every picture is decoded here, at once).
QIcon IconeProgramme(int tailleMax = 256);
inline constexpr int TaillesIconeProgramme[] = {16, 32, 48, 64, 128, 256};

// Families of the bundled fonts, registered with QFontDatabase.
struct PolicesProgramme {
  QString Comic;   // "Comic Neue" (bold and regular): the skin's "Comic Sans MS"
  QString DejaVu;  // "DejaVu Sans" (book and bold): "Tahoma" and "MS Shell Dlg 2"
};

// Registers the bundled fonts (once per process; later calls give the same
// answer). Needs a QGuiApplication. A family is empty when its font files
// could not be registered.
PolicesProgramme EnregistrerPolices();

}  // namespace Ressources
