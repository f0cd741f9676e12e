/*
 * Finds out under X11 whether a running window manager claims full screen support, from the
 * properties it keeps on the root window. The public function uses Qt's own connection and answers
 * true where there is none. Otherwise three atoms are looked up, the manager is checked to be
 * alive, and its list of supported atoms is searched; a failure at one of these steps gives false.
 */
#include "app/Bureau.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// xcb hands over replies made with malloc, which the caller must free; a null reply is left alone.
template <typename T> using Reponse = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atome(xcb_connection_t *x, const char *nom)
{
    // Only an existing atom: where none has made it, no window manager has announced it.
    const Reponse<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 1, uint16_t(strlen(nom)), nom), nullptr),
        &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window a window's _NET_SUPPORTING_WM_CHECK names, or none.
xcb_window_t fenetreDeControle(xcb_connection_t *x, xcb_window_t fenetre, xcb_atom_t controle)
{
    const Reponse<xcb_get_property_reply_t> r(
        xcb_get_property_reply(
            x, xcb_get_property(x, 0, fenetre, controle, XCB_ATOM_WINDOW, 0, 1), nullptr),
        &std::free);
    // A missing property still brings a reply, with type none and no value, so type, format and
    // length are checked before the value is read.
    if (!r || r->type != XCB_ATOM_WINDOW || r->format != 32
        || xcb_get_property_value_length(r.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(r.get()));
}

bool gestionnaireMetEnPleinEcran(xcb_connection_t *x)
{
    const xcb_screen_t *ecran = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_atom_t controle = atome(x, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t pleinEcran = atome(x, "_NET_WM_STATE_FULLSCREEN");
    const xcb_atom_t prisEnCharge = atome(x, "_NET_SUPPORTED");
    if (!ecran || controle == XCB_ATOM_NONE || pleinEcran == XCB_ATOM_NONE
        || prisEnCharge == XCB_ATOM_NONE)
        return false;
    // A window manager that has ended leaves its word on the root window: its own window,
    // which names itself, tells that it still runs.
    const xcb_window_t gestionnaire = fenetreDeControle(x, ecran->root, controle);
    // A window id left by an ended manager gives an error, hence a null reply and XCB_WINDOW_NONE,
    // which differs from gestionnaire.
    if (gestionnaire == XCB_WINDOW_NONE
        || fenetreDeControle(x, gestionnaire, controle) != gestionnaire)
        return false;
    const Reponse<xcb_get_property_reply_t> r(
        xcb_get_property_reply(
            x, xcb_get_property(x, 0, ecran->root, prisEnCharge, XCB_ATOM_ATOM, 0, 4096), nullptr),
        &std::free);
    if (!r || r->type != XCB_ATOM_ATOM || r->format != 32)
        return false;
    const auto *atomes = static_cast<const xcb_atom_t *>(xcb_get_property_value(r.get()));
    // The length is in bytes, while the 4096 asked for above counts 32-bit units: 240 bytes are 60
    // atoms.
    const int n = xcb_get_property_value_length(r.get()) / int(sizeof(xcb_atom_t));
    for (int i = 0; i < n; ++i)
        if (atomes[i] == pleinEcran)
            return true;
    return false;
}

} // namespace

bool bureauMetEnPleinEcran()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return true;
    return gestionnaireMetEnPleinEcran(x11->connection());
}
