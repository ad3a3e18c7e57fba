#include "platform/WindowManagerSync.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* MappedProperty = "mappedByTheWindowManager";

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

QWidget* WidgetOf(const QWindow* window) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window)
            return widget;
    return nullptr;
}

// Where the window's client area stands on the X screen now, in device pixels.
QPoint StandsOnTheServer(xcb_connection_t* connection, const QWindow* window) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_translate_coordinates_cookie_t cookie =
        xcb_translate_coordinates(connection, xcb_window_t(window->winId()), screen->root, 0, 0);
    xcb_translate_coordinates_reply_t* reply =
        xcb_translate_coordinates_reply(connection, cookie, nullptr);
    const QPoint corner = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
    std::free(reply);
    return corner;
}

// The window reads its frame afresh from the window manager once that has changed; the widget
// copies it only while it handles a move of the window, so it is given one where it stands.
// While the window manager still moves the window, the move on its way does that: a frame
// known with the place from before it would put the window's controls where they no longer are.
void TakeTheFrame(xcb_connection_t* connection, QWindow* window) {
    QWidget* widget = WidgetOf(window);
    if (!widget || !widget->isVisible())
        return;
    if (StandsOnTheServer(connection, window) !=
        window->geometry().topLeft() * window->devicePixelRatio())
        return;
    const QRect inner = widget->geometry();
    const QRect outer = widget->frameGeometry();
    const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (window->frameMargins() == known)
        return;
    QMoveEvent standing(window->position(), window->position());
    QCoreApplication::sendEvent(window, &standing);
}

class Sync final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit Sync(xcb_connection_t* connection)
        : connection_(connection), frameExtents_(Atom(connection, "_NET_FRAME_EXTENTS")),
          wmState_(Atom(connection, "_NET_WM_STATE")),
          above_(Atom(connection, "_NET_WM_STATE_ABOVE")),
          staysOnTop_(Atom(connection, "_NET_WM_STATE_STAYS_ON_TOP")) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || frameExtents_ == XCB_ATOM_NONE)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        if (property->atom != frameExtents_)
            return false;
        // Qt marks its frame as changed only once it has handled this event itself.
        const xcb_window_t id = property->window;
        QTimer::singleShot(0, this, [this, id] {
            for (QWindow* window : QGuiApplication::topLevelWindows())
                if (window->handle() && xcb_window_t(window->winId()) == id)
                    TakeTheFrame(connection_, window);
        });
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose || !watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        // Exposed again after being unmapped: mapped anew by the window manager.
        const bool mappedBefore = window->property(MappedProperty).toBool();
        window->setProperty(MappedProperty, window->isExposed());
        if (window->isExposed() && !mappedBefore && window->handle())
            mapped(window);
        return false;
    }

private:
    void mapped(QWindow* window) {
        TakeTheFrame(connection_, window);
        const Qt::WindowFlags flags = window->flags();
        if (flags.testFlag(Qt::WindowStaysOnTopHint) &&
            !flags.testFlag(Qt::X11BypassWindowManagerHint) && !keptOnTop(window)) {
            askToStayOnTop(window);
            // The window manager put it in its layer as a window it did not bring forward.
            window->raise();
        }
    }

    // The state the window manager holds for the window says it stays on top.
    bool keptOnTop(QWindow* window) const {
        if (wmState_ == XCB_ATOM_NONE || above_ == XCB_ATOM_NONE)
            return true;
        const xcb_get_property_cookie_t cookie = xcb_get_property(
            connection_, 0, xcb_window_t(window->winId()), wmState_, XCB_ATOM_ATOM, 0, 32);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        bool kept = false;
        if (reply && reply->format == 32) {
            const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
            for (int i = 0; i < count; ++i)
                kept = kept || states[i] == above_;
        }
        std::free(reply);
        return kept;
    }

    // As a mapped window asks to change its state.
    void askToStayOnTop(QWindow* window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(window->winId());
        event.type = wmState_;
        event.data.data32[0] = 1; // add
        event.data.data32[1] = above_;
        event.data.data32[2] = staysOnTop_;
        event.data.data32[3] = 1; // asked by the application
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        xcb_send_event(connection_, 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    xcb_atom_t frameExtents_, wmState_, above_, staysOnTop_;
};

bool installed = false;

} // namespace

void WindowManagerSync::install() {
    if (installed || !qApp)
        return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    installed = true;
    auto* sync = new Sync(x11->connection());
    sync->setParent(qApp);
    qApp->installNativeEventFilter(sync);
    qApp->installEventFilter(sync);
}
