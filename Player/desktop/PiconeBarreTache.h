#pragma once
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <stdexcept>

#include "ListeImages.h"

class QDBusServiceWatcher;
class QTimer;
class QWidget;

enum TBalloonEventType { BE_SHOW, BE_HIDE, BE_TIMEOUT, BE_CLICK };

// Raised for an animation order holding anything but digits and commas.
class ExceptionNumsImageLIstAffiche : public std::runtime_error {
 public:
  ExceptionNumsImageLIstAffiche();
};

// The program's icon in the notification area, over QSystemTrayIcon. It also
// hides and shows the application, shows balloons from the icon, animates the
// icon through the pictures of a list, and turns clicks on the icon into
// events and into the popup menu.
//
// On this desktop the main window carries the taskbar button itself:
// GrandeIconeVisible asks the window manager to keep the window off the
// taskbar (X11), and the button's flashing is the window's urgency hint.
// Where the desktop has no notification area, hiding the application
// minimises the window instead, so that it never disappears with no way back.
//
// Main thread only.
class TPiconeBarreTache : public QObject {
  Q_OBJECT
 public:
  // `owner` is the main window (the form the component sits on); `icone`,
  // the picture to start with (the application's icon when null).
  explicit TPiconeBarreTache(QWidget* owner, const QIcon& icone = QIcon());
  ~TPiconeBarreTache() override;

  // The owner calls this once it has given the component its starting
  // properties, before the rest of its own construction: the icon goes into
  // the notification area (when PetiteIconeVisible) and picture
  // NumIconeImageList is shown. Until then PetiteIconeVisible is only
  // recorded. Only the first call counts.
  void Charger();
  bool Chargee() const { return chargee_; }

  QMenu* MenuPop() const { return menuPop_; }
  void setMenuPop(QMenu* menu);
  bool ReduireSiFin() const { return reduireSiFin_; }
  void setReduireSiFin(bool v) { reduireSiFin_ = v; }
  bool CacherSiMinimize() const { return cacherSiMinimize_; }
  void setCacherSiMinimize(bool v) { cacherSiMinimize_ = v; }
  bool PetiteIconeVisible() const { return petiteIconeVisible_; }
  void setPetiteIconeVisible(bool v);
  bool GrandeIconeVisible() const { return grandeIconeVisible_; }
  void setGrandeIconeVisible(bool v);
  bool ApplicationCachee() const { return applicationCachee_; }
  void setApplicationCachee(bool v);
  const QString& IconeFileName() const { return iconeFileName_; }
  // Loads the file into Icone; a file that cannot be read leaves Icone alone.
  void setIconeFileName(const QString& chemin);
  const QIcon& Icone() const { return icone_; }
  void setIcone(const QIcon& icone);
  TListeImages* ImageList() const { return imageList_; }
  void setImageList(TListeImages* liste) { imageList_ = liste; }
  const QString& OrdreImageListAffiche() const { return ordre_; }
  // Throws ExceptionNumsImageLIstAffiche (keeping the old order) when the
  // text holds anything but digits and commas.
  void setOrdreImageListAffiche(const QString& ordre);
  int IntervalAnimation() const;
  void setIntervalAnimation(int ms);
  bool Animation() const { return animation_; }
  void setAnimation(bool v);
  int NumIconeImageList() const { return numIconeImageList_; }
  void setNumIconeImageList(int n);
  const QString& Hint() const { return hint_; }
  void setHint(const QString& hint);
  bool GrandeIconBlink() const { return grandeIconBlink_; }
  void setGrandeIconBlink(bool v);
  int IntervalGrandeIconeBlink() const;
  void setIntervalGrandeIconeBlink(int ms);
  bool OuvreSiClicGauche() const { return ouvreSiClicGauche_; }
  void setOuvreSiClicGauche(bool v) { ouvreSiClicGauche_ = v; }
  bool OuvreSiDblClick() const { return ouvreSiDblClick_; }
  void setOuvreSiDblClick(bool v) { ouvreSiDblClick_ = v; }
  bool MenuSiClicDroit() const { return menuSiClicDroit_; }
  void setMenuSiClicDroit(bool v);
  bool MenuSiClicGauche() const { return menuSiClicGauche_; }
  void setMenuSiClicGauche(bool v) { menuSiClicGauche_ = v; }
  // Unicode off: texts pass through the 8-bit code page, as they always did.
  bool Unicode() const { return unicode_; }
  void setUnicode(bool v);

  // Genre: 0 warning icon, 1 error icon, any other value information icon.
  // Title and text are cut to 63 and 255 characters.
  void AfficherBulle(const QString& titre, const QString& texte, int genre);
  void CacherApplication();
  void MontrerApplication();

  // The desktop has a notification area to show the icon in.
  virtual bool ZoneNotificationDisponible() const;
  // The icon is in the notification area.
  bool IconeAjoutee() const { return iconeAjoutee_; }
  int ImageCourante() const { return imageCourante_; }
  int NombreImages() const { return nombreImages_; }
  int PositionAnimation() const { return positionAnimation_; }
  // The tooltip as handed to the notification area.
  QString InfoBulle() const;
  // The icon as handed to the notification area.
  QIcon IconeAffichee() const;

  // Shows picture N of the list (when it has one).
  void AfficherImage(int n);
  // One step of the animation.
  void ImageSuivante();

 public Q_SLOTS:
  // What the desktop reports about the icon: a click (left: down then up),
  // a middle click, the context request (right down, then the desktop shows
  // the menu), a double click.
  void NotificationIcone(QSystemTrayIcon::ActivationReason raison);
  // The balloon was clicked.
  void BulleCliquee();
  // The notification area came back (its host restarted): the icon is put
  // there again.
  void ZoneRecreee();

 Q_SIGNALS:
  // Positions are the mouse cursor's, on the screen.
  void OnMouseDown(TPiconeBarreTache* sender, Qt::MouseButton bouton, Qt::MouseButtons etat, int x, int y);
  void OnMouseUp(TPiconeBarreTache* sender, Qt::MouseButton bouton, Qt::MouseButtons etat, int x, int y);
  void OnDblClick(TPiconeBarreTache* sender);
  void OnBalloonEvent(TPiconeBarreTache* sender, TBalloonEventType evenement);

 protected:
  // Hands a balloon to the desktop.
  virtual void MontrerMessage(const QString& titre, const QString& texte, QSystemTrayIcon::MessageIcon icone);

  bool eventFilter(QObject* objet, QEvent* e) override;

 private:
  void AjouterIcone();
  void AppliquerMenu();
  void AppliquerGrandeIcone(bool fenetreAffichee);
  void Clignoter();
  void MenuAuCurseur();

  QPointer<QWidget> owner_;
  QSystemTrayIcon* iconeSysteme_ = nullptr;
  QTimer* minuterieClignotement_ = nullptr;
  QTimer* minuterieAnimation_ = nullptr;
  QDBusServiceWatcher* observateurZone_ = nullptr;

  QPointer<QMenu> menuPop_;
  QPointer<TListeImages> imageList_;
  QIcon icone_;
  QString iconeFileName_;
  QString ordre_;
  QString hint_;
  bool reduireSiFin_ = false;
  bool cacherSiMinimize_ = false;
  bool petiteIconeVisible_ = true;
  bool grandeIconeVisible_ = true;
  bool applicationCachee_ = false;
  bool animation_ = false;
  bool grandeIconBlink_ = false;
  bool ouvreSiClicGauche_ = true;
  bool ouvreSiDblClick_ = false;
  bool menuSiClicDroit_ = true;
  bool menuSiClicGauche_ = false;
  bool unicode_ = false;
  int numIconeImageList_ = 0;

  bool iconeAjoutee_ = false;
  bool chargee_ = false;
  int imageCourante_ = 0;
  int nombreImages_ = 0;
  int positionAnimation_ = 0;
};
