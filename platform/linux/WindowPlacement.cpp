#include "platform/WindowPlacement.h"

#include <QWidget>

namespace WindowPlacement {

void bringToFront(QWidget* window)
{
    if (!window)
        return;
    if (!(window->windowFlags() & Qt::WindowStaysOnTopHint)) {
        // Changing the flags recreates the native window, which hides it; show it again without
        // taking the activation that the caller has already given it.
        const bool visible = window->isVisible();
        const bool wasNoActivate = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (visible)
            window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, wasNoActivate);
    }
    window->raise();
}

} // namespace WindowPlacement
