#include "fuzz/FuzzMain.h"

#include "fuzz/FuzzEntries.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>

namespace {
QString scratchFolder;

void removeScratch()
{
    if (!scratchFolder.isEmpty())
        QDir(scratchFolder).removeRecursively();
}

// Messages of the code under test would drown the fuzzer's own output.
void quietHandler(QtMsgType, const QMessageLogContext&, const QString&) { }
} // namespace

namespace fuzzMain {

void initialise(int* argc, char*** argv)
{
    // Never the user's own settings: everything goes to a folder of this run.
    char pattern[] = "/tmp/vantrel-fuzz-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    scratchFolder = QString::fromLocal8Bit(pattern);
    std::atexit(removeScratch);
    for (const char* name :
         { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
        const QByteArray folder = QByteArray(pattern) + '/' + name;
        QDir().mkpath(QString::fromLocal8Bit(folder));
        setenv(name, folder.constData(), 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(quietHandler);
    static QCoreApplication application(*argc, *argv);
}

int runOne(const char* target, const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (!FuzzEntries::run(QString::fromLatin1(target), bytes))
        std::abort();
    return 0;
}

} // namespace fuzzMain
