#include "positioning/gnss/SerialArrivals.h"

#include "positioning/gnss/TavrinSerialGPS.h"

#include <QMetaObject>
#include <QScopeGuard>

SerialArrivals::SerialArrivals(size_t limit) : queue_(std::make_shared<SerialArrivalQueue>(limit)) {
    // One wake-up for whatever the readers queue until it is taken.
    queue_->setWake([this] {
        QMetaObject::invokeMethod(this, &SerialArrivals::HandleWaiting, Qt::QueuedConnection);
    });
}

SerialArrivals::~SerialArrivals() {
    queue_->setWake(nullptr);
}

int SerialArrivals::Attach(TTavrinSerialGPS* port) {
    const int source = queue_->addSource();
    if (ports_.size() <= size_t(source))
        ports_.resize(size_t(source) + 1);
    ports_[size_t(source)] = port;
    return source;
}

void SerialArrivals::HandleWaiting() {
    if (handling_)
        return;
    handling_ = true;
    const auto reset = qScopeGuard([this] { handling_ = false; });
    for (;;) {
        std::deque<SerialArrival> batch = queue_->take();
        for (size_t source = 0; source < ports_.size(); ++source)
            if (ports_[source])
                ports_[source]->TellDroppedLines(queue_->takeDroppedLines(int(source)));
        if (batch.empty())
            return;
        for (const SerialArrival& arrival : batch) {
            if (size_t(arrival.source) < ports_.size())
                if (TTavrinSerialGPS* port = ports_[size_t(arrival.source)])
                    port->AcceptArrival(arrival);
        }
    }
}

void SerialArrivals::CatchUpAndHandle() {
    for (const QPointer<TTavrinSerialGPS>& port : ports_)
        if (port)
            port->CatchUpReader();
    HandleWaiting();
}
