// The desktop around the window: whether windows can fade, and the presses
// on the plain skin pictures and the wheel over the gear.
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>

#ifdef AMP_AVEC_XCB
#include <xcb/xcb.h>
#endif

#include "FicheAmpliphonie.h"
#include "ImageReactive.h"
#include "MiniSpectrum.h"

bool TFicheAmpliphonie::AnimationPossible() {
  // Fading needs a compositing manager: on X11 one owns _NET_WM_CM_S<screen>.
#ifdef AMP_AVEC_XCB
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return false;
  xcb_connection_t* c = x11->connection();
  // The screen number ends the display name, after the last '.' that
  // follows the last ':' ("host:0.1"), read from a copy held meanwhile.
  int ecran = 0;
  const QByteArray affichage = qgetenv("DISPLAY");
  const qsizetype deuxPoints = affichage.lastIndexOf(':');
  const qsizetype point = affichage.lastIndexOf('.');
  if (deuxPoints >= 0 && point > deuxPoints) ecran = affichage.mid(point + 1).toInt();
  const QByteArray nom = "_NET_WM_CM_S" + QByteArray::number(ecran);
  xcb_intern_atom_reply_t* atome =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(nom.size()), nom.constData()), nullptr);
  if (!atome) return false;
  xcb_get_selection_owner_reply_t* proprietaire =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atome->atom), nullptr);
  const bool compose = proprietaire && proprietaire->owner != XCB_NONE;
  free(proprietaire);
  free(atome);
  return compose;
#else
  return false;
#endif
}

bool TFicheAmpliphonie::eventFilter(QObject* objet, QEvent* e) {
  if (objet == c_.ImageRoue && e->type() == QEvent::Wheel) {
    // The wheel turns the gear: a forward turn (away from the listener,
    // positive distance) for the next page, a backward one for the previous.
    auto* molette = static_cast<QWheelEvent*>(e);
    const int delta = molette->angleDelta().y();
    if (delta != 0 && c_.ImageRoue->Reactive()) {
      const QPoint p = molette->position().toPoint();
      ImageReactiveMouseDown(c_.ImageRoue, delta > 0 ? Qt::LeftButton : Qt::RightButton, molette->modifiers(), p.x(),
                             p.y());
    }
    return true;
  }
  const bool souris = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove ||
                      e->type() == QEvent::MouseButtonRelease;
  if (souris && objet->parent() == this &&
      (qobject_cast<QLabel*>(objet) || objet == static_cast<QObject*>(c_.Spectre))) {
    // Pictures and labels: their mouse goes to the same handlers as the skin buttons'.
    return FiltreSouris(objet, e);
  }
  return QWidget::eventFilter(objet, e);
}
