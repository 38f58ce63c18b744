/*
 * Shows the VPN login in use and turns clicks into signals or purchase-link requests. The data is
 * read anew in showEvent(), so a login changed elsewhere appears the next time the page is shown.
 * Buy and Renew both ask NetworkManager for a link; the answer comes later through gotBuyLink to
 * goBuyLink(), which unlocks the buttons.
 */
#include "pages/AccountWindow.h"

#include "ui_AccountWindow.h"

#include "api/NetworkManager.h"
#include "core/LocalSettings.h"
#include "core/SettingsKeys.h"
#include "core/UrlOpener.h"

AccountWindow::AccountWindow(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::AccountWindow)
{
    ui->setupUi(this);
    connect(ui->pbBack, &QPushButton::clicked, this, &AccountWindow::back);
    connect(ui->pbLogOut, &QPushButton::clicked, this, &AccountWindow::returnToSignUp);
    connect(ui->btBuy, &QPushButton::clicked, this, &AccountWindow::onBuyButtonClicked);
    connect(ui->btRenew, &QPushButton::clicked, this, &AccountWindow::onRenewButtonClicked);
    connect(ui->btAccountChange, &QPushButton::clicked, this, &AccountWindow::accountChanged);
    connect(NetworkManager::instance(), &NetworkManager::gotBuyLink, this, &AccountWindow::goBuyLink);
}

AccountWindow::~AccountWindow()
{
    delete ui;
}

void AccountWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    NetworkManager* api = NetworkManager::instance();
    const QString login = LocalSettings::instance()->value(settingsKeys::vpnLogin).toString();
    const VpnUser user = api->getVpnUser(login);
    ui->lbLogin->setText(user.login().trimmed());
    ui->lbExpiresDate->setText(
        tr("VPN subscription expires: %1").arg(user.expire().toString(QStringLiteral("dd.MM.yyyy"))));
    // With one login there is nothing to change to; the button appears from two logins on.
    ui->btAccountChange->setVisible(api->getVpnLogins().size() > 1);
}

void AccountWindow::onBuyButtonClicked()
{
    NetworkManager::instance()->getBuyLinkRequest(QString());
    // Locked until goBuyLink() runs, so repeated clicks do not send further requests.
    ui->btBuy->setEnabled(false);
}

void AccountWindow::onRenewButtonClicked()
{
    NetworkManager::instance()->getBuyLinkRequest(ui->lbLogin->text());
    ui->btRenew->setEnabled(false);
}

void AccountWindow::goBuyLink(QString url)
{
    if (isVisible())
        UrlOpener::openWebLink(url);
    // Done on a hidden page too, and for both buttons, since the answer does not say which one
    // asked.
    ui->btRenew->setEnabled(true);
    ui->btBuy->setEnabled(true);
}

void AccountWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
