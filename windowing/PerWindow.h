#pragma once

#include <QObject>
#include <QWidget>

#include <unordered_map>

// What one of the windowing parts keeps for each window, for as long as the window lives: the
// entry is made when it is first asked for and goes with its window, so that a window made
// later at the same address starts afresh.
template <typename Entry> class PerWindow {
public:
    // The window's entry, made when first asked for.
    Entry& of(const QWidget* window) {
        auto found = entries_.find(window);
        if (found != entries_.end())
            return found->second;
        QObject::connect(window, &QObject::destroyed, &connections_,
                         [this, window] { entries_.erase(window); });
        return entries_[window];
    }

    // The window's entry; nullptr while none was asked for.
    Entry* find(const QWidget* window) {
        auto found = entries_.find(window);
        return found == entries_.end() ? nullptr : &found->second;
    }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

private:
    std::unordered_map<const QWidget*, Entry> entries_;
    // Ends the erasing with this, should it go before its windows.
    QObject connections_;
};
