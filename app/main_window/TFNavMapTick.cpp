// The map tick and the event marks: what the surveyor sees of the vessel, drawn from the
// position record of the last GGA (projected when it arrived), never from a position that was
// not received.
#include "app/devices/TFGPS.h"
#include "app/main_window/TFNav.h"
#include "app/main_window/TStatusBar.h"
#include "app/ntrip/TfrmNTRIPSettings.h"
#include "app/settings_windows/TFShape.h"
#include "app/settings_windows/TNavset.h"
#include "app/survey_windows/AcquisitionSession.h"
#include "app/survey_windows/TOffsets.h"
#include "app/survey_windows/TfLatency.h"
#include "app/survey_windows/TfRealtime.h"
#include "app/widgets/HandlerBinding.h"
#include "app/widgets/TFMsg.h"
#include "canvas/MapDisplaySettings.h"
#include "canvas/TTLayer.h"
#include "canvas/VesselSymbol.h"
#include "map_view/TTavrinCanvas.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ErrorBoundary.h"
#include "platform/EventLog.h"
#include "platform/NumberText.h"
#include "platform/RepeatedErrorGuard.h"
#include "positioning/gnss/TavrinSerialGPS.h"
#include "survey/EventMark.h"
#include "survey/LatencyMeter.h"
#include "survey/MapStatusText.h"
#include "survey/MapTimerDrawingPause.h"
#include "survey/TrackRecorder.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

// What the tick keeps for the whole run of the program.
struct MapTickRun {
    TrackRecorder Track;
    LatencyMeter Latency;
    RepeatedErrorGuard Guard{QStringLiteral("Map tick")};
    uint64_t SeenGnssStart = 0;
    bool HadPosition = false;
};

namespace {

const QString VesselLayerName = QStringLiteral("~~Tavrin Vessel");

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The vessel layer's id, looked up again when the kept one no longer names the vessel layer
// (a replacing load renumbers layers): a stale id must never clear the operator's shapes.
int CurrentVesselLayer(CanvasModel& canvas) {
    const TTLayer* layer = canvas.FindLayer(VesselLayerId);
    if (!layer || layer->Name != VesselLayerName)
        VesselLayerId = canvas.LayerFindByName(VesselLayerName);
    return VesselLayerId;
}

} // namespace

void TFNav::BindMapTickHandlers() {
    MapTick = std::make_shared<MapTickRun>();
    BindClick(btEventAdd, this, &TFNav::btEventAddClick);
    BindClick(btEventReset, this, &TFNav::btEventResetClick);
    BindAction(MarkEvent1, this, &TFNav::btEventAddClick);
    readOutsWithoutTheTick_ = new QTimer(this);
    readOutsWithoutTheTick_->setSingleShot(true);
    connect(readOutsWithoutTheTick_, &QTimer::timeout, this, [this] {
        // A Stop in between leaves the map as the run left it.
        if (MapTick && Acquisition && Acquisition->Running())
            MapTick->Guard.run([this] { ShowReadOutsWithoutTheTick(); });
    });
    // The timer's slot is bound by the acquisition; the tick runs inside its own guard so a
    // failing step is told once per spell, not at every tick.
}

void TFNav::tMapTimer() {
    if (!MapTick || !Acquisition || !fcad)
        return;
    MapTickRun& run = *MapTick;
    run.Guard.run([this, &run] {
        AcquisitionState& state = Acquisition->State();
        const PositionRecord& record = Acquisition->Core().Position;
        const uint64_t now = Clock::tickCount();

        // 1. Latency start.
        const bool latencyShown = fLatency && fLatency->isVisible();
        if (latencyShown)
            run.Latency.Start(now);

        const bool current = IsCurrentPosition(record, now);
        // The sounder's depth while it is current; after its silence or with its port gone,
        // none: no label, no depth in the status line, "--.-" in the read-out.
        const double depthHigh = state.SounderDepthCurrent ? state.TrueDepthHigh : 0.0;

        // A new run, or the first position after a spell without one, starts a new track chain.
        if (state.GnssStartTick != run.SeenGnssStart) {
            run.SeenGnssStart = state.GnssStartTick;
            run.Track.BreakChain();
        }
        if (!current && run.HadPosition)
            run.Track.BreakChain();
        run.HadPosition = current;

        // 2. The caster gets the position only while there is one.
        if (current && frmNTRIPSettings)
            frmNTRIPSettings->UpdateVesselPosition(record.Latitude, record.Longitude,
                                                   record.Altitude);

        // 3, 4. Realtime labels and the status line the canvas draws.
        ShowReceiverState(current);

        if (current) {
            // 7, 8. The grid position and heading of the fix the record holds.
            state.VesselEasting = record.Easting;
            state.VesselNorthing = record.Northing;
            state.GridConvergence = record.Convergence;
            const bool gyro = FGPS && FGPS->GyroEnabled->isChecked();
            const double course = ZGPS1 ? double(ZGPS1->GetCourse()) : 0.0;
            state.GridHeading = (gyro ? state.GyroHeading : course) + record.Convergence;

            // 9. Follow the vessel, or only repaint. A pan moves every pixel of the map; without
            // one, the paint rebuilds only what changed: the vessel layer and the newest track
            // are painted over the kept image of the layers under them.
            const double panX =
                state.VesselEasting - (fcad->PlanWorldLeft + fcad->PlanWorldRight) / 2;
            const double panY =
                state.VesselNorthing - (fcad->PlanWorldTop + fcad->PlanWorldBottom) / 2;
            if (FollowVessel && (panX != 0 || panY != 0))
                fcad->WorldPan(panX, panY);
            else
                fcad->RefreshChanged();

            // 10, 11. The vessel symbol.
            const NavigationSettings navigation =
                Navset ? Navset->Settings() : NavigationSettings();
            const VesselShape shape = FShape ? FShape->Shape() : VesselShape();
            fcad->LiveLayerId = CurrentVesselLayer(*fcad);
            DrawVesselSymbol(*fcad, fcad->LiveLayerId, shape, state.VesselEasting,
                             state.VesselNorthing, state.GridHeading, navigation.VesselColor,
                             navigation.VesselWidth);

            // 12. Status panels 0 and 1.
            if (sStatusBar && sStatusBar->PanelCount() >= 3) {
                const QString dms = Text(PositionDmsText(record.Latitude, record.Longitude));
                const QString grid =
                    Text(GridPositionText(state.VesselEasting, state.VesselNorthing));
                // A text is measured only when it changes: laying it out costs more than the
                // rest of the tick's panels.
                const QFontMetrics metrics(sStatusBar->font());
                if (sStatusBar->PanelText(0) != dms) {
                    sStatusBar->SetPanelText(0, dms);
                    sStatusBar->SetPanelWidth(0, metrics.horizontalAdvance(dms) + 20);
                }
                if (sStatusBar->PanelText(1) != grid) {
                    sStatusBar->SetPanelText(1, grid);
                    sStatusBar->SetPanelWidth(1, metrics.horizontalAdvance(grid) + 20);
                }
            }

            // 13. The track. The layer follows the quality of the fix the point comes from.
            run.Track.Offer(*fcad, state.VesselEasting, state.VesselNorthing, record.FixQuality,
                            TrackSettingsOf(navigation));

            // 14. The depth label.
            if (ShowDepthLabels && depthHigh > 0) {
                fcad->SetDepthLabelSettings(ShowDepthLabels, DepthLabelSpacing,
                                            Text(DepthLabelFontName), DepthLabelFontSize,
                                            DepthLabelColor);
                fcad->AddDepthLabel(state.VesselEasting, state.VesselNorthing, depthHigh);
            }
        }

        // 15. Read-outs.
        ShowDepthAndSpeed(current);

        // 16. Latency end, in milliseconds of the clock.
        if (latencyShown && run.Latency.Finish(Clock::tickCount()))
            fLatency->ShowLatency(run.Latency);
    });
}

void TFNav::ShowDepthAndSpeed(bool positionCurrent) {
    const AcquisitionState& state = Acquisition->State();
    if (FGPS && FGPS->SensorEnabled->isChecked()) {
        // The frame's own shown state, set with the sounder type: the realtime window itself
        // is hidden at start and in the compact view, and the map shows the depth all the same.
        const bool lowShown = fRealtime && !fRealtime->DepthFrameLo->isHidden();
        const double high = state.SounderDepthCurrent ? state.TrueDepthHigh : 0.0;
        const double low = state.SounderDepthCurrent && lowShown ? state.TrueDepthLow : 0.0;
        fcad->SetCurrentDepth(high, low, true);
    } else {
        // A run without the sounder reads out no depth, nor what an earlier run left there.
        fcad->SetCurrentDepth(0, 0, false);
    }
    // The speed is the receiver's, and current only with its fix.
    fcad->SetCurrentSpeed(state.SpeedKnots, positionCurrent);
}

void TFNav::ShowReadOutsWithoutTheTick() {
    // The running tick shows them itself; while a drawing holds it, they wait with the map.
    if (!Acquisition || !fcad || (tMap && tMap->isActive()) || MapTimerPausedByDrawing())
        return;
    const bool positionCurrent =
        IsCurrentPosition(Acquisition->Core().Position, Clock::tickCount());
    ShowReceiverState(positionCurrent);
    ShowDepthAndSpeed(positionCurrent);
}

void TFNav::FollowTheSounderWithoutTheTick() {
    if (!readOutsWithoutTheTick_ || readOutsWithoutTheTick_->isActive() ||
        (tMap && tMap->isActive()) || MapTimerPausedByDrawing())
        return;
    readOutsWithoutTheTick_->start(tMap ? tMap->interval() : 200);
}

void TFNav::ShowReceiverState(bool positionCurrent) {
    const AcquisitionState& state = Acquisition->State();
    const int quality = ZGPS1 ? ZGPS1->GetFixQuality() : 0;
    const int satellites = ZGPS1 ? ZGPS1->GetSatellites() : 0;
    const bool setupShown = Offsets && Offsets->isVisible();
    const std::string tide = TideLabelText(setupShown, state.RtkTide);
    if (fRealtime) {
        fRealtime->Fixed->setText(QString::number(quality));
        fRealtime->LAntennaH->setText(Text(FormatFixed(state.AntennaHeight, 2, 20)));
        fRealtime->LTideHt->setText(Text(tide));
        fRealtime->SatelliteLabel->setText(QString::number(satellites));
    }
    StatusLineValues line;
    line.fixQuality = quality;
    line.speedLabel = fRealtime ? fRealtime->Speed->text().toStdString() : std::string();
    line.speedCurrent = positionCurrent;
    line.satellites = satellites;
    line.antennaHeight = state.AntennaHeight;
    line.tideLabel = tide;
    line.sensorEnabled = FGPS && FGPS->SensorEnabled->isChecked();
    // After the sounder's silence or with its port gone, no depth in the status line.
    line.trueDepthHigh = state.SounderDepthCurrent ? state.TrueDepthHigh : 0.0;
    std::string text = StatusLineText(line);
    // The canvas paints from these; a tick that changed nothing visible paints nothing.
    if (OverlayStatusText != text || CurrentFixQuality != quality) {
        OverlayStatusText = std::move(text);
        CurrentFixQuality = quality;
        if (fcad)
            fcad->RefreshChanged();
    }
}

void TFNav::ShowPortTrouble(bool gnss, const std::string& why) {
    (gnss ? gnssTrouble_ : sounderTrouble_) = why;
    if (!sStatusBar || sStatusBar->PanelCount() <= kPortTroublePanel)
        return;
    QString text = Text(gnssTrouble_);
    if (!sounderTrouble_.empty())
        text += (text.isEmpty() ? QString() : QStringLiteral("; ")) + Text(sounderTrouble_);
    sStatusBar->SetPanelText(kPortTroublePanel, text);
    sStatusBar->SetPanelWidth(
        kPortTroublePanel,
        text.isEmpty() ? 0 : QFontMetrics(sStatusBar->font()).horizontalAdvance(text) + 20);
}

void TFNav::btEventAddClick() {
    if (!fcad)
        return;
    EventMarkValues values;
    bool depthCurrent = false;
    if (Acquisition) {
        const AcquisitionState& state = Acquisition->State();
        const PositionRecord& record = Acquisition->Core().Position;
        // The rule a sounding's row follows: a mark made without a current fix is given none,
        // neither 0, 0 nor the last place the boat was seen.
        if (IsCurrentPosition(record, Clock::tickCount()))
            values.place = EventMarkPlace{record.Easting, record.Northing, state.GridHeading};
        depthCurrent = state.SounderDepthCurrent;
    }
    if (fRealtime && depthCurrent) {
        values.depthHigh = fRealtime->lDepthHi->text().toStdString();
        values.depthLow = fRealtime->lDepthLo->text().toStdString();
    }
    const EventMarkResult result =
        AddEventMark(*fcad, AppPaths::settingsFile(), EventsLogPath(), values);
    if (!values.place && FMsg)
        FMsg->AddMessage(QStringLiteral("Event %1 marked without a current GNSS position: its "
                                        "position is logged as --- and it is not drawn on the map")
                             .arg(result.number));
    if (!result.error.empty())
        Dialogs::showError(Text(result.error));
}

void TFNav::btEventResetClick() {
    if (!Dialogs::confirmYesNo(QStringLiteral("Event ID will restart from 1 again. Continue?")))
        return;
    if (!ResetEventNumber(AppPaths::settingsFile(), EventsLogPath()))
        Dialogs::showError(QStringLiteral("Unable to write to ") + AppPaths::settingsFile());
}
