#pragma once

#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;

// What the placing of the program's windows needs of the program, made once at its start and
// handed to the placing records, which every placing class asks (FormState, WindowsWithinReach,
// the dialogs): the main window, where a window without a usable stored place first opens, the
// check that takes a stored place over the main window's controls for none, and the part of the
// screen file dialogs open clear of. An empty member is none: no main window, a window without a
// usable stored place opens wholly on the primary screen, every stored place is taken, file
// dialogs keep clear of nothing.
struct PlacingContext {
    std::function<QWidget*()> mainWindow;
    std::function<std::optional<QPoint>(QWidget* form)> firstPlacement;
    std::function<bool(QWidget* form, const QRect& frame)> storedPlaceCheck;
    std::function<QRect()> fileDialogsKeepClearOf;

    QWidget* theMainWindow() const { return mainWindow ? mainWindow() : nullptr; }
    std::optional<QPoint> firstPlaceOf(QWidget* form) const {
        return firstPlacement ? firstPlacement(form) : std::nullopt;
    }
    bool storedPlaceTaken(QWidget* form, const QRect& frame) const {
        return !storedPlaceCheck || storedPlaceCheck(form, frame);
    }
};
