#include "windowing/WindowEvents.h"

#include "windowing/PerWindow.h"
#include "windowing/PlacingRecords.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

struct FrameWatcher {
    int id = 0;
    QPointer<QObject> owner;
    std::function<bool()> call;
};

struct HideWatcher {
    QPointer<QObject> owner;
    std::function<void()> call;
    // Told of the operator's minimizing too.
    bool alsoMinimized = false;
};

struct Watchers {
    std::vector<FrameWatcher> frame;
    std::vector<HideWatcher> hide;
};

PerWindow<Watchers> watchersOf;
std::function<void(QWindow*)> mappedListener;
int lastFrameWatcherId = 0;

Watchers& WatchersOf(const QWidget* window) {
    return watchersOf.of(window);
}

Watchers* Find(const QWidget* window) {
    return watchersOf.find(window);
}

void TellHidden(QWidget* window, bool minimized) {
    Watchers* watchers = Find(window);
    if (!watchers)
        return;
    // Copied: a watcher may show or hide a window, and watchers may be added meanwhile.
    const std::vector<HideWatcher> hide = watchers->hide;
    for (const HideWatcher& watcher : hide)
        if (watcher.owner && (!minimized || watcher.alsoMinimized))
            watcher.call();
}

} // namespace

void WindowEvents::whenMappedAnew(std::function<void(QWindow*)> listener) {
    PlacingRecords::install();
    mappedListener = std::move(listener);
}

void WindowEvents::whileFrameChanges(QWidget* window, QObject* owner,
                                     std::function<bool()> watcher) {
    PlacingRecords::install();
    WatchersOf(window).frame.push_back(
        FrameWatcher{++lastFrameWatcherId, owner, std::move(watcher)});
}

void WindowEvents::whenHiddenByTheProgram(QWidget* window, QObject* owner,
                                          std::function<void()> watcher) {
    PlacingRecords::install();
    WatchersOf(window).hide.push_back(HideWatcher{owner, std::move(watcher), false});
}

void WindowEvents::whenHidden(QWidget* window, QObject* owner, std::function<void()> watcher) {
    PlacingRecords::install();
    WatchersOf(window).hide.push_back(HideWatcher{owner, std::move(watcher), true});
}

void WindowEvents::mappedAnew(QWindow* handle) {
    if (mappedListener)
        mappedListener(handle);
}

void WindowEvents::frameChanged(QWidget* window) {
    Watchers* watchers = Find(window);
    if (!watchers || watchers->frame.empty())
        return;
    const std::vector<FrameWatcher> frame = watchers->frame;
    std::vector<int> ended;
    for (const FrameWatcher& watcher : frame)
        if (!watcher.owner || !watcher.call())
            ended.push_back(watcher.id);
    // The window may have gone meanwhile.
    if (Watchers* still = Find(window); still && !ended.empty())
        std::erase_if(still->frame, [&](const FrameWatcher& each) {
            return std::find(ended.begin(), ended.end(), each.id) != ended.end();
        });
}

void WindowEvents::hiddenByTheProgram(QWidget* window) {
    TellHidden(window, false);
}

void WindowEvents::minimized(QWidget* window) {
    TellHidden(window, true);
}
