#pragma once

#include <QRect>

#include <optional>

class TTavrinSerialGPS;

// What the NTRIP window reaches outside itself: the GNSS receiver's port, which the corrections
// go to and the vessel position comes from, and the main window it opens over. The main
// window answers.
class NtripWindowLinks {
public:
    virtual ~NtripWindowLinks() = default;
    // Null while there is none.
    virtual TTavrinSerialGPS* GnssPort() = 0;
    // The main window's frame on the screens; none while there is no main window.
    virtual std::optional<QRect> MainWindowFrame() = 0;
};
