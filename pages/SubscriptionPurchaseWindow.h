#pragma once

#include <QWidget>

namespace Ui {
class SubscriptionPurchaseWindow;
}

// The page shown while the account has no subscription: a link to buy one and a log-out button.
class SubscriptionPurchaseWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SubscriptionPurchaseWindow(QWidget* parent = nullptr);
    ~SubscriptionPurchaseWindow() override;

signals:
    void buyLinkActivated();
    void returnToSignUp();

private slots:
    void onBuyButtonClicked();
    // Every purchase link reaches every page that asks for them; only the visible page opens it.
    void goBuyLink(QString url);

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::SubscriptionPurchaseWindow* ui;
};
