#include "platform/ErrorBoundary.h"

#include "platform/Dialogs.h"
#include "platform/EventLog.h"

void Abort() {
    throw SilentAbort();
}

namespace {

// Runs the handler; an error is handed to `tell`, a silent abort to nobody.
bool RunTelling(const std::function<void()>& handler,
                const std::function<void(const QString&)>& tell) {
    try {
        handler();
        return true;
    } catch (const SilentAbort&) {
        return false;
    } catch (const std::exception& error) {
        tell(QString::fromUtf8(error.what()));
    } catch (...) {
        tell(QStringLiteral("Unexpected error."));
    }
    return false;
}

} // namespace

bool ErrorBoundary::run(const std::function<void()>& handler) {
    return RunTelling(handler, [](const QString& text) { Dialogs::showError(text); });
}

bool ErrorBoundary::runAndLog(const QString& what, const std::function<void()>& handler) {
    return RunTelling(handler, [&what](const QString& reason) {
        const QString text = what + QStringLiteral(": ") + reason;
        AutoEventLog(text.toStdString(), EventsLogPath());
        Dialogs::showError(text);
    });
}
