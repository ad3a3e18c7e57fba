#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// Desktop panels along the X screen's edges, as another program puts them up: dock windows
// whose strips the window manager keeps free of other windows, taking them off its work area.
// `left`, `right`, `top` and `bottom` are the strips' widths in pixels (0 for none); each strip
// runs the whole edge of the X screen. They go when this does.
class EdgePanelWindows {
public:
    EdgePanelWindows(xcb_connection_t* connection, int left, int right, int top, int bottom)
        : connection_(connection) {
        if (!connection_)
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const int width = screen->width_in_pixels, height = screen->height_in_pixels;
        const uint32_t last = uint32_t(height - 1), lastColumn = uint32_t(width - 1);
        // Left, right, top, bottom, then where along each edge.
        if (left > 0)
            put(0, 0, left, height, {uint32_t(left), 0, 0, 0, 0, last, 0, 0, 0, 0, 0, 0});
        if (right > 0)
            put(width - right, 0, right, height,
                {0, uint32_t(right), 0, 0, 0, 0, 0, last, 0, 0, 0, 0});
        if (top > 0)
            put(0, 0, width, top, {0, 0, uint32_t(top), 0, 0, 0, 0, 0, 0, lastColumn, 0, 0});
        if (bottom > 0)
            put(0, height - bottom, width, bottom,
                {0, 0, 0, uint32_t(bottom), 0, 0, 0, 0, 0, 0, 0, lastColumn});
        xcb_flush(connection_);
    }
    ~EdgePanelWindows() {
        if (!connection_)
            return;
        for (const xcb_window_t window : windows_)
            xcb_destroy_window(connection_, window);
        xcb_flush(connection_);
    }
    EdgePanelWindows(const EdgePanelWindows&) = delete;
    EdgePanelWindows& operator=(const EdgePanelWindows&) = delete;

private:
    xcb_connection_t* connection_;
    std::vector<xcb_window_t> windows_;

    void put(int x, int y, int width, int height, const std::array<uint32_t, 12>& strut) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(x),
                          int16_t(y), uint16_t(width), uint16_t(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &dock);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window,
                            atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, strut.data());
        xcb_map_window(connection_, window);
        windows_.push_back(window);
    }

    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }
};
