#include "app/survey_windows/AcquisitionSession.h"

#include "platform/Clock.h"
#include "platform/DataPaths.h"
#include "positioning/gnss/SerialArrivals.h"
#include "positioning/gnss/TavrinSerialGPS.h"
#include "survey/GeodesyLog.h"
#include "survey/MapTimerDrawingPause.h"
#include "survey/UnendedRun.h"

#include <QTimer>

#include <functional>

AcquisitionSession::AcquisitionSession(TTavrinSerialGPS* gnss, TTavrinSerialGPS* sounder,
                                       QTimer* mapTimer, QTimer* echogramTimer,
                                       AcquisitionInputs* inputs, AcquisitionDisplay* display,
                                       SounderScanFunction scan, QObject* parent,
                                       AcquisitionState* sharedState)
    : QObject(parent), gnss_(gnss), sounder_(sounder), mapTimer_(mapTimer),
      echogramTimer_(echogramTimer), retryTimer_(new QTimer(this)), reopenTimer_(new QTimer(this)),
      inputs_(inputs), display_(display),
      core_([this](const std::string& text) { display_->Message(text, true); },
            [this](const std::string& text) { display_->EventLogOnly(text); }, std::move(scan),
            sharedState) {
    // Rows that wait in memory are tried again even when no sounding comes, and after Stop
    // until every one is written.
    retryTimer_->setInterval(1000);
    connect(retryTimer_, &QTimer::timeout, this, [this] {
        core_.RetryWaiting();
        if (!core_.State.AcquisitionRunning && !core_.SomethingWaits())
            retryTimer_->stop();
    });
    reopenTimer_->setInterval(kReopenIntervalMs);
    connect(reopenTimer_, &QTimer::timeout, this, &AcquisitionSession::ReopenLostPorts);
}

AcquisitionSession::~AcquisitionSession() {
    for (TTavrinSerialGPS* port : {gnss_.data(), sounder_.data()}) {
        if (!port)
            continue;
        port->OnConnect = nullptr;
        port->OnDisconnect = nullptr;
        port->OnIdle = nullptr;
        port->OnTimeout = nullptr;
        port->OnSend = nullptr;
        port->OnNewCommand = nullptr;
        port->OnPosition3DChange = nullptr;
        port->OnSpeedChange = nullptr;
        port->OnGgaApplied = nullptr;
    }
    reopenTimer_->stop();
    // The program ends: what still waits for room is not said to wait, only, by the core's
    // end, to be lost.
    core_.EndRun(true);
    // The state may be shared with the windows and outlive the session: no run is left behind.
    AcquisitionState& s = core_.State;
    s.AcquisitionRunning = false;
    s.GnssStarted = false;
    s.GnssStartTick = 0;
    s.AcquisitionStartTick = 0;
    s.LastSensorTick = 0;
    s.EchogramActive = false;
}

void AcquisitionSession::BindPorts() {
    using namespace std::placeholders;
    if (gnss_) {
        gnss_->OnConnect = std::bind_front(&AcquisitionSession::ZGPS1Connect, this);
        gnss_->OnDisconnect = std::bind_front(&AcquisitionSession::ZGPS1Disconnect, this);
        gnss_->OnIdle = std::bind_front(&AcquisitionSession::ZGPS1Idle, this);
        gnss_->OnTimeout = std::bind_front(&AcquisitionSession::ZGPS1Timeout, this);
        gnss_->OnSend = std::bind_front(&AcquisitionSession::ZGPS1Send, this);
        gnss_->OnNewCommand = std::bind_front(&AcquisitionSession::ZGPS1NewCommand, this);
        gnss_->OnPosition3DChange =
            std::bind_front(&AcquisitionSession::ZGPS1Position3DChange, this);
        gnss_->OnSpeedChange = std::bind_front(&AcquisitionSession::ZGPS1SpeedChange, this);
        gnss_->OnGgaApplied = std::bind_front(&AcquisitionSession::ZGPS1GgaApplied, this);
        // A lost byte adds nothing to a checksum, and many receiver lines carry none: the
        // line's verdict sees the NUL that stands for it and refuses the line.
        gnss_->KeepNulBytes = true;
    }
    if (sounder_) {
        sounder_->OnNewCommand = std::bind_front(&AcquisitionSession::ZSENSORNewCommand, this);
        sounder_->OnConnect = std::bind_front(&AcquisitionSession::ZSENSORConnect, this);
        sounder_->OnDisconnect = std::bind_front(&AcquisitionSession::ZSENSORDisconnect, this);
        // The same for the sounder's lines: its reader refuses a line with a NUL.
        sounder_->KeepNulBytes = true;
    }
}

bool AcquisitionSession::RealtimeClick() {
    if (!core_.State.AcquisitionRunning)
        return Start();
    Stop();
    return false;
}

void AcquisitionSession::refuse(const std::string& text, const std::string& control) {
    display_->SetRealtimePressed(false);
    display_->ShowRunning(false);
    display_->RefuseStart(text, control);
}

bool AcquisitionSession::Start() {
    if (BeforeStart)
        BeforeStart();
    // Everything the run depends on is checked before anything opens: a typo must stop Start
    // with a message, not spoil hours of logs.
    SetupValues setup;
    if (const auto refusal = ReadSetupValues(inputs_->SurveySetupTexts(), setup)) {
        refuse(SetupFieldMessage(refusal->field, inputs_->EnglishMessages(), refusal->outOfRange),
               SetupFieldControlName(refusal->field));
        return false;
    }
    std::string geodeticFault;
    std::string geodeticControl;
    if (!inputs_->GeodeticSettingsUsable(&geodeticFault, &geodeticControl)) {
        refuse("Cannot start: Device Settings, Geodetic Parameters: " + geodeticFault + ".",
               geodeticControl);
        return false;
    }
    GeodeticRefusal geodeticRefusal;
    const auto geodetic = GeodeticSnapshot::Take(inputs_->GeodeticSettings(), &geodeticRefusal);
    if (!geodetic) {
        refuse("Cannot start: check the geodetic parameter \"" + geodeticRefusal.caption +
                   "\" in Device Settings.",
               geodeticRefusal.control);
        return false;
    }
    const bool sensorEnabled = inputs_->SensorEnabled();
    if (sensorEnabled) {
        const std::string type = inputs_->SounderTypeName();
        const auto known = SounderTypeFromName(type);
        if (!known) {
            refuse("Cannot start: the sounder type \"" + type + "\" is not one of the eight.",
                   "cSBESMessage");
            return false;
        }
        const std::string format = inputs_->SounderFormat();
        std::string reason;
        const int values = format.empty() ? 0 : inputs_->SounderFormatValues(format, &reason);
        if (format.empty() && *known == SounderType::Other) {
            refuse("Cannot start: the sounder format is empty.", "eSBESFormat");
            return false;
        }
        if (values < 0) {
            refuse("Cannot start: the sounder format is refused: " + reason, "eSBESFormat");
            return false;
        }
        if (values > SounderValueCount(*known)) {
            refuse("Cannot start: the sounder format reads " + std::to_string(values) +
                       " numbers, the type \"" + type + "\" carries " +
                       std::to_string(SounderValueCount(*known)) + ".",
                   "eSBESFormat");
            return false;
        }
        // Fewer numbers than the type carries would make every line of the run invalid:
        // nothing logged and nothing said.
        if (values < SounderValueCount(*known)) {
            refuse("Cannot start: the sounder format reads " + std::to_string(values) +
                       " numbers, the type \"" + type + "\" needs " +
                       std::to_string(SounderValueCount(*known)) + ".",
                   "eSBESFormat");
            return false;
        }
    }

    // A port page that cannot be applied has told the operator why; the run does not start
    // on the settings of an earlier one, and leaves no geodesy entry behind.
    if (!inputs_->CopyPortSettings()) {
        display_->SetRealtimePressed(false);
        display_->ShowRunning(false);
        return false;
    }

    MakeFolders(LogFolder);
    MakeFolders(XyzFolder);
    std::string error;
    const LocalDateTime startedAt = Clock::now();
    const std::string geodesyPath = LogFolder + TodayString() + " Geodesy.txt";
    if (!WriteGeodesyLog(geodesyPath, geodetic->texts(), startedAt, &error)) {
        refuse("Cannot start: the geodesy log cannot be written: " + error, "");
        return false;
    }

    core_.BeginRun(setup, *geodetic, CoordinatesLogPath, XyzFolder + TodayText + " Simple XYZ.csv");
    core_.KeepRunFolders(geodesyPath, startedAt);
    unmatchedLines_ = 0;
    unmatchedReported_ = false;
    sensorInRun_ = sensorEnabled;
    gnssGone_ = false;
    sounderGone_ = false;

    gnss_->Open();
    if (gnss_->Connected) {
        core_.State.GnssStarted = true;
        core_.State.GnssStartTick = Clock::tickCount();
    } else {
        display_->Message("Cannot open GPS on " + TTavrinSerialGPS::PortName(gnss_->PortNumber) +
                              ": " + gnss_->LastError,
                          true);
    }

    if (sensorEnabled) {
        sounder_->Open();
        if (sounder_->Connected)
            display_->MemoOnly("ZSENSOR Open called on port: " +
                               TTavrinSerialGPS::PortName(sounder_->PortNumber));
        else
            display_->Message("ZSENSOR Open failed: " + sounder_->LastError, true);
        if (echogramTimer_)
            echogramTimer_->start();
        core_.State.AcquisitionStartTick = Clock::tickCount();
        core_.State.SensorSilenceReported = false;
    }
    display_->AcquisitionStarted(sensorEnabled);
    display_->ShowRunning(true);
    display_->EventLogOnly(std::string(kRunStartedEntry));
    core_.State.AcquisitionRunning = true;
    retryTimer_->start();
    reopenTimer_->start();
    return true;
}

void AcquisitionSession::Stop(bool programEnds) {
    reopenTimer_->stop();
    // Every line that arrived before Stop is handled first, the sounder's as the receiver's:
    // whatever the readers took, and what the devices hold that they have not yet read.
    if (gnss_)
        gnss_->Arrivals->CatchUpAndHandle();
    if (sounder_ && (!gnss_ || sounder_->Arrivals != gnss_->Arrivals))
        sounder_->Arrivals->CatchUpAndHandle();
    if (gnss_)
        gnss_->Close();
    if (sounder_)
        sounder_->Close();
    if (mapTimer_)
        mapTimer_->stop();
    if (echogramTimer_)
        echogramTimer_->stop();
    ClearMapTimerPausedByDrawing();
    AcquisitionState& s = core_.State;
    s.EchogramActive = false;
    s.LastSensorTick = 0;
    s.AcquisitionStartTick = 0;
    s.SensorSilenceReported = false;
    s.GnssStartTick = 0;
    s.GnssStarted = false;
    // A port that was gone is not shown as gone once acquisition no longer wants it.
    if (gnssGone_)
        display_->PortBack(true);
    if (sounderGone_)
        display_->PortBack(false);
    gnssGone_ = false;
    sounderGone_ = false;
    display_->AcquisitionStopped();
    display_->ShowRunning(false);
    core_.EndRun(programEnds);
    display_->EventLogOnly(std::string(programEnds ? kRunEndedWithProgramEntry : kRunStoppedEntry));
    s.AcquisitionRunning = false;
    // Rows still waiting for room are written as soon as it returns, not at the next Start.
    if (!core_.SomethingWaits())
        retryTimer_->stop();
}

void AcquisitionSession::ZGPS1Connect(QObject*, int port) {
    display_->Message("Connected to GPS on " + TTavrinSerialGPS::PortName(port), false);
    display_->SetRealtimePressed(true);
    display_->GnssConnected();
    if (gnssGone_) {
        gnssGone_ = false;
        display_->PortBack(true);
    }
}

void AcquisitionSession::ZGPS1Disconnect(QObject*, int port) {
    core_.GnssPortClosed();
    if (mapTimer_)
        mapTimer_->stop();
    ClearMapTimerPausedByDrawing();
    display_->Message("Disconnected from GPS on " + TTavrinSerialGPS::PortName(port), true);
    display_->SetRealtimePressed(false);
    if (gnss_ && gnss_->DeviceLost() && core_.State.AcquisitionRunning) {
        // No fix is shown while the receiver is gone: its last one is where the boat was.
        gnssGone_ = true;
        core_.GnssIdle();
        core_.State.PreviousFixQuality = 0;
        display_->PortGone(true, gnss_->LastError);
    }
}

void AcquisitionSession::ZGPS1Idle(QObject*) {
    if (mapTimer_)
        mapTimer_->stop();
    ClearMapTimerPausedByDrawing();
    core_.GnssIdle();
    display_->Message("GPS is idle!", true);
    display_->GnssBox(kColourRed);
}

void AcquisitionSession::ZGPS1Timeout(QObject*) {
    display_->Message("GPS Timeout!", true);
}

void AcquisitionSession::ZGPS1Send(QObject*, const std::string& text) {
    display_->Message("Command sent to device: " + text, true);
}

void AcquisitionSession::ZGPS1NewCommand(QObject*, const std::string& line) {
    AcquisitionState& s = core_.State;
    if (mapTimer_ && !mapTimer_->isActive() && s.GnssStarted) {
        mapTimer_->start();
        display_->GnssBox(kColourLime);
    }
    display_->MonitorLine(true, line);
    if (gnss_->LineHeldMs() > 0)
        core_.ProgramHeld(gnss_->LineHeldMs(), gnss_->LineArrival().tick);
    // The verdict the port gave the line, which its parser applies after this handler.
    const ReceiverLineVerdict& verdict = gnss_->LineVerdict();
    if (inputs_->SetupWindowVisible()) {
        core_.GnssLine(verdict, nullptr);
    } else {
        const SetupTexts texts = inputs_->SurveySetupTexts();
        core_.GnssLine(verdict, &texts);
    }
    const int quality = gnss_->GetFixQuality();
    if (quality != s.PreviousFixQuality) {
        uint32_t colour = kColourYellow;
        if (quality == 4)
            colour = kColourLime;
        else if (quality == 0 || quality == 1)
            colour = kColourRed;
        else if (quality == 2)
            colour = kColourAqua;
        display_->GnssBox(colour);
        s.PreviousFixQuality = quality;
    }
}

void AcquisitionSession::ZGPS1Position3DChange(QObject*, long double latitude,
                                               long double longitude, long double altitude) {
    core_.PositionChanged(double(latitude), double(longitude), double(altitude));
}

void AcquisitionSession::ZGPS1SpeedChange(QObject*, long double speedKmh) {
    display_->Speed(double(speedKmh) / 1.852);
}

void AcquisitionSession::ZGPS1GgaApplied(QObject*) {
    core_.GgaApplied(double(gnss_->GetLatitude()), double(gnss_->GetLongitude()),
                     double(gnss_->GetAltitude()), gnss_->GetFixQuality(), inputs_->GyroEnabled(),
                     double(gnss_->GetCourse()), gnss_->LineArrival().tick,
                     gnss_->LineHeldMs() > 0);
}

void AcquisitionSession::ZSENSORNewCommand(QObject*, const std::string& line) {
    display_->MonitorLine(false, line);
    SounderLineInput input;
    input.TypeName = inputs_->SounderTypeName();
    input.Format = inputs_->SounderFormat();
    input.ProfileColumn = inputs_->SoundVelocityColumn();
    input.Arrival = sounder_->LineArrival();
    input.HeldMs = sounder_->LineHeldMs();
    const SounderLineOutcome outcome = core_.SounderLine(line, input);
    if (!outcome.Taken) {
        // A refused line was told by the core; it says nothing of whether the type is right.
        if (outcome.Refusal == SounderRefusal::None &&
            ++unmatchedLines_ >= kUnmatchedLinesReported && !unmatchedReported_) {
            unmatchedReported_ = true;
            display_->Message("Sounder lines do not match the type \"" + input.TypeName + "\"",
                              true);
        }
    } else {
        unmatchedLines_ = 0;
        unmatchedReported_ = false;
    }
    display_->SounderLineShown(outcome, input.TypeName);
    if (outcome.Valid && outcome.AlertDepth && core_.State.AcquisitionRunning &&
        display_->RealtimePressed())
        display_->ShallowAlert(*outcome.AlertDepth <= inputs_->ShallowAlertDepth());
}

void AcquisitionSession::ZSENSORConnect(QObject*, int port) {
    if (!sounderGone_)
        return; // Start's own open says what it did
    sounderGone_ = false;
    display_->Message("Sounder connected again on " + TTavrinSerialGPS::PortName(port), true);
    display_->PortBack(false);
}

void AcquisitionSession::ZSENSORDisconnect(QObject*, int port) {
    // A sounder port that closes (unplugged, or Stop) sounds no more: its last depth is not
    // shown as current.
    core_.SounderDepthNoLongerCurrent();
    if (!sounder_ || !sounder_->DeviceLost() || !core_.State.AcquisitionRunning)
        return; // Stop closes it without a word
    sounderGone_ = true;
    // The depth shown is the last the sounder gave before it went: the next line brings the
    // echogram and the frames back, as after a silence.
    core_.State.EchogramActive = false;
    display_->Message("Sounder port lost: " + sounder_->LastError + "; trying " +
                          TTavrinSerialGPS::PortName(port) + " again every second",
                      true);
    display_->PortGone(false, sounder_->LastError);
}

void AcquisitionSession::ReopenLostPorts() {
    if (!core_.State.AcquisitionRunning)
        return;
    if (gnss_ && !gnss_->Connected) {
        gnss_->Open(); // its connect event says so
        if (gnss_->Connected) {
            core_.State.GnssStarted = true;
            core_.State.GnssStartTick = Clock::tickCount();
        }
    }
    if (sensorInRun_ && sounder_ && !sounder_->Connected)
        sounder_->Open();
}

void AcquisitionSession::ZSENSORTimeout(QObject*) {
    core_.SounderDepthNoLongerCurrent();
    display_->Message("Sensor TimeOut.", true);
    display_->SensorSilent();
}
