// The program's start and close on the main window: what the window makes when it is created
// (the day's folders, the language, the ports, the map), the last session restored at its first
// show, and the closing steps that save the map, the window positions and the map view.

#include "app/main_window/TFNav.h"

#include "app/devices/TFGPS.h"
#include "app/devices/TfJoystick.h"
#include "app/main_window/TStatusBar.h"
#include "app/main_window/TranslationWalk.h"
#include "app/runlines/TfRunline1.h"
#include "app/settings_windows/TNavset.h"
#include "app/sound_velocity/TfSVP.h"
#include "app/survey_windows/AcquisitionSession.h"
#include "app/survey_windows/TOffsets.h"
#include "app/survey_windows/TfRealtime.h"
#include "app/survey_windows/TfWaterfal.h"
#include "app/translation/TfTranslationEditor.h"
#include "app/widgets/StyleManager.h"
#include "language/TTavrinTranslation.h"
#include "settings/DisplaySettings.h"

#include "map_view/TTavrinCanvas.h"

#include "positioning/gnss/SerialArrivals.h"
#include "positioning/gnss/TavrinSerialGPS.h"

#include "platform/AppPaths.h"
#include "platform/DataPaths.h"
#include "platform/Dialogs.h"
#include "platform/ErrorBoundary.h"
#include "platform/IniFile.h"
#include "windowing/FormState.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLayout>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

namespace {

// The map view kept from one run to the next: each [CANVAS] key with the canvas member it holds
// and the value it has when none is stored (or the stored text reads as no number).
template <typename Canvas, typename Each> void EachMapViewKey(Canvas& canvas, Each each) {
    each(QStringLiteral("PlanWorldLeft"), canvas.PlanWorldLeft, 0.0);
    each(QStringLiteral("PlanWorldRight"), canvas.PlanWorldRight, 1000.0);
    each(QStringLiteral("PlanWorldTop"), canvas.PlanWorldTop, 1000.0);
    each(QStringLiteral("PlanWorldBottom"), canvas.PlanWorldBottom, 0.0);
    each(QStringLiteral("GridAutoScale"), canvas.GridAutoScale, true);
    each(QStringLiteral("DepthSpeedDisplayMode"), canvas.DepthSpeedDisplayMode, 0);
    each(QStringLiteral("GGAOverlayPosition"), canvas.GGAOverlayPosition, 0);
}

const QString MapViewSection = QStringLiteral("CANVAS");

double ReadMapViewValue(const IniFile& ini, const QString& key, double fallback) {
    return ini.readFloat(MapViewSection, key, fallback);
}
bool ReadMapViewValue(const IniFile& ini, const QString& key, bool fallback) {
    return ini.readBool(MapViewSection, key, fallback);
}
int ReadMapViewValue(const IniFile& ini, const QString& key, int fallback) {
    return ini.readInteger(MapViewSection, key, fallback);
}

void WriteMapViewValue(IniFile& ini, const QString& key, double value) {
    ini.writeFloat(MapViewSection, key, value);
}
void WriteMapViewValue(IniFile& ini, const QString& key, bool value) {
    ini.writeBool(MapViewSection, key, value);
}
void WriteMapViewValue(IniFile& ini, const QString& key, int value) {
    ini.writeInteger(MapViewSection, key, value);
}

void RestoreMapView(const IniFile& ini, TTavrinCanvas& canvas) {
    EachMapViewKey(canvas, [&ini](const QString& key, auto& value, auto fallback) {
        value = ReadMapViewValue(ini, key, fallback);
    });
}

void StoreMapView(IniFile& ini, const TTavrinCanvas& canvas) {
    EachMapViewKey(canvas, [&ini](const QString& key, const auto& value, auto) {
        WriteMapViewValue(ini, key, value);
    });
}

} // namespace

void TFNav::FormCreate() {
    // The day's folders; a folder that cannot be made is not worth stopping the program for.
    {
        const std::string folders[] = {DayFolder, ProjectFolder,     LogFolder,        XyzFolder,
                                       SvpFolder, DayFolder + "JPG", DayFolder + "MP4"};
        for (const std::string& folder : folders) {
            std::error_code error;
            if (std::filesystem::exists(folder, error))
                continue;
            if (error || (!std::filesystem::create_directories(folder, error) && error))
                break;
        }
    }

    // The icon beside the executable is optional.
    {
        const QString iconPath =
            QString::fromStdString(AppPaths::applicationFolder()) + QStringLiteral("Selvaro2.ico");
        if (QFile::exists(iconPath)) {
            const QIcon icon(iconPath);
            if (!icon.isNull()) {
                QApplication::setWindowIcon(icon);
                setWindowIcon(icon);
            }
        }
    }

    // The language of the user interface.
    if (!Translator)
        Translator = new TTavrinTranslation();
    std::string language;
    {
        const IniFile ini(AppPaths::settingsFile());
        language = ini.readString(QStringLiteral("SETTINGS"), QStringLiteral("Language"),
                                  QStringLiteral("en"))
                       .toStdString();
        OverlayFontSize = ReadOverlayFontSize(ini);
    }
    if (language != "en")
        Translator->SetLanguage(language);

    // The language panel.
    if (sStatusBar->PanelCount() > 4) {
        sStatusBar->SetPanelText(4, QString::fromStdString(Translator->CurrentLanguage).toUpper());
        sStatusBar->SetPanelWidth(
            4, QFontMetrics(sStatusBar->font()).horizontalAdvance(QStringLiteral("EN")) + 16);
    }

    // The two ports; they stay closed until acquisition starts. One stream of arrivals for
    // both: the devices' lines are handled in the order they came.
    const auto arrivals = std::make_shared<SerialArrivals>();
    ZGPS1 = new TTavrinSerialGPS(this, arrivals);
    ZGPS1->setObjectName(QStringLiteral("ZGPS1"));
    ZSENSOR = new TTavrinSerialGPS(this, arrivals);
    ZSENSOR->setObjectName(QStringLiteral("ZSENSOR"));
    CreateAcquisition();
    BindMapTickHandlers();

    // The map fills its panel and takes the style's panel colour as background.
    fcad = new TTavrinCanvas(Panel4);
    fcad->setObjectName(QStringLiteral("fcad"));
    Panel4->layout()->addWidget(fcad);
    fcad->SetBackColor(StyleManager::panelColor());

    // Canvas events.
    fcad->OnShapeNumberSelected = [this](int16_t shapeType, int32_t shapeNumber) {
        fcadShapeNumberSelected(shapeType, shapeNumber);
    };
    BindMapTools();
    BindCommands();

    // Numbers and dates: every text the program writes for a file, a device or a control
    // goes through the locale-free formats of the platform layer ('.' as decimal separator,
    // dates "YYYY-MM-DD", times "hhnnsszzz"), so there is nothing to switch here.

    PortMonitorActive = true;

    // The Start/Stop button stands out from the others.
    Realtime->setText(QStringLiteral("Start"));
    Realtime->setFixedSize(70, 28);
    QFont startFont(QStringLiteral("Segoe UI"));
    startFont.setPointSize(10);
    startFont.setBold(true);
    Realtime->setFont(startFont);
    Realtime->setAutoRaise(false);
    ShowAcquisitionState(false);
    // The translation walk treats it as the speed button it stands for.
    Realtime->setProperty("designClass", QStringLiteral("TSpeedButton"));

    BindTranslationHandlers();
    BindImport();
}

void TFNav::FormShow() {
    EnsureStandardLayers(fcad);
    TranslateUi(this);

    // The last session. A failure here ends this step and is told (shown and logged), and the
    // start goes on: the window still gets its standard layers and its place.
    ErrorBoundary::runAndLog(QStringLiteral("The last session is not restored"), [this] {
        const IniFile ini(AppPaths::settingsFile());
        const QString lastFile =
            ini.readString(QStringLiteral("FILE"), QStringLiteral("Last File Saved"));
        // A file that is there but refused (a device, a damaged project) is not the project
        // of this run: the caption does not name it.
        bool refused = false;
        if (fcad && !lastFile.isEmpty() && QFile::exists(lastFile))
            refused = !ReloadLastProject(lastFile);
        // The vessel and the grid are drawn anew by the map tick and the settings window.
        if (fcad) {
            for (const QString& layer :
                 {QStringLiteral("~~Tavrin Vessel"), QStringLiteral("Tavrin Grid")}) {
                const int id = fcad->LayerFindByName(layer);
                if (id != -1)
                    fcad->CadClearShapes(id);
            }
        }
        ShowProjectTitle(TitleForm::Project, refused ? QString() : lastFile);

        if (fcad) {
            RestoreMapView(ini, *fcad);
            fcad->Refresh();
        }

        ApplyStoredScreenshotInterval(ini);
    });

    // Once more: a loaded project may lack some of them.
    EnsureStandardLayers(fcad);

    RestoreFormState(this, 1);
    // Stored on a larger screen, the status bar would lie below the edge of this one.
    KeepWhollyOnItsScreen(this, FreeScreenAreas());
    // The windows made visible with their creation were placed before this window had its
    // tool bars; a first start puts them clear of them now. A stored position stays as stored.
    for (QWidget* early : {static_cast<QWidget*>(Navset), static_cast<QWidget*>(fJoystick)})
        if (early && early->isVisible())
            RestoreFormState(early, 0);

    if (Offsets)
        Offsets->show();
    if (fJoystick)
        fJoystick->show();
}

void TFNav::FormCloseQuery() {
    Realtime->setEnabled(false);
    // Timer messages already queued are handled before anything is saved. The run has ended
    // before (closeEvent): no port opens and no row is logged while a window of these steps
    // stands.
    QCoreApplication::processEvents();

    // A save that fails is reported, and the positions and the view are still stored.
    ErrorBoundary::run([this] { Save1Click(); });

    // A settings file that cannot be written (a read-only program folder) loses the session
    // quietly unless the operator hears of it; the closing goes on all the same.
    bool settingsWritten = true;
    QWidget* const positions[] = {Offsets, Navset,    this,      fRealtime,
                                  fSVP,    fRunline1, fWaterfal, fJoystick};
    for (QWidget* form : positions) {
        if (form && !SaveFormState(form))
            settingsWritten = false;
    }
    QWidget* const toClose[] = {Navset, Offsets, FGPS, fRealtime, fRunline1, fWaterfal};
    for (QWidget* form : toClose) {
        if (form)
            form->close();
    }
    if (Navset && !Navset->SettingsWritten())
        settingsWritten = false;

    if (fcad) {
        IniFile ini(AppPaths::settingsFile());
        StoreMapView(ini, *fcad);
        if (!ini.flush())
            settingsWritten = false;
    }
    if (!settingsWritten)
        Dialogs::showError(
            QStringLiteral("Cannot write the settings file %1: the window positions and the map "
                           "view of this session are not kept.")
                .arg(AppPaths::settingsFile()));
}

void TFNav::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The session is restored once per run, not each time the window reappears.
    if (formShowDone_)
        return;
    formShowDone_ = true;
    ErrorBoundary::run([this] { FormShow(); });
}

void TFNav::closeEvent(QCloseEvent* event) {
    // Processing pending events while closing may deliver another close request: the steps
    // run once, and the first request finishes the close.
    if (closing_ == Closing::Running) {
        event->ignore();
        return;
    }
    if (closing_ == Closing::NotStarted) {
        // The operator's close asks the translation editor's question before anything closes,
        // so that its Cancel leaves the whole program as it was. A signal handled while a question
        // is open asks for an end that cannot wait (its own close of this window is swallowed, as
        // this close is under way): whatever the question then gave, the close goes on.
        if (!endCannotWait_) {
            const bool letClose = OperatorLetsClose();
            if (!letClose && !endCannotWait_) {
                event->ignore();
                return;
            }
        }
        if (closeWhenWritten_)
            closeWhenWritten_->stop();
        closing_ = Closing::Running;
        // A close by a signal asked nothing: its run ends here, as the operator's did.
        EndRunBeforeClosing();
        if (endCannotWait_ && fTranslationEditor)
            ErrorBoundary::run([] { fTranslationEditor->KeepEditsWithoutAsking(); });
        ErrorBoundary::run([this] { FormCloseQuery(); });
        closing_ = Closing::Done;
    }
    event->accept();
}

bool TFNav::OperatorLetsClose() {
    // The translation editor's question first: the program's windows are all still there, and
    // its Cancel leaves the run recording.
    if (fTranslationEditor && !fTranslationEditor->EditsLetClose())
        return false;
    // Past that question the program closes (now, or once the rows that wait are written): the
    // run ends before the next window stands, so that no device is opened again and no row is
    // logged behind it.
    EndRunBeforeClosing();
    return WaitingRowsLetClose();
}

void TFNav::EndRunBeforeClosing() {
    if (Acquisition && Acquisition->Running())
        ErrorBoundary::run([this] { Acquisition->Stop(true); });
    // A port opened outside a run closes too; one that fails to close must not keep the
    // program from closing.
    for (TTavrinSerialGPS* port : {ZGPS1, ZSENSOR}) {
        try {
            if (port)
                port->Close();
        } catch (...) {
        }
    }
}
