#pragma once

#include "ui_LoginWindow.h"

#include <QWidget>

// The page on which the user types the service account's name and password.
class LoginWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LoginWindow(QWidget* parent = nullptr);

    void restoreCursor();
    void clear();

signals:
    void signedIn(const QString& login, const QString& password);

private slots:
    void onSignIn();
    void onEnterLoginPressed();
    void onEnterPasswordPressed();
    void onLoginSelectionChanged() { }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Ui::LoginWindow ui;
};
