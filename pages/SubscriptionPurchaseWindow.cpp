/*
 * Turns a click on the buy button into a link request to the shared NetworkManager, whose
 * gotBuyLink signal later brings the address to goBuyLink.
 */
#include "pages/SubscriptionPurchaseWindow.h"

#include "ui_SubscriptionPurchaseWindow.h"

#include "api/NetworkManager.h"
#include "core/UrlOpener.h"

SubscriptionPurchaseWindow::SubscriptionPurchaseWindow(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::SubscriptionPurchaseWindow)
{
    ui->setupUi(this);
    connect(ui->btBuy, &QPushButton::clicked, this, &SubscriptionPurchaseWindow::onBuyButtonClicked);
    // Signal to signal: the click leaves the page as returnToSignUp, and the receiver does the
    // rest.
    connect(ui->pbLogOut, &QPushButton::clicked, this, &SubscriptionPurchaseWindow::returnToSignUp);
    connect(NetworkManager::instance(), &NetworkManager::gotBuyLink, this,
            &SubscriptionPurchaseWindow::goBuyLink);
}

SubscriptionPurchaseWindow::~SubscriptionPurchaseWindow()
{
    delete ui;
}

void SubscriptionPurchaseWindow::onBuyButtonClicked()
{
    NetworkManager::instance()->getBuyLinkRequest(QString());
    // Stays disabled until goBuyLink runs, so repeated clicks cannot send further requests
    // meanwhile.
    ui->btBuy->setEnabled(false);
}

void SubscriptionPurchaseWindow::goBuyLink(QString url)
{
    if (isVisible())
        UrlOpener::openWebLink(url);
    // Outside the visibility test, so a page hidden while waiting gets its button back too.
    ui->btBuy->setEnabled(true);
}

void SubscriptionPurchaseWindow::changeEvent(QEvent* event)
{
    // setupUi set the texts once; a new translator shows only after they are set again.
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QWidget::changeEvent(event);
}
