#pragma once

#include <QMessageBox>
#include <QQueue>
#include <QStringList>

// Stands in for the user at every message box while it lives: answers from a queue (the default
// button when the queue is empty) and records what each box showed, so no test waits on a box.
class MessageBoxSpy
{
public:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QStringList buttonTexts;
        bool hasIcon;
        QWidget* parent;
    };

    MessageBoxSpy();
    ~MessageBoxSpy();

    void queueAnswer(QMessageBox::StandardButton answer) { answers_.enqueue(answer); }
    const QList<Box>& boxes() const { return boxes_; }
    void clear() { boxes_.clear(); }

private:
    QQueue<QMessageBox::StandardButton> answers_;
    QList<Box> boxes_;
};
