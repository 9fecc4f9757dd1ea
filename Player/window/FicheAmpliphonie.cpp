#include "FicheAmpliphonie.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QFontDatabase>
#include <QLabel>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QWindowStateChangeEvent>
#include <QScreen>

#include "Annuaire.h"
#include "AstuceRoue.h"
#include "CaseACocher.h"
#include "DocumentAnnuaire.h"
#include "Geometrie.h"
#include "Outils.h"
#include "Texte.h"
#include "ImageReactive.h"
#include "IniFile.h"
#include "Panneau.h"
#include "PiconeBarreTache.h"
#include "Reglages.h"
#include "Ressources.h"
#include "UniteSon.h"

namespace {
const QString kNomProgramme = QStringLiteral("Ampliphonie le Player");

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
// The window's icon, up to 128 pixels: the desktop asks for no larger one
// for a window, and the 256-pixel picture alone holds about a megabyte once
// handed to the window system.
QIcon IconeFenetre() {
  const QIcon programme = Ressources::IconeProgramme();
  QIcon icone;
  for (int taille : Ressources::TaillesIconeProgramme)
    if (taille <= 128) icone.addPixmap(programme.pixmap(taille));
  return icone;
}
}  // namespace

TFicheAmpliphonie::TFicheAmpliphonie(const QString& titreLogiciel, const QString& fichierIni,
                                     const QStringList& arguments, QWidget* parent)
    : QWidget(parent), titreLogiciel_(titreLogiciel), fichierIni_(fichierIni), arguments_(arguments) {
  setObjectName(QStringLiteral("FicheAmpliphonie"));
  panneau_ = std::make_unique<TPanneau>(*this);
  document_ = std::make_unique<TDocumentAnnuaire>(*this);

  // Random numbers (address shuffling) come from Qt's global generator,
  // seeded by the system for every process. The podcast list starts empty.
  document_->Podcasts.clear();
  QTimer::singleShot(0, this, [this] { PremiereInactivite(); });

  PositionSourisDemarrage = QCursor::pos();
  const QTime maintenant = QTime::currentTime();
  Nuit = Geometrie::EstNuit(maintenant.hour() * 60 + maintenant.minute(), Geometrie::DebutNuit, Geometrie::FinNuit);
  // The taskbar entry has no system menu of ours on this desktop.

  LanceParDemarrage = Geometrie::LanceParDemarrage(arguments_);
  QApplication::setApplicationDisplayName(QString());
  QApplication::setApplicationName(kNomProgramme);
  setWindowTitle(titreLogiciel_);
  setWindowIcon(IconeFenetre());

  // The window's font, inherited by every label that sets none of its own.
  QFont police(PoliceDeLaPeau());
  police.setBold(true);
  police.setPixelSize(-HauteurPolice(10));
  setFont(police);
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, QColor(255, 255, 0));
  setPalette(palette);

  CreerHorloges();
  CreerControlesDeclares();
  CreerMenusEtBarreTache();

  // No frame: the skin is the whole window.
  setWindowFlag(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_StaticContents);
  setCursor(Ressources::CurseurProgramme(Ressources::CurseurNormal));

  CreerImagesPeau();
  DisposerPagePodcasts();
  DisposerPageOptions();
  DisposerPageAPropos();
  DisposerEtiquettes();
  DisposerPageDedicaces();
  RelierControles();
  RemplirListePodcasts();
  ImageOptions->raise();
  ConstruirePagesMenu();

  annuaire_ = new TAnnuaire(*this, *document_, fichierIni_, this);
  DefinirFenetreSon(this);
  LireReglages();  // steps on the settings, the backup list, the sound and the shortcut

  if (LanceParDemarrage) {
    PIcone->setPetiteIconeVisible(true);
    PIcone->Charger();
    PIcone->CacherApplication();
    if (EcouteAutoDemarrage) DemarrageAutomatique(true);
    else annuaire_->DemanderAnnuaire(false);
  } else {
    annuaire_->DemanderAnnuaire(false);
    PIcone->setGrandeIconeVisible(true);
    PIcone->Charger();
  }

  HorlogeSpectrum->start();
  HorlogeCheckConnectes->start();
  HorlogeAfficheTitreArtiste->start();
  construite_ = true;

  QString version;
  try {
    version = VersionFichier(CheminProgramme(), 4);
  } catch (const std::exception&) {
  }
  PIcone->setHint(kNomProgramme + u' ' + version);
}

TFicheAmpliphonie::~TFicheAmpliphonie() {
  // The station link's worker and the sound go before the controls they report to.
  delete annuaire_;
  annuaire_ = nullptr;
  ArreterSon();
  DefinirFenetreSon(nullptr);
}

void TFicheAmpliphonie::AfficherAuLancement() {
  if (!LanceParDemarrage) show();
}

void TFicheAmpliphonie::ReveilDemande() {
  // The window is not hidden in the notification area yet: restore it and
  // bring it to the front.
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  update();
  raise();
  activateWindow();
  Q_EMIT Reveille();
}

int TFicheAmpliphonie::HauteurPolice(int points) { return Geometrie::HauteurPolice(points); }

QRect TFicheAmpliphonie::ZoneEcran() {
  QList<QRect> zones;
  for (const QScreen* ecran : QGuiApplication::screens()) zones << ecran->availableGeometry();
  return Geometrie::ZoneEcran(zones);
}

int TFicheAmpliphonie::PageCourante() const { return panneau_->PageCourante(); }

void TFicheAmpliphonie::AllerALaPage(int page, int duree, bool pause, bool suivreSouris, int sens) {
  panneau_->AllerALaPage(page, duree, pause, suivreSouris, sens);
}

void TFicheAmpliphonie::ChangerSaison(int saison) {
  const unsigned n = static_cast<unsigned>(saison);
  if (n > 4) return;
  try {
    TIniFile(fichierIni_).WriteInteger(kSectionGeneral, QStringLiteral("Saison"), static_cast<int>(n));
    QLabel* overlays[] = {ImageSaisonHiver, ImageSaisonPrintemps, ImageSaisonEte, ImageSaisonAutomne};
    if (n == 0) {
      for (QLabel* o : overlays) o->hide();
      return;
    }
    QLabel* choisi = overlays[n - 1];
    if (choisi->isVisibleTo(this)) return;
    for (QLabel* o : overlays) o->hide();
    MontrerCalque(choisi);
  } catch (...) {
  }
}

void TFicheAmpliphonie::ChangerVolume(int volume, bool force) {
  const int v = std::clamp(volume, 0, 100);
  if (!force && v == volume_) return;
  ImageVolume->move(Geometrie::PositionVolume(VolumeMin, VolumeMax, v), ImageVolume->y());
  volume_ = v;
  ImageVolume->setHint(QString::number(v) + u'%');
  TIniFile(fichierIni_).WriteInteger(kSectionGeneral, QStringLiteral("Volume"), v);
  AppliquerVolume(static_cast<float>(CourbeVolume(static_cast<float>(v))));
}

int TFicheAmpliphonie::VolumeDepuisPosition(int x) const {
  return Geometrie::VolumeDepuisPosition(x, VolumeMin, VolumeMax);
}

void TFicheAmpliphonie::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TFicheAmpliphonie::FormShow() {
  HorlogeDeplacement->stop();
  const QRect travail = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 0, 0);
  const QPoint centre = Geometrie::PositionCentree(travail, width(), height());
  const TIniFile ini(fichierIni_);
  const QPoint lu(ini.ReadInteger(kSectionGeneral, QStringLiteral("Left"), centre.x()),
                  ini.ReadInteger(kSectionGeneral, QStringLiteral("Top"), centre.y()));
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

  if (!LanceParDemarrage && EtatEcouteLancement == 0 && Option13->isChecked()) EtatEcouteLancement = 1;
}

void TFicheAmpliphonie::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  setMask(Geometrie::ContourFenetre(width(), height()));
}

void TFicheAmpliphonie::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange) return;
  const auto avant = static_cast<QWindowStateChangeEvent*>(e)->oldState();
  if (isMinimized() && !(avant & Qt::WindowMinimized)) Reduire();
  else if (!isMinimized() && (avant & Qt::WindowMinimized)) Ouvrir();
}

void TFicheAmpliphonie::RetirerInfoBulleRoue() { infoBulleRoue_.reset(); }

// --- handlers that later work fills in

void TFicheAmpliphonie::PremiereInactivite() {}
void TFicheAmpliphonie::DemarrageAutomatique(bool) {}
void TFicheAmpliphonie::Ouvrir() {}
void TFicheAmpliphonie::Reduire() {}

void TFicheAmpliphonie::ImageReactiveMouseDown(QObject* sender, Qt::MouseButton bouton, Qt::KeyboardModifiers,
                                               int x, int) {
  // The press dispatcher: the gear for now.
  if (sender == ImageRoue) panneau_->AppuiRoue(bouton, x);
}

void TFicheAmpliphonie::ImageReactiveMouseMove(QObject*, Qt::MouseButtons, Qt::KeyboardModifiers, int, int) {}
void TFicheAmpliphonie::ImageReactiveMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}

// --- IFenetreSon

void TFicheAmpliphonie::CurseurOccupe(bool occupe) {
  if (occupe) QApplication::setOverrideCursor(Ressources::CurseurProgramme(Ressources::CurseurOccupe));
  else
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

bool TFicheAmpliphonie::ApplicationCachee() const { return PIcone && PIcone->ApplicationCachee(); }

void TFicheAmpliphonie::AfficherErreurConnexion(bool visible) { ErreurConnexion->setVisible(visible); }

void TFicheAmpliphonie::LegendeErreurConnexion(const QString& legende) {
  ErreurConnexion->setText(TexteAffiche(legende));
  ErreurConnexion->repaint();
}

void TFicheAmpliphonie::EtiquetteErreurConnexion(int tag) { ErreurConnexion->setProperty("Tag", tag); }

void TFicheAmpliphonie::LegendeNombreConnectes(const QString& legende) { AfficherNombreConnectes(legende); }

bool TFicheAmpliphonie::HorlogeErreurConnexionActive() const { return HorlogeErreurConnexion->isActive(); }

void TFicheAmpliphonie::ActiverHorlogeErreurConnexion(bool active) {
  if (active) HorlogeErreurConnexion->start();
  else HorlogeErreurConnexion->stop();
}

void TFicheAmpliphonie::IntervalleHorlogeCheckConnectes(int ms) { HorlogeCheckConnectes->setInterval(ms); }

void TFicheAmpliphonie::ActiverHorlogePodcast(bool active) {
  if (active) HorlogePodcast->start();
  else HorlogePodcast->stop();
}

// The podcast player gives these their behaviour.
void TFicheAmpliphonie::ReinitialiserBarrePodcast() {}
void TFicheAmpliphonie::PreparerBarrePodcast(int) {}
void TFicheAmpliphonie::PositionBarrePodcast(int) {}

QStringList TFicheAmpliphonie::ListeAdresses() const { return annuaire_ ? annuaire_->ListeAdresses : QStringList(); }

QStringList TFicheAmpliphonie::ListeAdressesSecours() const {
  return annuaire_ ? annuaire_->ListeAdressesSecours : QStringList();
}

// --- IFenetreStation

void TFicheAmpliphonie::ChangerIntervalleCheckConnectes(int millisecondes) {
  HorlogeCheckConnectes->setInterval(millisecondes);
}

// The listener count, the hosts' messages, the dedications, the newsletter
// and the podcast list give these their behaviour.
void TFicheAmpliphonie::ReinitialiserConnectes() {}
void TFicheAmpliphonie::AfficherMessage(const QString&) {}
bool TFicheAmpliphonie::RemplissageDedicace() const { return false; }
void TFicheAmpliphonie::AppliquerModeDedicace(int) {}
void TFicheAmpliphonie::AppliquerNewsletter(const QString&) {}
void TFicheAmpliphonie::RemplirListePodcasts() {}

void TFicheAmpliphonie::AfficherNombreConnectes(const QString& texte) {
  NombreConnectes->setText(TexteAffiche(texte));
}

void TFicheAmpliphonie::ChangerRetenterReactive(bool reactive) { ImageRetenter->setReactive(reactive); }
