#include "PiconeBarreTache.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QImageReader>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include "BarreDesTaches.h"
#include "OrdreAnimation.h"
#include "Texte.h"

ExceptionNumsImageLIstAffiche::ExceptionNumsImageLIstAffiche()
    : std::runtime_error(
          "Erreur dans PiconeBarreTache : Mauvaise entrée dans NumsImageListAffiche. Mettre les numéros des images "
          "de la liste (ImageList) que vous voulez voir défiler séparés par des virgules") {}

TPiconeBarreTache::TPiconeBarreTache(QWidget* owner, const QIcon& icone) : QObject(owner), owner_(owner) {
  iconeSysteme_ = new QSystemTrayIcon(this);
  minuterieClignotement_ = new QTimer(this);
  minuterieClignotement_->setInterval(1000);
  minuterieAnimation_ = new QTimer(this);
  minuterieAnimation_->setInterval(1000);
  connect(minuterieClignotement_, &QTimer::timeout, this, &TPiconeBarreTache::Clignoter);
  connect(minuterieAnimation_, &QTimer::timeout, this, &TPiconeBarreTache::ImageSuivante);
  connect(iconeSysteme_, &QSystemTrayIcon::activated, this, &TPiconeBarreTache::NotificationIcone);
  connect(iconeSysteme_, &QSystemTrayIcon::messageClicked, this, &TPiconeBarreTache::BulleCliquee);

  // The picture given, else the program's icon, to start with (the default
  // drawing is only rendered when neither exists).
  setIcone(icone.isNull() ? QApplication::windowIcon() : icone);
  AppliquerMenu();

  // The owner's close, minimise and show, seen before the owner handles them.
  if (owner_) owner_->installEventFilter(this);

  // A notification area served over D-Bus that (re)starts gets the icon again.
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    observateurZone_ = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"), bus,
                                               QDBusServiceWatcher::WatchForRegistration, this);
    connect(observateurZone_, &QDBusServiceWatcher::serviceRegistered, this, &TPiconeBarreTache::ZoneRecreee);
  }
}

TPiconeBarreTache::~TPiconeBarreTache() {
  if (iconeAjoutee_) iconeSysteme_->hide();
  if (owner_) owner_->removeEventFilter(this);
}

void TPiconeBarreTache::Charger() {
  if (chargee_) return;
  AjouterIcone();
  chargee_ = true;
  AfficherImage(numIconeImageList_);
}

void TPiconeBarreTache::AjouterIcone() {
  iconeSysteme_->setIcon(IconeAffichee());
  iconeSysteme_->setToolTip(TexteInfoBulle(CouperInfoBulle(hint_, unicode_)));
  if (petiteIconeVisible_) {
    iconeSysteme_->show();
    iconeAjoutee_ = true;
  }
}

void TPiconeBarreTache::ZoneRecreee() {
  if (!iconeAjoutee_) return;
  // Put it there again, as on a first show.
  iconeSysteme_->hide();
  AjouterIcone();
}

void TPiconeBarreTache::setPetiteIconeVisible(bool v) {
  if (v == petiteIconeVisible_) return;
  petiteIconeVisible_ = v;
  if (!chargee_) return;
  if (!v) {
    if (iconeAjoutee_) iconeSysteme_->hide();
    iconeAjoutee_ = false;
  } else {
    AjouterIcone();
  }
}

void TPiconeBarreTache::setGrandeIconeVisible(bool v) {
  grandeIconeVisible_ = v;
  AppliquerGrandeIcone(owner_ && owner_->isVisible());
}

void TPiconeBarreTache::AppliquerGrandeIcone(bool fenetreAffichee) {
  if (!owner_) return;
  // Only a window that exists natively has a taskbar button to change; one
  // not shown yet gets the state when it is shown (the Show event below).
  if (!owner_->testAttribute(Qt::WA_WState_Created) && !fenetreAffichee) return;
  // Without a notification area the taskbar button is the only way back to
  // the window: it stays.
  MontrerDansBarreDesTaches(owner_, grandeIconeVisible_ || !ZoneNotificationDisponible(), fenetreAffichee);
}

void TPiconeBarreTache::setApplicationCachee(bool v) {
  applicationCachee_ = v;
  if (v)
    CacherApplication();
  else
    MontrerApplication();
}

void TPiconeBarreTache::CacherApplication() {
  applicationCachee_ = true;
  if (!owner_) return;
  if (!ZoneNotificationDisponible()) {
    // No notification area to come back from: the taskbar keeps the window.
    owner_->showMinimized();
    return;
  }
  owner_->hide();
}

void TPiconeBarreTache::MontrerApplication() {
  applicationCachee_ = false;
  if (!owner_) return;
  if (owner_->isMinimized()) owner_->setWindowState(owner_->windowState() & ~Qt::WindowMinimized);
  owner_->show();
  owner_->update();
  AppliquerGrandeIcone(true);
  owner_->raise();
  owner_->activateWindow();
}

void TPiconeBarreTache::setIconeFileName(const QString& chemin) {
  iconeFileName_ = chemin;
  // Read now, every picture of the file (an icon file holds several sizes).
  QImageReader lecteur(chemin);
  QIcon icone;
  for (int i = 0; i < 64; ++i) {
    QImage image;
    if (!lecteur.read(&image)) break;
    icone.addPixmap(QPixmap::fromImage(image));
    if (!lecteur.jumpToNextImage()) break;
  }
  if (!icone.isNull()) setIcone(icone);
}

void TPiconeBarreTache::setIcone(const QIcon& icone) {
  icone_ = icone;
  iconeSysteme_->setIcon(IconeAffichee());
}

QIcon TPiconeBarreTache::IconeAffichee() const {
  if (!icone_.isNull()) return icone_;
  const QIcon programme = QApplication::windowIcon();
  if (!programme.isNull()) return programme;
  // No picture at all: the first tray picture, so that the area shows something.
  static const QIcon parDefaut = IconeSvg(QStringLiteral(":/desktop/icone0.svg"));
  return parDefaut;
}

void TPiconeBarreTache::setHint(const QString& hint) {
  hint_ = hint;
  iconeSysteme_->setToolTip(TexteInfoBulle(CouperInfoBulle(hint_, unicode_)));
}

void TPiconeBarreTache::setUnicode(bool v) {
  unicode_ = v;
  iconeSysteme_->setToolTip(TexteInfoBulle(CouperInfoBulle(hint_, unicode_)));
}

QString TPiconeBarreTache::InfoBulle() const { return TexteAffiche(CouperInfoBulle(hint_, unicode_)); }

void TPiconeBarreTache::AfficherBulle(const QString& titre, const QString& texte, int genre) {
  QSystemTrayIcon::MessageIcon icone = QSystemTrayIcon::Information;
  if (genre == 0)
    icone = QSystemTrayIcon::Warning;
  else if (genre == 1)
    icone = QSystemTrayIcon::Critical;
  QString t = CouperTexte(texte, 255);
  QString ti = CouperTexte(titre, 63);
  if (!unicode_) {
    t = DepuisWindows1252(VersWindows1252(t));
    ti = DepuisWindows1252(VersWindows1252(ti));
  }
  MontrerMessage(TexteAffiche(ti), TexteAffiche(t), icone);
}

void TPiconeBarreTache::MontrerMessage(const QString& titre, const QString& texte, QSystemTrayIcon::MessageIcon icone) {
  // Left to the desktop: the balloon only shows while the icon is there.
  iconeSysteme_->showMessage(titre, texte, icone);
}

bool TPiconeBarreTache::ZoneNotificationDisponible() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TPiconeBarreTache::setOrdreImageListAffiche(const QString& ordre) {
  if (!OrdreValide(ordre)) throw ExceptionNumsImageLIstAffiche();
  ordre_ = ordre;
  nombreImages_ = NombreEntrees(ordre);
}

void TPiconeBarreTache::AfficherImage(int n) {
  imageCourante_ = n;
  if (imageList_ && n >= 0 && n <= imageList_->Count() - 1 && n <= 255) setIcone(imageList_->Icone(n));
}

void TPiconeBarreTache::ImageSuivante() {
  if (!imageList_) return;
  const auto pas = PasSuivant(ordre_, positionAnimation_, imageCourante_, imageList_->Count());
  if (!pas) return;
  positionAnimation_ = pas->position;
  AfficherImage(pas->image);
}

int TPiconeBarreTache::IntervalAnimation() const { return minuterieAnimation_->interval(); }

void TPiconeBarreTache::setIntervalAnimation(int ms) { minuterieAnimation_->setInterval(std::max(0, ms)); }

void TPiconeBarreTache::setAnimation(bool v) {
  animation_ = v;
  if (v) {
    minuterieAnimation_->start();
  } else {
    minuterieAnimation_->stop();
    AfficherImage(numIconeImageList_);
  }
}

void TPiconeBarreTache::setNumIconeImageList(int n) {
  numIconeImageList_ = n;
  if (!animation_) AfficherImage(n);
}

int TPiconeBarreTache::IntervalGrandeIconeBlink() const { return minuterieClignotement_->interval(); }

void TPiconeBarreTache::setIntervalGrandeIconeBlink(int ms) { minuterieClignotement_->setInterval(std::max(0, ms)); }

void TPiconeBarreTache::setGrandeIconBlink(bool v) {
  grandeIconBlink_ = v;
  if (v)
    minuterieClignotement_->start();
  else
    minuterieClignotement_->stop();  // the last urgency ends by itself
}

void TPiconeBarreTache::Clignoter() {
  // One flash: the window asks for attention for half a period.
  if (owner_) QApplication::alert(owner_, std::max(1, minuterieClignotement_->interval() / 2));
}

void TPiconeBarreTache::setMenuPop(QMenu* menu) {
  menuPop_ = menu;
  AppliquerMenu();
}

void TPiconeBarreTache::setMenuSiClicDroit(bool v) {
  menuSiClicDroit_ = v;
  AppliquerMenu();
}

void TPiconeBarreTache::AppliquerMenu() {
  // The right-click menu is the desktop's to show (it may draw it itself).
  iconeSysteme_->setContextMenu(menuSiClicDroit_ ? menuPop_.data() : nullptr);
}

void TPiconeBarreTache::MenuAuCurseur() {
  if (menuPop_) menuPop_->popup(QCursor::pos());
}

void TPiconeBarreTache::NotificationIcone(QSystemTrayIcon::ActivationReason raison) {
  const QPoint p = QCursor::pos();
  switch (raison) {
    case QSystemTrayIcon::Trigger:
      Q_EMIT OnMouseDown(this, Qt::LeftButton, Qt::LeftButton, p.x(), p.y());
      if (ouvreSiClicGauche_) setApplicationCachee(false);
      if (menuSiClicGauche_) MenuAuCurseur();
      Q_EMIT OnMouseUp(this, Qt::LeftButton, Qt::LeftButton, p.x(), p.y());
      break;
    case QSystemTrayIcon::MiddleClick:
      Q_EMIT OnMouseDown(this, Qt::MiddleButton, Qt::MiddleButton, p.x(), p.y());
      Q_EMIT OnMouseUp(this, Qt::MiddleButton, Qt::MiddleButton, p.x(), p.y());
      break;
    case QSystemTrayIcon::Context:
      Q_EMIT OnMouseDown(this, Qt::RightButton, Qt::RightButton, p.x(), p.y());
      break;
    case QSystemTrayIcon::DoubleClick:
      Q_EMIT OnDblClick(this);
      if (ouvreSiDblClick_) setApplicationCachee(false);
      break;
    case QSystemTrayIcon::Unknown:
      break;
  }
}

void TPiconeBarreTache::BulleCliquee() { Q_EMIT OnBalloonEvent(this, BE_CLICK); }

bool TPiconeBarreTache::eventFilter(QObject* objet, QEvent* e) {
  if (objet != owner_) return QObject::eventFilter(objet, e);
  switch (e->type()) {
    case QEvent::Close:
      if (reduireSiFin_) {
        // Closing the window puts the application away instead.
        e->ignore();
        CacherApplication();
        return true;
      }
      break;
    case QEvent::WindowStateChange:
      if (cacherSiMinimize_ && owner_->isMinimized() && ZoneNotificationDisponible()) {
        QPointer<QWidget> fenetre = owner_;
        QTimer::singleShot(0, this, [fenetre] {
          if (fenetre && fenetre->isMinimized()) fenetre->hide();
        });
      }
      break;
    case QEvent::Show:
      // Sent before the window is mapped: the taskbar state goes with it.
      if (!grandeIconeVisible_) AppliquerGrandeIcone(false);
      break;
    default:
      break;
  }
  return QObject::eventFilter(objet, e);
}
