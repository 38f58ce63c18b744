/*
 * Builds the three message boxes through run(), which sets buttons, labels, icon, style and text
 * in one place. The public functions only choose the icon and buttons, and the question box alone
 * passes the answer back. Before showing the box, run() looks at a shared runner: when one is set
 * it receives the finished box, otherwise exec() blocks until the user closes it.
 */
#include "core/MessageBoxes.h"

#include "core/FittingMessageBox.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QObject>
#include <QPixmap>
#include <QSpacerItem>

namespace {

// Holds the one runner of the process, created on first use and empty until setMessageBoxRunner()
// fills it.
MessageBoxRunner& runner()
{
    static MessageBoxRunner theRunner;
    return theRunner;
}

// Has to come after setStandardButtons(): box.button() gives null for a button the box does not
// have, and that label is skipped.
void relabel(QMessageBox& box)
{
    const struct
    {
        QMessageBox::StandardButton button;
        const char* text;
    } labels[] = {
        { QMessageBox::Ok, QT_TRANSLATE_NOOP("QObject", "Ok") },
        { QMessageBox::Cancel, QT_TRANSLATE_NOOP("QObject", "Cancel") },
        { QMessageBox::No, QT_TRANSLATE_NOOP("QObject", "No") },
        { QMessageBox::Yes, QT_TRANSLATE_NOOP("QObject", "Yes") },
    };
    for (const auto& label : labels) {
        if (QAbstractButton* button = box.button(label.button))
            button->setText(QObject::tr(label.text));
    }
}

QMessageBox::StandardButton run(QWidget* parent, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton, const QString& iconPath)
{
    FittingMessageBox box(parent);
    box.setWindowTitle(title);
    box.setStandardButtons(buttons);
    box.setDefaultButton(defaultButton);
    relabel(box);
    if (iconPath.isEmpty())
        box.setIcon(QMessageBox::NoIcon);
    else
        box.setIconPixmap(QPixmap(iconPath).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    box.setStyleSheet(QStringLiteral("QMessageBox { background-color: #fafafa;}QMessageBox QLabel { font: "
                                     "14px \"Arial\"; color: #4a4a4a; }"));
    box.setText(text);
    // Keeps short messages from producing a narrow box.
    auto* widthKeeper = new QSpacerItem(150, 0, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
    // The spacer takes a new row below the others and spans all columns, so its 150 pixels count
    // for the whole grid. The layout owns it once added; without a grid it has to be deleted here.
    if (auto* layout = qobject_cast<QGridLayout*>(box.layout()))
        layout->addItem(widthKeeper, layout->rowCount(), 0, 1, layout->columnCount());
    else
        delete widthKeeper;
    if (runner())
        return runner()(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

QMessageBox::StandardButton showQuestionMessage(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return run(parent, title, text, buttons, defaultButton,
               QStringLiteral(":/resources/question-sign-in-circles.svg"));
}

void showInformationMessage(QWidget* parent, const QString& title, const QString& text)
{
    run(parent, title, text, QMessageBox::Ok, QMessageBox::Ok, QString());
}

void showWarningMessage(QWidget* parent, const QString& title, const QString& text)
{
    run(parent, title, text, QMessageBox::Ok, QMessageBox::Ok,
        QStringLiteral(":/resources/attention-sign-in-circles.svg"));
}

// An empty function brings back exec(). The parameter hides the function of the same name, hence
// the leading "::".
void setMessageBoxRunner(MessageBoxRunner runner)
{
    ::runner() = std::move(runner);
}
