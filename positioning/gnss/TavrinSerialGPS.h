#pragma once

#include "platform/Clock.h"
#include "platform/RepeatedErrorGuard.h"
#include "platform/SerialArrivalQueue.h"
#include "platform/SerialChannel.h"
#include "platform/SerialPort.h"
#include "positioning/gnss/NmeaFix.h"
#include "positioning/gnss/NmeaParser.h"

#include <QObject>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QTimer;
class SerialArrivals;
class SerialReader;

// A serial device that sends text lines: the GNSS receiver (ZGPS1) and the echo sounder
// (ZSENSOR) each get one. The owner writes the line settings into the fields and calls Open;
// a reader of the port's own (SerialReader, a thread) then reads the bytes as they come and
// queues them, stamped on arrival, in the SerialArrivals the port shares with the other ports.
// The user-interface thread takes them from there in the order they arrived, cuts them into
// trimmed lines and hands each one, in order, to the raw log, to OnNewCommand and to the
// sentence parser, which keeps the last position, speed, course, fix quality and satellite
// count (the NmeaFix fields). LineArrival() tells the handlers when the line being handed on
// arrived. A watchdog raises OnIdle once per silent spell.
//
// A busy window delays the lines, never loses them: they wait in memory, up to a bound far
// beyond a busy spell; what is dropped past it is counted and told once per spell. When the
// device goes away the port closes (LastError says why, DeviceLost() is set) and raises
// OnDisconnect; the owner may Open it again.
//
// When the program was held (stopped, suspended, starved), the lines that waited meanwhile are
// handed on like the others, but LineHeldMs() says how long it was held: the reader found it had
// not run for a while, or the receiver's lines of one read span more than a second of their own
// times. Where such a line was measured is not known from when it arrived.
//
// Everything but the reader runs on the thread that owns the object (the user-interface thread).
// The only thing another thread may touch is the channel in Handle(), which refuses writes once
// the port has closed.
//
// Events are plain callables, raised only when assigned. The owner binds its handlers with
//     ZGPS1->OnNewCommand = std::bind_front(&TFNav::ZGPS1NewCommand, this);
// A handler may throw: the error is reported once per spell and ends that line only.
class TTavrinSerialGPS : public QObject, public NmeaFix {
    Q_OBJECT
public:
    using TSerialPortEvent = std::function<void(QObject* Sender, int Port)>;
    using TNotifyEvent = std::function<void(QObject* Sender)>;
    using TNmeaLineEvent = std::function<void(QObject* Sender, const std::string& Line)>;
    using TPosition3DChangeEvent =
        std::function<void(QObject* Sender, long double Lat, long double Lon, long double Alt)>;
    using TSpeedChangeEvent = std::function<void(QObject* Sender, long double Speed)>;

    // Longest line handed on; anything longer is not a device line and is dropped whole.
    static constexpr size_t MaxLineLength = 4096;

    // `arrivals`: the handling of the arrivals this port shares with the other ports, for the
    // port's life (one of its own when none is given).
    explicit TTavrinSerialGPS(QObject* Owner = nullptr,
                              std::shared_ptr<SerialArrivals> arrivals = nullptr);
    // Silences every event first: closing here raises nothing.
    ~TTavrinSerialGPS() override;

    // The open port, shared with the corrections forwarder; null while closed. Each Open makes
    // a new one, so a holder of an earlier one only ever gets refusals.
    const std::shared_ptr<SerialChannel>& Handle() const { return handle_; }
    bool Connected = false;

    // Line settings, read by Open only.
    int PortNumber = 1;    // "COMn"; the device comes from [SERIAL_PORTS] or the default map
    int BaudRate = 9600;   // written into the line settings unchanged
    int DataBitsIndex = 4; // data bits minus 4
    int StopBitsIndex = 1; // 1 one, 2 one and a half, 3 two; anything else one
    int ParityIndex = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space; others keep the port's
    // ms; below 1 means 50. The reader reads at most this often (and at least every 10 ms), so
    // a device that trickles its bytes costs one read per interval, not one per byte.
    int PollInterval = 50;
    bool NmeaLog = false; // read for every line; the log file is opened by Open only
    bool LogTimestamps = false;
    bool DTR = false;
    bool RTS = false;
    std::string LogFileName;
    // NUL bytes stay inside the lines handed on, for a reader that must refuse such a line: a
    // NUL stands for a byte lost on the line, and dropping it could make "75.5" read "7.5"; only
    // blanks and line ends are trimmed from the ends of a line, so that a NUL or another control
    // byte at its end reaches the reader too. Off, each NUL is dropped alone and every byte up
    // to 32 is trimmed from both ends.
    bool KeepNulBytes = false;

    // The handling of the arrivals this port shares with the other ports, given when the port
    // was made.
    const std::shared_ptr<SerialArrivals> Arrivals;

    // Received text not yet cut into lines.
    std::string RxBuffer;
    QTimer* WatchdogTimer = nullptr;
    // ms; below 1 means 10000, and never less than twice the poll interval.
    int WatchdogInterval = 10000;
    bool DataSeen = false;
    bool NoData = false;

    // Why the last Open failed, the port went away or a write failed; empty after a good Open.
    std::string LastError;

    TSerialPortEvent OnConnect;
    TSerialPortEvent OnDisconnect;
    TNotifyEvent OnIdle;
    TNotifyEvent OnTimeout; // never raised here; the owner may raise it
    TNmeaLineEvent OnNewCommand;
    TNmeaLineEvent OnSend;
    TPosition3DChangeEvent OnPosition3DChange;
    TSpeedChangeEvent OnSpeedChange;
    // After every GGA the parser applied, whether or not the position changed: a survey logs
    // each sounding with the fix it was measured at, so it needs to know when each one came.
    TNotifyEvent OnGgaApplied;

    // Opens and configures the port, starts its reader and the watchdog, raises OnConnect. Does
    // nothing when already connected. On failure the component stays closed and LastError says
    // why.
    void Open();
    // Stops the reader and the watchdog, closes the port and the raw log, clears the fix, raises
    // OnDisconnect when the port was open. What the reader queued and was not yet handed on is
    // not this port's any more: to keep it, CatchUpAndHandle first.
    void Close();
    // The port closed because its device went away (hang-up, read error, device node gone),
    // not because it was asked to; cleared by the next good Open.
    bool DeviceLost() const { return deviceLost_; }
    // Writes the text unchanged (no line end added). OnSend is raised only when every byte
    // went out within a second; returns whether it did.
    bool WriteLine(const std::string& Text);

    // Has the reader take what the device holds now and hands on every line that has arrived
    // (of every port sharing the arrivals, in the order they came).
    void PollPort();
    // Watchdog tick: raises OnIdle after a whole interval without data. Lines that arrived
    // while the thread was busy count: they are handed on first.
    void WatchdogTick();
    // What the port does with bytes it read: NUL bytes are dropped alone (unless KeepNulBytes),
    // the rest is appended to RxBuffer and cut into lines, which count as arriving now.
    void AcceptBytes(const char* data, size_t size);
    // Bytes the reader queued (or the device's loss), handed on by Arrivals. Ignored when they
    // belong to an earlier opening of the port. Bytes that follow a drop start at the next line.
    void AcceptArrival(const SerialArrival& arrival);
    // Lines the arrivals dropped for want of room: told once per spell.
    void TellDroppedLines(uint64_t lines);
    // Has the reader queue what the device holds now (for CatchUpAndHandle).
    void CatchUpReader();
    // When the line being handed on arrived: the read that completed it.
    const ClockStamp& LineArrival() const { return arrival_; }
    // How long the program had been held when the line being handed on was read: its reader
    // had not run for that long, or the receiver's lines of its read span that much of their
    // own times (more than a second). 0: read on time.
    uint64_t LineHeldMs() const { return heldMs_; }
    // Cuts RxBuffer into lines and hands each on. An unfinished line longer than
    // MaxLineLength is dropped together with the rest of it up to its line feed, so the next
    // line handed on starts where the device started it.
    void ProcessLines();
    // Appends one line to the raw log, when it is open and NmeaLog is set.
    void LogLine(const std::string& Line);

    // The line settings Open hands to the port, from the fields above.
    SerialLineSettings LineSettings() const;

    static std::string PortName(int n);
    // "COM7" or "7" (any case, not trimmed) -> 7; not a number -> 1; clamped to 1..20.
    static int PortNumberFromName(const std::string& Name);
    // The rate when it is one the settings offer, else 9600.
    static int ValidBaudRate(int Rate);

    int GetFixQuality() const { return FixQuality; }
    int GetSatellites() const { return Satellites; }
    long double GetCourse() const { return Course; }
    long double GetLatitude() const { return Latitude; }
    long double GetLongitude() const { return Longitude; }
    long double GetAltitude() const { return Altitude; }

    // The verdict of the line being handed on (JudgeReceiverLine), set before OnNewCommand:
    // the owner's handler reads the line the parser applies, or refuses it as the parser does.
    const ReceiverLineVerdict& LineVerdict() const { return verdict_; }

    NmeaParser& Parser() { return parser_; }
    // Sentences dropped for a wrong checksum / for damaged fields.
    uint64_t ChecksumErrors() const { return parser_.checksumErrors(); }
    uint64_t RefusedSentences() const { return parser_.refusedSentences(); }
    // Lines longer than MaxLineLength, dropped.
    uint64_t OverlongLines() const { return overlongLines_; }
    // Bytes taken from the device since the port was opened.
    uint64_t BytesReceived() const { return bytesReceived_; }
    // Lines dropped unhandled while the program was too busy for too long.
    uint64_t DroppedLines() const { return droppedLines_; }

private:
    void TakeBytes(const char* data, size_t size);
    void HandleLine(const std::string& line);
    // The receiver's own time of a line of the read being handed on: a read whose times span
    // more than a second holds a backlog.
    void NoteEpochTime(const ReceiverLineVerdict& verdict);
    void CloseLog();
    int EffectivePollInterval() const;
    int EffectiveWatchdogInterval() const;

    NmeaParser parser_;
    ReceiverLineVerdict verdict_;
    std::FILE* logFile_ = nullptr;
    std::shared_ptr<SerialChannel> handle_;
    std::unique_ptr<SerialReader> reader_;
    // The port's number in its arrivals.
    int source_ = -1;
    ClockStamp arrival_;
    uint64_t heldMs_ = 0;
    // The receiver's times in the read being handed on: the first, and the earliest and latest
    // seconds from it.
    std::optional<double> readFirstTime_;
    double readEarliest_ = 0;
    double readLatest_ = 0;
    bool deviceLost_ = false;
    uint64_t droppedLines_ = 0;
    uint64_t bytesReceived_ = 0;
    // Bumped by Open and Close: a handler that closes or reopens the port ends the lines of
    // the old session.
    uint64_t session_ = 0;
    bool processing_ = false;
    bool skippingOverlong_ = false;
    // After a drop: the text up to the next line feed is the rest of a line partly dropped.
    bool skippingPartLine_ = false;
    uint64_t overlongLines_ = 0;
    RepeatedErrorGuard lineGuard_;
    RepeatedErrorGuard pollGuard_;
    RepeatedErrorGuard logGuard_;
    RepeatedErrorGuard dropGuard_;
};
