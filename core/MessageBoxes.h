#pragma once

#include <QMessageBox>
#include <functional>

class QWidget;

// Question, information and warning boxes in the application's look. Each runs modally.
QMessageBox::StandardButton showQuestionMessage(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton);
void showInformationMessage(QWidget* parent, const QString& title, const QString& text);
void showWarningMessage(QWidget* parent, const QString& title, const QString& text);

// Test seam: when set, a fully built box is handed to this function instead of being run, and its
// answer is taken as the button that closed the box.
using MessageBoxRunner = std::function<QMessageBox::StandardButton(QMessageBox& box)>;
void setMessageBoxRunner(MessageBoxRunner runner);
