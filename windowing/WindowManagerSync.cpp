#include "windowing/WindowManagerSync.h"

#include "windowing/PlacingRecords.h"
#include "windowing/WindowEvents.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct WorkAreaListener {
    QPointer<QObject> context;
    std::function<void()> changed;
};
std::vector<WorkAreaListener> workAreaListeners;

xcb_connection_t* X11Connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The root window's atoms read at each ask (the work area at each place found) or watched for
// changes, interned once for the connection.
struct RootAtoms {
    xcb_atom_t supported = XCB_ATOM_NONE, moveResize = XCB_ATOM_NONE, workArea = XCB_ATOM_NONE,
               currentDesktop = XCB_ATOM_NONE;
};

const RootAtoms& RootAtomsOf(xcb_connection_t* connection) {
    static xcb_connection_t* internedFor = nullptr;
    static RootAtoms atoms;
    if (internedFor != connection) {
        atoms =
            RootAtoms{Atom(connection, "_NET_SUPPORTED"), Atom(connection, "_NET_WM_MOVERESIZE"),
                      Atom(connection, "_NET_WORKAREA"), Atom(connection, "_NET_CURRENT_DESKTOP")};
        internedFor = connection;
    }
    return atoms;
}

// The window manager says it does what `atom` asks (_NET_SUPPORTED on the root window).
bool Supported(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom) {
    const xcb_atom_t supported = RootAtomsOf(connection).supported;
    if (supported == XCB_ATOM_NONE)
        return false;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    bool found = false;
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        for (int i = 0; i < count && !found; ++i)
            found = atoms[i] == atom;
    }
    std::free(reply);
    return found;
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
// False when the window stands elsewhere on the server than Qt has it.
bool TakeTheFrame(xcb_connection_t* connection, QWindow* window) {
    QWidget* widget = PlacingRecords::widgetOf(window);
    if (!widget || !widget->isVisible())
        return true;
    if (StandsOnTheServer(connection, window) !=
        window->geometry().topLeft() * window->devicePixelRatio())
        return false;
    const QRect inner = widget->geometry();
    const QRect outer = widget->frameGeometry();
    const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (window->frameMargins() == known)
        return true;
    QMoveEvent standing(window->position(), window->position());
    QCoreApplication::sendEvent(window, &standing);
    return true;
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
        const uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
            for (QWidget* window : PlacingRecords::windows([](const PlacingRecord& record) {
                     return record.whereItStandsAsked.has_value();
                 })) {
                // A notice sent once the request was handled (sequence numbers wrap at 16 bits):
                // the answer, or a move the window manager made since.
                if (window->internalWinId() == configure->window &&
                    uint16_t(event->sequence -
                             uint16_t(*PlacingRecords::recordOf(window).whereItStandsAsked)) <
                        0x8000) {
                    PlacingRecords::askedWhereItStands(window, std::nullopt);
                    takeTheFrameLater(configure->window, false);
                }
            }
            return false;
        }
        if (kind != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
        const RootAtoms& root = RootAtomsOf(connection_);
        if (property->atom != XCB_ATOM_NONE &&
            (property->atom == root.workArea || property->atom == root.currentDesktop)) {
            // After the toolkit has handled it too: its screens' areas follow the same event.
            QTimer::singleShot(0, this, [] {
                std::erase_if(workAreaListeners,
                              [](const WorkAreaListener& listener) { return !listener.context; });
                const std::vector<WorkAreaListener> listeners = workAreaListeners;
                for (const WorkAreaListener& listener : listeners)
                    if (listener.context)
                        listener.changed();
            });
            return false;
        }
        if (property->atom != frameExtents_)
            return false;
        takeTheFrameLater(property->window, true);
        return false;
    }

    // The window manager has mapped the window anew (the placing records tell).
    void mapped(QWindow* window) {
        takeTheFrame(window, true);
        const Qt::WindowFlags flags = window->flags();
        if (flags.testFlag(Qt::WindowStaysOnTopHint) &&
            !flags.testFlag(Qt::X11BypassWindowManagerHint) && !keptOnTop(window)) {
            askToStayOnTop(window);
            // The window manager put it in its layer as a window it did not bring forward.
            window->raise();
        }
    }

private:
    // Qt takes the frame and the place from the window system only once it has handled the
    // event itself.
    void takeTheFrameLater(xcb_window_t id, bool mayAsk) {
        QTimer::singleShot(0, this, [this, id, mayAsk] {
            for (QWindow* window : QGuiApplication::topLevelWindows())
                if (window->handle() && xcb_window_t(window->winId()) == id)
                    takeTheFrame(window, mayAsk);
        });
    }

    // Qt reads a window's place on the screen when it handles a notice of its configuration,
    // from the server as it is then. A notice the window manager caused while it framed the
    // window (its border taken away), handled after the window went into the new frame and
    // before the frame was put in its place, leaves Qt with the frame's passing place (the
    // screen's corner) and a frame of one pixel; the window manager, which placed the window
    // where it was asked, tells nothing more. Qt then starts drags from the wrong place and the
    // window's frame is wrong. The window manager is asked where the window stands, as a client
    // asks by a configure request that changes nothing; its answer comes after any move of its
    // own already on its way, so it never brings back a place the window has left.
    void takeTheFrame(QWindow* window, bool mayAsk) {
        if (TakeTheFrame(connection_, window) || !mayAsk)
            return;
        QWidget* widget = PlacingRecords::widgetOf(window);
        if (!widget)
            return;
        const xcb_window_t id = xcb_window_t(window->winId());
        const uint32_t noBorder[] = {0};
        PlacingRecords::askedWhereItStands(
            widget, xcb_configure_window(connection_, id, XCB_CONFIG_WINDOW_BORDER_WIDTH, noBorder)
                        .sequence);
        xcb_flush(connection_);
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

// The first `count` cardinals of the root window's property `atom`; fewer when it holds fewer.
std::vector<uint32_t> RootCardinals(xcb_connection_t* connection, xcb_atom_t atom, uint32_t count) {
    if (atom == XCB_ATOM_NONE)
        return {};
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, screen->root, atom, XCB_ATOM_CARDINAL, 0, count);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    std::vector<uint32_t> values;
    if (reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32) {
        const auto* first = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.assign(first, first + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

bool installed = false;

} // namespace

void WindowManagerSync::install() {
    xcb_connection_t* connection = X11Connection();
    if (installed || !connection)
        return;
    installed = true;
    auto* sync = new Sync(connection);
    sync->setParent(qApp);
    qApp->installNativeEventFilter(sync);
    WindowEvents::whenMappedAnew([sync](QWindow* window) { sync->mapped(window); });
}

bool WindowManagerSync::startOperatorsDrag(QWindow* window, QPoint pressedAt, Qt::Edges edges) {
    xcb_connection_t* connection = X11Connection();
    if (!connection || !window || !window->handle())
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t moveResize = RootAtomsOf(connection).moveResize;
    if (moveResize == XCB_ATOM_NONE || !Supported(connection, screen->root, moveResize))
        return false;
    // The window manager's directions: 0 top left, then clockwise to 7 left; 8 a move.
    uint32_t direction = 8;
    const bool left = edges.testFlag(Qt::LeftEdge), right = edges.testFlag(Qt::RightEdge);
    if (edges.testFlag(Qt::TopEdge))
        direction = left ? 0 : right ? 2 : 1;
    else if (edges.testFlag(Qt::BottomEdge))
        direction = left ? 6 : right ? 4 : 5;
    else if (right)
        direction = 3;
    else if (left)
        direction = 7;
    const QPoint at = pressedAt * window->devicePixelRatio();
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = moveResize;
    event.data.data32[0] = uint32_t(at.x());
    event.data.data32[1] = uint32_t(at.y());
    event.data.data32[2] = direction;
    event.data.data32[3] = XCB_BUTTON_INDEX_1;
    event.data.data32[4] = 1; // asked by the application
    // The press grabbed the pointer for the program; the window manager takes it over.
    xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    return true;
}

std::optional<QRect> WindowManagerSync::workArea() {
    xcb_connection_t* connection = X11Connection();
    if (!connection)
        return std::nullopt;
    const RootAtoms& atoms = RootAtomsOf(connection);
    // Four cardinals a desktop, from the first desktop on.
    const std::vector<uint32_t> shown = RootCardinals(connection, atoms.currentDesktop, 1);
    const uint32_t desktop = shown.empty() ? 0 : shown.front();
    std::vector<uint32_t> areas = RootCardinals(connection, atoms.workArea, 4 * (desktop + 1));
    if (areas.size() < 4 * (desktop + 1))
        areas = RootCardinals(connection, atoms.workArea, 4);
    if (areas.size() < 4)
        return std::nullopt;
    const auto* area = &areas[areas.size() - 4];
    return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
}

void WindowManagerSync::whenWorkAreaChanges(QObject* context, std::function<void()> changed) {
    workAreaListeners.push_back(WorkAreaListener{context, std::move(changed)});
}
