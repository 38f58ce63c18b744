#include "ui/LoginWindow.h"

#include "core/MessageBoxes.h"

#include <QGuiApplication>

LoginWindow::LoginWindow(QWidget* parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    // The page itself holds the focus while shown, so that activating the window does not hand it
    // to the first field; it takes no part in the Tab chain.
    setFocusPolicy(Qt::ClickFocus);
    connect(ui.pbSignIn, &QPushButton::clicked, this, &LoginWindow::onSignIn);
    connect(ui.edLogin, &QLineEdit::returnPressed, this, &LoginWindow::onEnterLoginPressed);
    connect(ui.edLogin, &QLineEdit::selectionChanged, this, &LoginWindow::onLoginSelectionChanged);
    connect(ui.edPassword, &QLineEdit::returnPressed, this, &LoginWindow::onEnterPasswordPressed);
}

void LoginWindow::restoreCursor()
{
    if (!waiting_)
        return;
    waiting_ = false;
    QGuiApplication::restoreOverrideCursor();
}

void LoginWindow::clear()
{
    ui.edLogin->clear();
    ui.edPassword->clear();
}

void LoginWindow::onSignIn()
{
    // One request at a time: a second click or Return before the answer would push a cursor that
    // no answer pops.
    if (waiting_)
        return;
    if (ui.edLogin->text().isEmpty() || ui.edPassword->text().isEmpty()) {
        showInformationMessage(this, QStringLiteral("Vantrel"),
                               tr("You must enter username and password to sign in."));
        return;
    }
    waiting_ = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    emit signedIn(ui.edLogin->text(), ui.edPassword->text());
}

void LoginWindow::onEnterLoginPressed()
{
    ui.edPassword->setFocus(Qt::OtherFocusReason);
}

void LoginWindow::onEnterPasswordPressed()
{
    onSignIn();
}

void LoginWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Neither field shows a cursor until the user clicks one, so both placeholders stay readable.
    ui.edLogin->clearFocus();
    ui.edPassword->clearFocus();
    setFocus(Qt::OtherFocusReason);
}

void LoginWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui.edLogin->setPlaceholderText(tr("Username "));
        ui.edPassword->setPlaceholderText(tr("Password"));
        ui.pbSignIn->setText(tr("Login"));
    }
    QWidget::changeEvent(event);
}
