#include "positioning/gnss/TavrinSerialGPS.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/NumberText.h"
#include "platform/SerialPort.h"
#include "platform/SerialReader.h"
#include "platform/SystemErrorText.h"
#include "positioning/gnss/SerialArrivals.h"

#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr int DefaultPollInterval = 50;
constexpr int DefaultWatchdogInterval = 10000;
// The reader's reads are at most this far apart whatever the poll interval: a line's arrival
// is the moment of the read that completed it, and the sounder's lines come 50 ms apart.
constexpr int LongestReadSpacing = 10;
// An unfinished line longer than this cannot become a device line.
constexpr size_t RxBufferLimit = 4096;
// A read whose receiver times span more than this held a backlog: the reader reads every few
// milliseconds, so on time a read holds one epoch.
constexpr double BacklogSpanSeconds = 1.0;
constexpr double HalfADaySeconds = 12 * 3600;

QString GuardName(int port, const char* what) {
    return QString::fromStdString(TTavrinSerialGPS::PortName(port)) + QLatin1Char(' ') +
           QLatin1String(what);
}

} // namespace

SerialLineSettings TTavrinSerialGPS::LineSettings() const {
    const TTavrinSerialGPS& port = *this;
    SerialLineSettings settings;
    settings.baudRate = port.BaudRate;
    settings.dataBits = port.DataBitsIndex + 4;
    switch (port.StopBitsIndex) {
    case 2:
        settings.stopBits = SerialLineSettings::StopBits::OneAndHalf;
        break;
    case 3:
        settings.stopBits = SerialLineSettings::StopBits::Two;
        break;
    default:
        settings.stopBits = SerialLineSettings::StopBits::One;
        break;
    }
    using Parity = SerialLineSettings::Parity;
    static constexpr Parity Parities[] = {Parity::None, Parity::Odd, Parity::Even, Parity::Mark,
                                          Parity::Space};
    settings.parity = (port.ParityIndex >= 0 && port.ParityIndex <= 4) ? Parities[port.ParityIndex]
                                                                       : Parity::Unchanged;
    settings.parityChecking = port.ParityIndex != 0;
    settings.dtr = port.DTR;
    settings.rts = port.RTS;
    return settings;
}

namespace {

// "yyyy-MM-dd HH:nn:ss.zzz"
std::string LogStamp(const LocalDateTime& t) {
    char milliseconds[8];
    std::snprintf(milliseconds, sizeof milliseconds, ".%03d", t.millisecond);
    return DateText(t) + " " + ClockTimeText(t) + milliseconds;
}

} // namespace

TTavrinSerialGPS::TTavrinSerialGPS(QObject* Owner, std::shared_ptr<SerialArrivals> arrivals)
    : QObject(Owner), Arrivals(arrivals ? std::move(arrivals) : std::make_shared<SerialArrivals>()),
      parser_(*this), lineGuard_(GuardName(1, "line handler")), pollGuard_(GuardName(1, "poll")),
      logGuard_(GuardName(1, "raw log")), dropGuard_(GuardName(1, "lines")) {
    source_ = Arrivals->Attach(this);
    WatchdogTimer = new QTimer(this);
    WatchdogTimer->setInterval(DefaultWatchdogInterval);
    connect(WatchdogTimer, &QTimer::timeout, this, &TTavrinSerialGPS::WatchdogTick);

    parser_.onPositionChanged = [this](long double lat, long double lon, long double alt) {
        if (OnPosition3DChange)
            OnPosition3DChange(this, lat, lon, alt);
    };
    parser_.onSpeedChanged = [this](long double speed) {
        if (OnSpeedChange)
            OnSpeedChange(this, speed);
    };
}

TTavrinSerialGPS::~TTavrinSerialGPS() {
    WatchdogTimer->stop();
    WatchdogTimer->disconnect(this);
    OnConnect = nullptr;
    OnDisconnect = nullptr;
    OnIdle = nullptr;
    OnTimeout = nullptr;
    OnNewCommand = nullptr;
    OnSend = nullptr;
    OnPosition3DChange = nullptr;
    OnSpeedChange = nullptr;
    OnGgaApplied = nullptr;
    Close();
}

int TTavrinSerialGPS::EffectivePollInterval() const {
    return PollInterval < 1 ? DefaultPollInterval : PollInterval;
}

int TTavrinSerialGPS::EffectiveWatchdogInterval() const {
    const int interval = WatchdogInterval < 1 ? DefaultWatchdogInterval : WatchdogInterval;
    // A watchdog that ticks between two polls would call a busy port silent.
    const int64_t twicePoll = 2 * static_cast<int64_t>(EffectivePollInterval());
    return static_cast<int>(std::min<int64_t>(std::max<int64_t>(interval, twicePoll), INT_MAX));
}

void TTavrinSerialGPS::Open() {
    if (Connected)
        return;
    const std::string name = PortName(PortNumber);
    const std::string device = SerialPort::devicePath(PortNumber);
    auto opened = SerialPort::open(device, LineSettings());
    if (!opened.channel) {
        handle_.reset();
        LastError = name + ": " + opened.error;
        return;
    }
    ++session_;
    auto reader =
        std::make_unique<SerialReader>(opened.channel, Arrivals->Queue(), source_, session_,
                                       std::clamp(EffectivePollInterval(), 1, LongestReadSpacing));
    if (!reader->started()) {
        opened.channel->close();
        handle_.reset();
        LastError = name + ": cannot start reading the port (" + SystemErrorText(errno) + ")";
        return;
    }
    handle_ = std::move(opened.channel);
    reader_ = std::move(reader);
    LastError.clear();
    deviceLost_ = false;
    bytesReceived_ = 0;
    Connected = true;
    RxBuffer.clear();
    skippingOverlong_ = false;
    skippingPartLine_ = false;
    DataSeen = false;
    lineGuard_ = RepeatedErrorGuard(GuardName(PortNumber, "line handler"));
    pollGuard_ = RepeatedErrorGuard(GuardName(PortNumber, "poll"));
    logGuard_ = RepeatedErrorGuard(GuardName(PortNumber, "raw log"));
    dropGuard_ = RepeatedErrorGuard(GuardName(PortNumber, "lines"));

    if (NmeaLog && !LogFileName.empty()) {
        std::error_code ignored;
        const auto folder = std::filesystem::path(LogFileName).parent_path();
        if (!folder.empty())
            std::filesystem::create_directories(folder, ignored);
        logFile_ = std::fopen(LogFileName.c_str(), "ae");
        if (!logFile_) {
            // The port works without its raw log; the operator must know that it is missing.
            const std::string why = SystemErrorText(errno);
            logGuard_.run(
                [&] { throw std::runtime_error("cannot open " + LogFileName + ": " + why); });
        }
    }

    WatchdogTimer->setInterval(EffectiveWatchdogInterval());
    WatchdogTimer->start();
    NoData = false;

    if (OnConnect)
        OnConnect(this, PortNumber);
}

void TTavrinSerialGPS::Close() {
    WatchdogTimer->stop();
    // The reader goes first: it is the only one reading the descriptor, which the channel's
    // close gives back to the system.
    if (reader_) {
        reader_->stop();
        reader_.reset();
    }
    if (!Connected)
        return;
    if (handle_) {
        handle_->close();
        handle_.reset();
    }
    CloseLog();
    Connected = false;
    ++session_;
    clearFix();
    if (OnDisconnect)
        OnDisconnect(this, PortNumber);
}

void TTavrinSerialGPS::CloseLog() {
    if (logFile_) {
        std::fclose(logFile_);
        logFile_ = nullptr;
    }
}

bool TTavrinSerialGPS::WriteLine(const std::string& Text) {
    if (!Connected || !handle_)
        return false;
    const long written = handle_->write(Text.data(), Text.size());
    if (written != static_cast<long>(Text.size())) {
        LastError = PortName(PortNumber) + ": write failed (" +
                    std::to_string(written < 0 ? 0 : written) + " of " +
                    std::to_string(Text.size()) + " bytes sent)";
        return false;
    }
    if (OnSend)
        OnSend(this, Text);
    return true;
}

void TTavrinSerialGPS::PollPort() {
    // The arrivals have every port's reader catch up, this one's among them.
    Arrivals->CatchUpAndHandle();
}

void TTavrinSerialGPS::CatchUpReader() {
    if (reader_)
        reader_->catchUp();
}

void TTavrinSerialGPS::AcceptArrival(const SerialArrival& arrival) {
    if (!Connected || arrival.session != session_)
        return; // bytes of an opening the port has closed since
    if (arrival.gone) {
        // Unplugged, or the far end closed: report it once as a disconnection rather than
        // reading an endless end of file.
        pollGuard_.run([&] {
            LastError = PortName(PortNumber) + ": device went away (" + arrival.error + ")";
            deviceLost_ = true;
            Close();
        });
        return;
    }
    if (arrival.afterDrop) {
        // Lines were dropped before these bytes: the unfinished line is not whole any more,
        // nor is the first line of these bytes when the drop ended inside it.
        RxBuffer.clear();
        skippingOverlong_ = false;
        skippingPartLine_ = arrival.beginsInsideLine;
    }
    arrival_ = arrival.stamp;
    heldMs_ = arrival.heldMs;
    readFirstTime_.reset();
    TakeBytes(arrival.bytes.data(), arrival.bytes.size());
}

void TTavrinSerialGPS::TellDroppedLines(uint64_t lines) {
    if (lines == 0) {
        if (dropGuard_.inSpell())
            dropGuard_.run([] {}); // lines are handled again: the next drop is worth a report
        return;
    }
    droppedLines_ += lines;
    dropGuard_.run([&] {
        throw std::runtime_error(
            std::to_string(lines) +
            " lines dropped unread: the program was kept busy longer than their room in memory "
            "lasts");
    });
}

void TTavrinSerialGPS::AcceptBytes(const char* data, size_t size) {
    arrival_ = Clock::stamp();
    heldMs_ = 0;
    readFirstTime_.reset();
    TakeBytes(data, size);
}

void TTavrinSerialGPS::TakeBytes(const char* data, size_t size) {
    if (size == 0)
        return;
    bytesReceived_ += size;
    // A NUL is line noise (or a parity error marker), not the end of the read.
    if (KeepNulBytes) {
        RxBuffer.append(data, size);
    } else {
        const char* end = data + size;
        const char* p = data;
        while (p < end) {
            const char* zero = static_cast<const char*>(std::memchr(p, '\0', end - p));
            const char* stop = zero ? zero : end;
            RxBuffer.append(p, stop - p);
            p = zero ? zero + 1 : end;
        }
    }
    DataSeen = true;
    NoData = false;
    ProcessLines();
}

void TTavrinSerialGPS::ProcessLines() {
    // A handler that runs a nested event loop may let the next poll tick in: that tick only
    // appends, and this loop, still running, cuts what it appended in order.
    if (processing_)
        return;
    processing_ = true;
    const auto reset = qScopeGuard([this] { processing_ = false; });

    // A port that keeps NUL bytes hands on every other byte too: a NUL or a stray byte at the
    // end of "$SDDBT,16.40,f,8.10" may stand for the digit that made it 8.105, so its reader
    // must see it. Only blanks and line ends are trimmed there.
    const bool keepBytes = KeepNulBytes;
    const auto trimmed = [keepBytes](unsigned char c) {
        return keepBytes ? (c == ' ' || c == '\t' || c == '\r' || c == '\n') : c <= 32;
    };
    const uint64_t session = session_;
    size_t start = 0;
    std::string line;
    while (session == session_) {
        const size_t feed = RxBuffer.find('\n', start);
        if (feed == std::string::npos)
            break;
        const size_t lineStart = start;
        start = feed + 1;
        if (skippingOverlong_) {
            skippingOverlong_ = false;
            ++overlongLines_;
            continue;
        }
        if (skippingPartLine_) {
            skippingPartLine_ = false;
            continue;
        }
        if (feed - lineStart > MaxLineLength) {
            ++overlongLines_;
            continue;
        }
        size_t first = lineStart;
        size_t last = feed;
        while (first < last && trimmed(static_cast<unsigned char>(RxBuffer[first])))
            ++first;
        while (last > first && trimmed(static_cast<unsigned char>(RxBuffer[last - 1])))
            --last;
        if (first == last)
            continue;
        line.assign(RxBuffer, first, last - first);
        HandleLine(line);
    }
    if (session != session_)
        return; // closed or reopened by a handler: the old session's text is not ours
    RxBuffer.erase(0, start);
    if (RxBuffer.size() > RxBufferLimit) {
        // Keeping the tail would hand on a fragment as if it were a whole line once its line
        // feed arrives.
        RxBuffer.clear();
        skippingOverlong_ = true;
    }
}

void TTavrinSerialGPS::HandleLine(const std::string& line) {
    const uint64_t session = session_;
    lineGuard_.run([&] {
        LogLine(line);
        // One verdict for the line, read by the owner's handler and applied by the parser: a
        // line refused by one is refused by both.
        verdict_ = JudgeReceiverLine(line);
        NoteEpochTime(verdict_);
        if (OnNewCommand)
            OnNewCommand(this, line);
        if (session != session_)
            return;
        const NmeaParser::Outcome outcome = parser_.Apply(verdict_);
        if (outcome == NmeaParser::Outcome::Applied && OnGgaApplied && session == session_ &&
            verdict_.Sentence == ReceiverSentence::GGA)
            OnGgaApplied(this);
    });
}

void TTavrinSerialGPS::NoteEpochTime(const ReceiverLineVerdict& verdict) {
    if (!verdict.Accepted() || !verdict.UtcTime)
        return;
    if (!readFirstTime_) {
        readFirstTime_ = verdict.UtcTime;
        readEarliest_ = readLatest_ = 0;
        return;
    }
    // Seconds from the read's first time, across midnight either way.
    double fromFirst = *verdict.UtcTime - *readFirstTime_;
    if (fromFirst > HalfADaySeconds)
        fromFirst -= 2 * HalfADaySeconds;
    else if (fromFirst < -HalfADaySeconds)
        fromFirst += 2 * HalfADaySeconds;
    readEarliest_ = std::min(readEarliest_, fromFirst);
    readLatest_ = std::max(readLatest_, fromFirst);
    const double span = readLatest_ - readEarliest_;
    if (span > BacklogSpanSeconds)
        heldMs_ = std::max(heldMs_, static_cast<uint64_t>(std::llround(span * 1000)));
}

void TTavrinSerialGPS::LogLine(const std::string& Line) {
    if (!NmeaLog || !logFile_)
        return;
    std::string text;
    if (LogTimestamps) {
        // When the line arrived, as the survey log's rows are dated, not when it was handled.
        text = LogStamp(arrival_.time);
        text += ' ';
    }
    text += Line;
    text += '\n';
    const bool written = std::fwrite(text.data(), 1, text.size(), logFile_) == text.size() &&
                         std::fflush(logFile_) == 0;
    if (!written) {
        const std::string why = SystemErrorText(errno);
        std::clearerr(logFile_);
        logGuard_.run(
            [&] { throw std::runtime_error("cannot write " + LogFileName + ": " + why); });
    } else if (logGuard_.inSpell()) {
        logGuard_.run([] {}); // writing again: the next failure is worth a report
    }
}

void TTavrinSerialGPS::WatchdogTick() {
    // Bytes that came while the thread was busy are no silence.
    Arrivals->HandleWaiting();
    if (!Connected)
        return;
    if (DataSeen) {
        DataSeen = false;
        NoData = false;
        return;
    }
    if (NoData)
        return;
    NoData = true;
    pollGuard_.run([this] {
        if (OnIdle)
            OnIdle(this);
    });
}

std::string TTavrinSerialGPS::PortName(int n) {
    return SerialPort::portName(n);
}

int TTavrinSerialGPS::PortNumberFromName(const std::string& Name) {
    std::string text = Name;
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (text.rfind("COM", 0) == 0)
        text.erase(0, 3);
    int number = 1;
    if (!ParseInteger(text, number))
        number = 1;
    return std::clamp(number, 1, 20);
}

int TTavrinSerialGPS::ValidBaudRate(int Rate) {
    static constexpr int Accepted[] = {110,   300,   600,   1200,  2400,   4800,  9600,
                                       14400, 19200, 38400, 57600, 115200, 230400};
    for (const int accepted : Accepted)
        if (Rate == accepted)
            return Rate;
    return 9600;
}
