/*
 * Writes the login entry through Autostart::enable, reads the resulting desktop file back as text,
 * and in the last test lets a real launcher execute it. The tests share one piece of state, the
 * entry file under XDG_CONFIG_HOME, which init removes beforehand. The variable has to be set
 * before the program starts, and the tests that change it put the old value back because the later
 * ones write through it. The expected strings go through two layers of escaping as well as C++
 * literals, so count backslashes with care.
 */
#include "platform/Autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The per-user XDG autostart entry: where it lives, its Exec line under the desktop-entry quoting
// rules, and that a real desktop-entry launcher starts the right program with -h.
class TestAutostart : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void location();
    void locationIgnoresRelativeConfigHome();
    void command_data();
    void command();
    void enableWritesEntry();
    void disableRemoves();
    void enableCreatesFolderAndReplaces();
    void launcherRunsProgram_data();
    void launcherRunsProgram();

private:
    static QString execLine();
};

// Qt Test calls this before each test function and each data row, so a test starts with no entry
// on disk. It relies on disable succeeding when there is nothing to remove.
void TestAutostart::init()
{
    QVERIFY(Autostart::disable());
}

// Returns the text behind the first "Exec=" in the entry, with the escapes as they stand on disk.
// A file that cannot be opened or has no such line gives a null string, so the caller's comparison
// fails with a readable message.
QString TestAutostart::execLine()
{
    QFile entry(Autostart::location());
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return {};
}

void TestAutostart::location()
{
    const QString config = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    QVERIFY(!config.isEmpty());
    QCOMPARE(Autostart::location(), config + QStringLiteral("/autostart/Vantrel.desktop"));
    // The raw bytes are kept rather than the decoded string, so the variable is restored exactly
    // for the tests that follow.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(Autostart::location(), QDir::homePath() + QStringLiteral("/.config/autostart/Vantrel.desktop"));
    qputenv("XDG_CONFIG_HOME", saved);
}

void TestAutostart::locationIgnoresRelativeConfigHome()
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "relative/config");
    // A relative value counts as if the variable were unset: the result is the same home folder
    // fallback that location expects.
    QCOMPARE(Autostart::location(), QDir::homePath() + QStringLiteral("/.config/autostart/Vantrel.desktop"));
    qputenv("XDG_CONFIG_HOME", saved);
}

// Rows pair a program path with the exact Exec value. For a quote in the path, the quoting rule
// gives one backslash and the quote, the string escape makes that two backslashes and the quote,
// and the C++ literal spells it with five backslashes.
void TestAutostart::command_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << QStringLiteral("/opt/vantrel/vantrel")
                           << QStringLiteral("\"/opt/vantrel/vantrel\" -h");
    QTest::newRow("blank") << QStringLiteral("/home/a b/vantrel")
                           << QStringLiteral("\"/home/a b/vantrel\" -h");
    // Quoting rule first (\" \` \$ \\ and %%), then the string-value escape doubles each backslash.
    QTest::newRow("blank, quote and percent")
        << QStringLiteral("/home/my \"VPN\" 100%/vantrel")
        << QStringLiteral("\"/home/my \\\\\"VPN\\\\\" 100%%/vantrel\" -h");
    QTest::newRow("backtick and dollar") << QStringLiteral("/tmp/`id`$HOME/vantrel")
                                         << QStringLiteral("\"/tmp/\\\\`id\\\\`\\\\$HOME/vantrel\" -h");
    // One backslash in the path becomes two by quoting and four by the string escape, which is why
    // the literal shows eight.
    QTest::newRow("backslash") << QStringLiteral("/tmp/a\\b/vantrel")
                               << QStringLiteral("\"/tmp/a\\\\\\\\b/vantrel\" -h");
    // A single %f would be replaced by the launcher as a field code. The doubled percent sign
    // makes it plain text again.
    QTest::newRow("field code") << QStringLiteral("/tmp/%f/vantrel")
                                << QStringLiteral("\"/tmp/%%f/vantrel\" -h");
    // The line break must reach the file as the two characters backslash and n, so the rest of the
    // path stays inside the same Exec value.
    QTest::newRow("line break") << QStringLiteral("/tmp/a\nExec=evil/vantrel")
                                << QStringLiteral("\"/tmp/a\\nExec=evil/vantrel\" -h");
}

void TestAutostart::command()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    QCOMPARE(Autostart::command(program), exec);
    QVERIFY(Autostart::enable(program));
    // The string built by command and the one enable puts on disk have to agree, so both are held
    // against the same expected value.
    QCOMPARE(execLine(), exec);
    // A path cannot add lines of its own to the entry.
    QFile entry(Autostart::location());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    // Counts raw lines: in the line break row an unescaped newline would start a second line with
    // "Exec=" and give 2.
    int execLines = 0;
    for (const QByteArray& line : entry.readAll().split('\n'))
        execLines += line.startsWith("Exec=") ? 1 : 0;
    QCOMPARE(execLines, 1);
}

void TestAutostart::enableWritesEntry()
{
    QVERIFY(!Autostart::isEnabled());
    QVERIFY(Autostart::enable(QStringLiteral("/opt/vantrel/vantrel")));
    QVERIFY(Autostart::isEnabled());
    QFile entry(Autostart::location());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // value(0) yields an empty string for an empty file, where at(0) would assert.
    QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    QVERIFY(lines.contains(QStringLiteral("Name=Vantrel")));
    QVERIFY(lines.contains(QStringLiteral("Exec=\"/opt/vantrel/vantrel\" -h")));
}

void TestAutostart::disableRemoves()
{
    QVERIFY(Autostart::disable()); // absent: nothing to do, no failure
    QVERIFY(Autostart::enable(QStringLiteral("/opt/vantrel/vantrel")));
    QVERIFY(Autostart::disable());
    QVERIFY(!QFile::exists(Autostart::location()));
    QVERIFY(!Autostart::isEnabled());
    // Removing twice in a row must also succeed, this time after a real entry has existed.
    QVERIFY(Autostart::disable());
}

void TestAutostart::enableCreatesFolderAndReplaces()
{
    QDir(QFileInfo(Autostart::location()).absolutePath()).removeRecursively();
    QVERIFY(Autostart::enable(QStringLiteral("/first/vantrel")));
    QVERIFY(Autostart::enable(QStringLiteral("/second/vantrel")));
    // execLine takes the first match, so an entry that was appended to rather than replaced would
    // still show /first/vantrel here.
    QCOMPARE(execLine(), QStringLiteral("\"/second/vantrel\" -h"));
}

void TestAutostart::launcherRunsProgram_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("blank") << QStringLiteral("my programs");
    QTest::newRow("quote") << QStringLiteral("say \"hi\"");
    QTest::newRow("dollar and backtick") << QStringLiteral("$HOME `x`");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
}

// GLib's launcher reads the entry as a session would and runs the program it names.
void TestAutostart::launcherRunsProgram()
{
    QFETCH(QString, folder);
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        QSKIP("gio (libglib2.0-bin) is not installed");
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString dir = root.filePath(folder);
    QVERIFY(QDir().mkpath(dir));
    const QString program = dir + QStringLiteral("/vantrel");
    const QString out = root.filePath(QStringLiteral("args.txt"));
    {
        // The inner block closes the script before it is launched. Otherwise its text could still
        // be buffered, and Linux refuses to execute a file that is open for writing.
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes its own path and then each argument on a line of its own. The output
        // path comes through the environment, so it needs no quoting in the script or the entry.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$VANTREL_ARGS_FILE\"\n");
    }
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(Autostart::enable(program));

    QProcess launcher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VANTREL_ARGS_FILE"), out);
    launcher.setProcessEnvironment(env);
    launcher.start(gio, { QStringLiteral("launch"), Autostart::location() });
    QVERIFY(launcher.waitForFinished(30000));
    QVERIFY2(launcher.exitCode() == 0, launcher.readAllStandardError().constData());
    // gio may return before the started program has written anything, so the result is polled for
    // up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(out).size() > 0, 10000);
    QFile args(out);
    QVERIFY(args.open(QIODevice::ReadOnly));
    // Exactly two lines are expected: the unescaped program path and -h. A path split at a blank
    // or an expanded $HOME would change them.
    QCOMPARE(QString::fromUtf8(args.readAll()), program + QStringLiteral("\n-h\n"));
}

QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_Autostart.moc"
