#include "FicheAmpliphonie.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QFontDatabase>
#include <QLabel>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScreen>
#include <QWindowStateChangeEvent>

#include <utility>

#include "Annuaire.h"
#include "AstuceRoue.h"
#include "Bureau.h"
#include "CaseACocher.h"
#include "Connectes.h"
#include "Dedicaces.h"
#include "DocumentAnnuaire.h"
#include "Geometrie.h"
#include "ImageReactive.h"
#include "LecteurPodcasts.h"
#include "Lecture.h"
#include "MiseAJour.h"
#include "Newsletter.h"
#include "Noms.h"
#include "Outils.h"
#include "Panneau.h"
#include "PiconeBarreTache.h"
#include "Preferences.h"
#include "Ressources.h"
#include "Texte.h"
#include "TitreArtiste.h"
#include "UniteSon.h"

namespace {
// The skin's font is the bundled Comic Neue Bold. Only that face is loaded
// here: the other bundled fonts (for dialogs and balloons) cost about 1.5 MB
// each process and are registered when those are first shown.
QString PoliceDeLaPeau() {
  static const QString famille = [] {
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/ComicNeue-Bold.otf"));
    const QStringList familles = QFontDatabase::applicationFontFamilies(id);
    return familles.isEmpty() ? QStringLiteral("Comic Sans MS") : familles.first();
  }();
  return famille;
}
// The window's icon goes up to 128 pixels: the desktop asks for no larger
// one for a window, and the 256-pixel picture alone holds about a megabyte
// once handed to the window system (and takes its time to decode).
constexpr int kTailleMaxIcone = 128;

QString CheminIcone(int taille) { return QStringLiteral(":/icons/ampliphonie-%1.png").arg(taille); }

// What the start-up worker decodes, in the order the window asks for it:
// the icon, the tray menu's pictures, the podcast rows' pictures, then the
// skin's pictures shown at rest (the background, the buttons' normal and
// greyed pictures). The hover pictures and the seasonal overlays are decoded
// when first shown; the bitmaps are read elsewhere.
QStringList ImagesDuDemarrage() {
  QStringList chemins;
  for (int taille : Ressources::TaillesIconeProgramme)
    if (taille <= kTailleMaxIcone) chemins << CheminIcone(taille);
  for (int i : {0, 1, 5, 4}) chemins << QString::fromLatin1(Ressources::ImageList4[i]);     // the tray menu
  for (const char* chemin : Ressources::IconesPng) chemins << QString::fromLatin1(chemin);  // the podcast rows
  for (const QString& nom : Ressources::NomsImagesPeau()) {
    const QString chemin = Ressources::CheminImage(nom);
    if (chemin.endsWith(QLatin1String(".png")) && !nom.endsWith(QLatin1String("ON")) &&
        !nom.startsWith(QLatin1String("skin_")))
      chemins << chemin;
  }
  return chemins;
}
}  // namespace

QIcon TFicheAmpliphonie::IconeFenetre() {
  QIcon icone;
  for (int taille : Ressources::TaillesIconeProgramme) {
    if (taille > kTailleMaxIcone) break;
    const QPixmap image = imagesDemarrage_ ? imagesDemarrage_->Prendre(CheminIcone(taille)) : QPixmap();
    if (image.isNull()) return Ressources::IconeProgramme(kTailleMaxIcone);
    icone.addPixmap(image);
  }
  return icone;
}

TPolicesAffichage TFicheAmpliphonie::PolicesAffichage() {
  QFont police(PoliceDeLaPeau());
  police.setBold(true);
  police.setPixelSize(-HauteurPolice(10));
  QFont connectes = police;
  connectes.setPixelSize(12);
  return {police, connectes};
}

TFicheAmpliphonie::TFicheAmpliphonie(TApplicationAmpliphonie& application, const QString& titreLogiciel,
                                     TPreferences& preferences, const QStringList& arguments, QWidget* parent)
    : TFicheAmpliphonie(&application, nullptr, titreLogiciel, preferences, arguments, parent) {}

TFicheAmpliphonie::TFicheAmpliphonie(const QString& titreLogiciel, TPreferences& preferences,
                                     const QStringList& arguments, QWidget* parent)
    : TFicheAmpliphonie(nullptr, std::make_unique<TApplicationAmpliphonie>(preferences, PolicesAffichage()),
                        titreLogiciel, preferences, arguments, parent) {}

TFicheAmpliphonie::TFicheAmpliphonie(TApplicationAmpliphonie* application,
                                     std::unique_ptr<TApplicationAmpliphonie> propre, const QString& titreLogiciel,
                                     TPreferences& preferences, const QStringList& arguments, QWidget* parent)
    : QWidget(parent),
      titreLogiciel_(titreLogiciel),
      preferences_(preferences),
      arguments_(arguments),
      applicationPropre_(std::move(propre)),
      application_(application ? application : applicationPropre_.get()) {
  if (applicationPropre_) applicationPropre_->setParent(this);
  etat_.RatioImages = screen() ? screen()->devicePixelRatio() : 1.0;
  imagesDemarrage_ = std::make_unique<TImagesDemarrage>(ImagesDuDemarrage(), etat_.RatioImages);
  setObjectName(QStringLiteral("FicheAmpliphonie"));
  panneau_ = std::make_unique<TPanneau>(
      *this, c_, etat_, preferences_,
      TPanneau::TRappels{[this] { return RetirerInfoBulleRoue(); }, [this] { EnregistrerOptions(); }});

  etat_.PositionSourisDemarrage = QCursor::pos();
  const QTime maintenant = QTime::currentTime();
  etat_.Nuit =
      Geometrie::EstNuit(maintenant.hour() * 60 + maintenant.minute(), Geometrie::DebutNuit, Geometrie::FinNuit);
  // The taskbar entry has no system menu of ours on this desktop.

  etat_.LanceParDemarrage = Geometrie::LanceParDemarrage(arguments_);
  QApplication::setApplicationDisplayName(QString());
  QApplication::setApplicationName(QString::fromUtf8(kNomProgramme));
  setWindowTitle(titreLogiciel_);

  // The window's font, inherited by every label that sets none of its own.
  setFont(PolicesAffichage().Titre);
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, QColor(255, 255, 0));
  setPalette(palette);

  CreerControlesDeclares();
  // Set here rather than first: the worker decodes it meanwhile.
  setWindowIcon(IconeFenetre());
  CreerMenusEtBarreTache();

  // No frame: the skin is the whole window.
  setWindowFlag(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_StaticContents);
  setCursor(CurseurPeau(Ressources::CurseurNormal));

  CreerImagesPeau();
  DisposerPagePodcasts();
  DisposerPageOptions();
  DisposerPageAPropos();
  DisposerEtiquettes();
  DisposerPageDedicaces();
  DirigerLesPressions();
  c_.ImageOptions->raise();
  ConstruirePagesMenu();

  CreerPieces();
  Relier();
  LireReglages();  // steps on the settings, the backup list, the sound and the start-up entry
  Demarrer();
  imagesDemarrage_.reset();
}

QObject* TFicheAmpliphonie::MarquerFiltre(QObject* filtre) {
  filtre->setObjectName(QStringLiteral("FiltreFenetre"));
  return filtre;
}

TFicheAmpliphonie::~TFicheAmpliphonie() {
  // The event filters that call back into this window go first: the controls
  // still send events (hide, focus) while the base class destroys them.
  qDeleteAll(findChildren<QObject*>(QStringLiteral("FiltreFenetre")));
  FormDestroy();
  // The window's own rooms (their workers and the sound) go before the
  // controls they report to; rooms given by the application stay, no longer
  // heard by the window.
  if (applicationPropre_) {
    applicationPropre_.reset();
  } else {
    for (const QObject* piece : std::initializer_list<const QObject*>{son_, annuaire_, &annuaire_->Document(), lecture_,
                                                                      titreArtiste_, lecteurPodcasts_, connectes_,
                                                                      miseAJour_, dedicaces_, newsletter_, bureau_})
      QObject::disconnect(piece, nullptr, this, nullptr);
  }
}

void TFicheAmpliphonie::AfficherAuLancement() {
  if (!etat_.LanceParDemarrage) show();
  // Started in the notification area, the window has never been shown nor
  // hidden: the rooms learn here that nothing draws the spectrum and the tickers.
  if (!isVisible() || isMinimized()) AnnoncerAffichage(false);
}

void TFicheAmpliphonie::ReveilDemande() {
  if (bureau_->ApplicationCachee()) {
    // Hidden in the notification area: the countdown is cancelled, the window opened.
    lecture_->DemarrageAutomatique(false);
    Ouvrir();
  } else {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    update();
    raise();
    activateWindow();
    lecture_->DemarrageAutomatique(false);  // a wake-up cancels the start-up countdown
  }
  Q_EMIT Reveille();
}

int TFicheAmpliphonie::HauteurPolice(int points) { return Geometrie::HauteurPolice(points); }

QRect TFicheAmpliphonie::ZoneEcran() {
  QList<QRect> zones;
  for (const QScreen* ecran : QGuiApplication::screens()) zones << ecran->availableGeometry();
  return Geometrie::ZoneEcran(zones);
}

int TFicheAmpliphonie::PageCourante() const { return panneau_->PageCourante(); }

void TFicheAmpliphonie::ChangerSaison(int saison) {
  const unsigned n = static_cast<unsigned>(saison);
  if (n > 4) return;
  // A settings file that cannot be written changes nothing on screen.
  preferences_.setSaison(static_cast<int>(n));
  QLabel* overlays[] = {c_.ImageSaisonHiver, c_.ImageSaisonPrintemps, c_.ImageSaisonEte, c_.ImageSaisonAutomne};
  if (n == 0) {
    for (QLabel* o : overlays) o->hide();
    return;
  }
  QLabel* choisi = overlays[n - 1];
  if (choisi->isVisibleTo(this)) return;
  for (QLabel* o : overlays) o->hide();
  MontrerCalque(choisi);
}

void TFicheAmpliphonie::ChangerVolume(int volume, bool force) {
  const int v = std::clamp(volume, 0, 100);
  if (!force && v == volume_) return;
  preferences_.setVolume(v);
  MontrerVolume(v);
}

void TFicheAmpliphonie::MontrerVolume(int v) {
  c_.ImageVolume->move(Geometrie::PositionVolume(etat_.VolumeMin, etat_.VolumeMax, v), c_.ImageVolume->y());
  volume_ = v;
  c_.ImageVolume->setHint(QString::number(v) + u'%');
  son_->DefinirVolume(v);
  son_->AppliquerVolume(static_cast<float>(CourbeVolume(static_cast<float>(v))));
}

int TFicheAmpliphonie::VolumeDepuisPosition(int x) const {
  return Geometrie::VolumeDepuisPosition(x, etat_.VolumeMin, etat_.VolumeMax);
}

void TFicheAmpliphonie::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TFicheAmpliphonie::FormShow() {
  horlogeDeplacement_->stop();
  const QRect travail =
      QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 0, 0);
  const QPoint centre = Geometrie::PositionCentree(travail, width(), height());
  const QPoint lu(preferences_.Left().value_or(centre.x()), preferences_.Top().value_or(centre.y()));
  move(Geometrie::PlacerDansZone(lu, width(), height(), ZoneEcran()));

  if (AnimationPossible()) {
    setWindowOpacity(0.0);
    auto* fondu = new QPropertyAnimation(this, "windowOpacity", this);
    fondu->setDuration(250);
    fondu->setStartValue(0.0);
    fondu->setEndValue(1.0);
    connect(fondu, &QPropertyAnimation::finished, this, [this] { update(); });
    fondu->start(QAbstractAnimation::DeleteWhenStopped);
    activateWindow();
  }

  if (!etat_.LanceParDemarrage && preferences_.ConnexionAutomatique()) lecture_->PreparerEcouteAuLancement();
}

void TFicheAmpliphonie::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  setMask(Geometrie::ContourFenetre(width(), height()));
}

void TFicheAmpliphonie::closeEvent(QCloseEvent* e) {
  // A close the window system asks for (Alt + F4, the title bar's or the
  // taskbar's close) minimises as the skin's minimise button does. The
  // program's own closes (the close picture, the tray's item, quit()) are not
  // spontaneous and go on.
  if (e->spontaneous()) {
    e->ignore();
    Reduire();
    return;
  }
  FormCloseQuery(e);
}

void TFicheAmpliphonie::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange) return;
  const auto avant = static_cast<QWindowStateChangeEvent*>(e)->oldState();
  // Where no notification area exists, Reduire itself minimises the window:
  // that minimising is not a second one.
  if (isMinimized() && !(avant & Qt::WindowMinimized) && !bureau_->ApplicationCachee())
    Reduire();
  else if (!isMinimized() && (avant & Qt::WindowMinimized) && bureau_->ApplicationCachee())
    Ouvrir();
}

bool TFicheAmpliphonie::RetirerInfoBulleRoue() { return std::exchange(infoBulleRoue_, nullptr) != nullptr; }

const QCursor& TFicheAmpliphonie::CurseurPeau(int numero) {
  auto trouve = curseurs_.constFind(numero);
  if (trouve == curseurs_.constEnd())
    trouve = curseurs_.insert(numero, Ressources::CurseurProgramme(numero, etat_.RatioImages));
  return *trouve;
}
