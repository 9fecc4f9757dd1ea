// The desktop around the window: whether windows can fade, and the mouse
// routing of the plain skin pictures and of the wheel over the gear.
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>

#ifdef AMP_AVEC_XCB
#include <xcb/xcb.h>
#endif

#include "FicheAmpliphonie.h"
#include "ImageReactive.h"

bool TFicheAmpliphonie::AnimationPossible() {
  // Fading needs a compositing manager: on X11 one owns _NET_WM_CM_S<screen>.
#ifdef AMP_AVEC_XCB
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return false;
  xcb_connection_t* c = x11->connection();
  int ecran = 0;
  if (const char* affichage = qgetenv("DISPLAY").constData()) {
    const char* point = strrchr(affichage, '.');
    const char* deuxPoints = strrchr(affichage, ':');
    if (point && deuxPoints && point > deuxPoints) ecran = atoi(point + 1);
  }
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
  if (objet == ImageRoue && e->type() == QEvent::Wheel) {
    // The wheel turns the gear: down for the next page, up for the previous one.
    auto* molette = static_cast<QWheelEvent*>(e);
    const int delta = molette->angleDelta().y();
    if (delta != 0 && ImageRoue->Reactive()) {
      const QPoint p = molette->position().toPoint();
      ImageReactiveMouseDown(ImageRoue, delta < 0 ? Qt::LeftButton : Qt::RightButton, molette->modifiers(), p.x(),
                             p.y());
    }
    return true;
  }
  if (qobject_cast<QLabel*>(objet) && objet->parent() == this) {
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = m->position().toPoint();
        ImageReactiveMouseDown(objet, m->button(), m->modifiers(), p.x(), p.y());
        break;
      }
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = m->position().toPoint();
        ImageReactiveMouseMove(objet, m->buttons(), m->modifiers(), p.x(), p.y());
        break;
      }
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = m->position().toPoint();
        ImageReactiveMouseUp(objet, m->button(), m->modifiers(), p.x(), p.y());
        break;
      }
      default: break;
    }
  }
  return QWidget::eventFilter(objet, e);
}
