/*
 * Builds the dialog in code and appends reported lines to its text browser. displayText() first
 * strips the line breaks, so that a report stays one paragraph. hasLines_ tells an empty log from
 * one whose first line is blank, and must change together with the document.
 */
#include "ui/ShowLog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QTextCursor>

ShowLog::ShowLog(QWidget* parent)
    : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ShowLog"));
    resize(544, 359);
    horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(11, 11, 11, 11);
    textBrowser = new QTextBrowser(this);
    textBrowser->setObjectName(QStringLiteral("textBrowser"));
    QFont font;
    font.setBold(false);
    font.setItalic(false);
    font.setWeight(QFont::Normal);
    textBrowser->setFont(font);
    textBrowser->setStyleSheet(QStringLiteral("font: 12px;"));
    horizontalLayout->addWidget(textBrowser);
    retranslate();
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint & ~Qt::WindowContextHelpButtonHint);
}

QString ShowLog::displayText(const QString& line)
{
    // Empty fields must keep their place: ">LOG:12,,up" gives three parts and shows "up"; without
    // the empty one, nothing would be cut off.
    QStringList parts = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // ">LOG:time,flags,message": the first two fields are the notification's own.
    if (parts.size() > 2)
        parts = parts.mid(2);
    QString text = parts.join(QString());
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

void ShowLog::onUpdateLog(const QString& text)
{
    // Inserted as plain text: a line from the server is never read as markup.
    QTextCursor cursor(textBrowser->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already holds one block, which the first line fills; inserting another
    // would leave a blank line on top.
    if (hasLines_)
        cursor.insertBlock();
    cursor.insertText(displayText(text));
    hasLines_ = true;
    // The text went in through a separate cursor, so the browser's own is moved to scroll the
    // newest line into view.
    textBrowser->moveCursor(QTextCursor::End);
    textBrowser->ensureCursorVisible();
}

void ShowLog::clearLog()
{
    textBrowser->clear();
    hasLines_ = false;
}

void ShowLog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void ShowLog::retranslate()
{
    setWindowTitle(tr("Connection Details"));
}

QStringList ShowLog::lines() const
{
    // Splitting empty text would give a list with one empty string.
    if (!hasLines_)
        return {};
    return textBrowser->toPlainText().split(QLatin1Char('\n'));
}
