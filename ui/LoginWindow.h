#pragma once

#include "ui_LoginWindow.h"

#include <QWidget>

// The page on which the user types the service account's name and password.
class LoginWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LoginWindow(QWidget* parent = nullptr);

    // Ends the sign-in under way: its wait cursor goes, and the page takes a new request again.
    // Does nothing when no sign-in of this page is under way.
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
    bool waiting_ = false; // a sign-in sent from this page has not been answered yet
};
