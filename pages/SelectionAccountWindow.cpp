/*
 * Builds a radio button for each login and reports the chosen one. setUsers() replaces the whole
 * set; Continue then looks for the checked button and emits its text through continueAuth().
 */
#include "pages/SelectionAccountWindow.h"

#include "ui_SelectionAccountWindow.h"

#include <QRadioButton>

SelectionAccountWindow::SelectionAccountWindow(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::SelectionAccountWindow)
{
    ui->setupUi(this);
    connect(ui->btContinue, &QPushButton::clicked, this, &SelectionAccountWindow::onContinueClicked);
}

SelectionAccountWindow::~SelectionAccountWindow()
{
    delete ui;
}

void SelectionAccountWindow::setUsers(QStringList users)
{
    // Deleting a button also takes it out of the layout, so just the pointers are left to clear.
    qDeleteAll(buttons);
    buttons.clear();
    for (const QString& login : users) {
        // Sharing one parent makes the radio buttons exclusive: at most one is checked.
        auto* button = new QRadioButton(login, ui->centralWidget);
        button->setStyleSheet(QStringLiteral("font: 14px \"Arial\"; color: #808080;"));
        button->setCursor(Qt::PointingHandCursor);
        ui->verticalLayout_3->addWidget(button);
        buttons.append(button);
    }
}

void SelectionAccountWindow::onContinueClicked()
{
    // With no button checked nothing is emitted.
    for (const QRadioButton* button : qAsConst(buttons)) {
        if (button->isChecked()) {
            emit continueAuth(button->text());
            return;
        }
    }
}

void SelectionAccountWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(QString());
        ui->lbTitle->setText(tr("Select VPN login to connect"));
        ui->btContinue->setText(tr("Continue"));
    }
    QWidget::changeEvent(event);
}
