// A desktop panel of another program that is there before the program under test starts:
// edge_panel LEFT RIGHT TOP BOTTOM reserves strips of those widths along the X screen's edges
// (on $DISPLAY) until it is ended.
#include "tests/support/EdgePanelWindows.h"

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: edge_panel LEFT RIGHT TOP BOTTOM\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "edge_panel: no X server\n");
        return 1;
    }
    const EdgePanelWindows panels(connection, std::atoi(argv[1]), std::atoi(argv[2]),
                                  std::atoi(argv[3]), std::atoi(argv[4]));
    // Until ended, or until the X server goes.
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection))
        std::free(event);
    return 0;
}
