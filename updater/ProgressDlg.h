#pragma once

#include <QDialog>

namespace Ui {
class ProgressDlg;
}

// The small dialog that shows the installer download: a line of text, a progress bar and Cancel.
// Closing it by its title bar or Escape only hides it; the download goes on.
class ProgressDlg : public QDialog
{
    Q_OBJECT
public:
    explicit ProgressDlg(QWidget* parent);
    ~ProgressDlg() override;

signals:
    void cancel();

public slots:
    // value is the fraction done, 0 to 1; anything else (not a number, out of range) is ignored.
    void setProgress(float value);

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::ProgressDlg* ui;
};
