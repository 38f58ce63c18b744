#pragma once

#include <QDialog>

class QHBoxLayout;
class QTextBrowser;

// "Connection Details": shows, line by line, what the connection engine reports while a
// connection is prepared and running.
class ShowLog : public QDialog
{
    Q_OBJECT
public:
    explicit ShowLog(QWidget* parent);

    void clearLog();

    QHBoxLayout* horizontalLayout = nullptr;
    QTextBrowser* textBrowser = nullptr;
    // The shown lines, one per paragraph.
    QStringList lines() const;

    // The text a reported line is shown as: a management log notification shows only its message.
    static QString displayText(const QString& line);

public slots:
    void onUpdateLog(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    bool hasLines_ = false;
};
