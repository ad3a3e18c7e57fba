#include "app/widgets/ValueMark.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* ShowsValue = "showsValue";

} // namespace

void MarkAsValue(QWidget* widget) {
    widget->setProperty(ShowsValue, true);
}

bool IsValue(const QObject* object) {
    return object->property(ShowsValue).toBool();
}
