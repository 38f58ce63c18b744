#include "updater/ProgressDlg.h"

#include "ui_ProgressDlg.h"

#include <cmath>

ProgressDlg::ProgressDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ProgressDlg)
{
    ui->setupUi(this);
    connect(ui->pushButton, &QPushButton::clicked, this, &ProgressDlg::cancel);
}

ProgressDlg::~ProgressDlg()
{
    delete ui;
}

void ProgressDlg::setProgress(float value)
{
    // Checked before the conversion: a fraction that is not a number, or far out of range, has no
    // integer value.
    const float percent = value * 100.0f;
    if (!std::isfinite(percent) || percent < 0.0f || percent >= 101.0f)
        return;
    ui->progressBar->setValue(static_cast<int>(percent));
}

void ProgressDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
