#pragma once

#include <QWidget>

namespace Ui {
class AccountWindow;
}

// The account page: the VPN login in use with its subscription's end, renewal and purchase on the
// vendor's site, change of VPN login, back and log out.
class AccountWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AccountWindow(QWidget* parent = nullptr);
    ~AccountWindow() override;

signals:
    void back();
    void returnToSignUp();
    void accountChanged();

public slots:
    void onBuyButtonClicked();
    void onRenewButtonClicked();
    // Every purchase link reaches every page that asks for them; only the visible page opens it.
    void goBuyLink(QString url);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Ui::AccountWindow* ui;
};
