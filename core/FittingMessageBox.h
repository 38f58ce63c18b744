#pragma once

#include <QMessageBox>

// A message box that is never wider than the window it belongs to, nor than the screen it is on:
// a text that would make it wider wraps instead. Qt sizes its boxes by the length of the text
// (up to half the screen), which for the main window's fixed 340 px gives a box that hangs over
// both of the window's sides.
class FittingMessageBox : public QMessageBox
{
    Q_OBJECT
public:
    explicit FittingMessageBox(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void fitWidth(bool recentre);
    void placeAgain(int excess);
    int windowLimit() const;
    int screenLimit() const;
};
