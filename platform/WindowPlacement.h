#pragma once

class QWidget;

namespace WindowPlacement {
// Keeps the window above ordinary windows from now on, without activating it again.
void bringToFront(QWidget* window);
} // namespace WindowPlacement
