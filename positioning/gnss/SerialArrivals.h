#pragma once

#include "platform/SerialArrivalQueue.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class TTavrinSerialGPS;

// The user-interface thread's end of the serial readers: the bytes every port's reader queued,
// handed to their ports in the order they arrived, across devices, whenever the thread is free.
// Ports that share one (the receiver's and the sounder's) are handled as one stream: a sounding
// meets the fix that arrived before it, however long the windows kept the thread.
class SerialArrivals : public QObject {
    Q_OBJECT
public:
    explicit SerialArrivals(size_t limit = SerialArrivalQueue::DefaultLimit);
    ~SerialArrivals() override;

    const std::shared_ptr<SerialArrivalQueue>& Queue() const { return queue_; }
    // A port that hands its reader's bytes here; returns its source number.
    int Attach(TTavrinSerialGPS* port);

    // Hands everything queued to its port, oldest first. Not re-entered: a handler that runs
    // an event loop leaves what comes meanwhile to the handing under way, in order.
    void HandleWaiting();
    // Has each open port's reader take what its device holds now, then hands everything on:
    // for Stop and the program's close, which handle every line that came before them.
    void CatchUpAndHandle();

private:
    std::shared_ptr<SerialArrivalQueue> queue_;
    std::vector<QPointer<TTavrinSerialGPS>> ports_; // by source number
    bool handling_ = false;
};
