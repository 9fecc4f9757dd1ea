/*
 * Reads and writes a window's skip-taskbar state through xcb, on the connection Qt already holds.
 * MontrerDansBarreDesTaches sends a message to the root window when the window is mapped, and
 * otherwise rewrites the property itself. HorsBarreDesTaches reads that property back, so after a
 * message it sees the change only once the window manager has applied it.
 */
#include "BarreDesTaches.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef AMP_AVEC_XCB
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// xcb allocates replies with malloc, so they must go through free, not delete.
struct LibererC {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reponse = std::unique_ptr<T, LibererC>;

xcb_connection_t* Connexion() {
  // Null when Qt does not run on X11, under Wayland for instance; both public functions then give
  // up.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Waits for the server's answer. The 0 lets the server create an unknown name, so NONE means the
// request failed.
xcb_atom_t Atome(xcb_connection_t* c, const char* nom) {
  Reponse<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(nom)), nom), nullptr));
  return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<xcb_atom_t> EtatsDe(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netWmState) {
  std::vector<xcb_atom_t> etats;
  Reponse<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr));
  if (r && r->type == XCB_ATOM_ATOM && r->format == 32) {
    const auto* a = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    // The length is in bytes and an atom takes 4: 12 bytes make three atoms.
    etats.assign(a, a + xcb_get_property_value_length(r.get()) / 4);
  }
  return etats;
}

}  // namespace

void MontrerDansBarreDesTaches(QWidget* fenetre, bool montrer, bool fenetreAffichee) {
  xcb_connection_t* c = Connexion();
  if (!c || !fenetre) return;
  const auto w = static_cast<xcb_window_t>(fenetre->winId());
  const xcb_atom_t netWmState = Atome(c, "_NET_WM_STATE");
  const xcb_atom_t sauter = Atome(c, "_NET_WM_STATE_SKIP_TASKBAR");
  if (netWmState == XCB_ATOM_NONE || sauter == XCB_ATOM_NONE) return;
  if (fenetreAffichee) {
    // A mapped window's states belong to the window manager: ask it.
    Reponse<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    // The geometry is fetched just for its root window, where the message must go.
    if (!g) return;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = netWmState;
    ev.data.data32[0] = montrer ? 0 : 1;  // remove / add
    ev.data.data32[1] = sauter;
    ev.data.data32[3] = 1;  // from an application
    xcb_send_event(c, 0, g->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
  } else {
    // Not mapped yet: the property the window manager reads when it maps the
    // window (Qt keeps the states it does not manage itself).
    std::vector<xcb_atom_t> etats = EtatsDe(c, w, netWmState);
    // The whole list is replaced below, so the other states are kept and this atom is removed
    // first to avoid a duplicate.
    std::erase(etats, sauter);
    if (!montrer) etats.push_back(sauter);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, netWmState, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(etats.size()),
                        etats.data());
  }
  // xcb buffers requests; without this the change could wait unsent.
  xcb_flush(c);
}

bool HorsBarreDesTaches(QWidget* fenetre) {
  xcb_connection_t* c = Connexion();
  // winId() would create the native window, which a mere query must not do.
  if (!c || !fenetre || !fenetre->testAttribute(Qt::WA_WState_Created)) return false;
  const auto w = static_cast<xcb_window_t>(fenetre->winId());
  const xcb_atom_t sauter = Atome(c, "_NET_WM_STATE_SKIP_TASKBAR");
  const auto etats = EtatsDe(c, w, Atome(c, "_NET_WM_STATE"));
  return sauter != XCB_ATOM_NONE && std::find(etats.begin(), etats.end(), sauter) != etats.end();
}

#else

void MontrerDansBarreDesTaches(QWidget*, bool, bool) {}
bool HorsBarreDesTaches(QWidget*) { return false; }

#endif
