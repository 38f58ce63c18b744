#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QRadioButton;
namespace Ui {
class SelectionAccountWindow;
}

// The page on which the user picks one of the account's VPN logins.
class SelectionAccountWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SelectionAccountWindow(QWidget* parent = nullptr);
    ~SelectionAccountWindow() override;

signals:
    void continueAuth(QString login);

public slots:
    // One radio button per login, in the given order, none checked.
    void setUsers(QStringList users);

private slots:
    void onContinueClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::SelectionAccountWindow* ui;
    QList<QRadioButton*> buttons;
};
