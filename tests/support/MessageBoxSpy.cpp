/*
 * Replaces the routine that runs message boxes with one that records the box and returns an answer
 * at once, without showing it. The lambda holds this object, so the destructor has to take it out
 * again.
 */
#include "support/MessageBoxSpy.h"

#include "core/MessageBoxes.h"

#include <QAbstractButton>
#include <QPushButton>

MessageBoxSpy::MessageBoxSpy()
{
    setMessageBoxRunner([this](QMessageBox& box) {
        Box seen;
        seen.title = box.windowTitle();
        seen.text = box.text();
        seen.buttons = box.standardButtons();
        seen.defaultButton
            = box.defaultButton() ? box.standardButton(box.defaultButton()) : QMessageBox::NoButton;
        for (QAbstractButton* button : box.buttons())
            seen.buttonTexts << button->text();
        seen.hasIcon = !box.iconPixmap().isNull();
        seen.parent = box.parentWidget();
        boxes_ << seen;
        // A box without a default button is answered with NoButton when the queue is empty.
        return answers_.isEmpty() ? seen.defaultButton : answers_.dequeue();
    });
}

MessageBoxSpy::~MessageBoxSpy()
{
    setMessageBoxRunner(nullptr);
}
