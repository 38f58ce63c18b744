#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QVariant>
#include <memory>

class QSettings;
class QTemporaryDir;

// The per-user settings store. One instance per process, reached through instance(). The account
// password and the cached private keys are kept in a protected form readable only by this user.
class LocalSettings : public QObject
{
    Q_OBJECT
public:
    ~LocalSettings() override;

    static std::shared_ptr<LocalSettings> instance();

    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    // Several values that make one change, written to the file together: the file is rewritten
    // once, not once per value.
    void setValues(const QList<QPair<QString, QVariant>>& values);
    void setDefaults();

    bool flagBit0() const;
    void setFlagBit0(bool on);

    static QString protectPassword(const QString& password);
    static QString unprotectPassword(const QString& text);

    // Reads a list value. The store cannot tell "", an empty list and a list of one "" apart,
    // so a list holding only an empty text counts as empty.
    static QStringList toStringList(const QVariant& value);

    // Path of the file behind the store.
    QString fileName() const;

    // True while the store cannot write its file (a full disk, a folder that cannot be written):
    // values set meanwhile are kept in memory and written by the next write that goes through.
    bool writeFailing() const { return writeFailing_; }
    // For a change the user has just made: true when it could not be written, once in each spell
    // of failed writes, so that the user is told once and not at every write.
    bool takeUntoldWriteFailure();

private:
    friend class TestLocalSettings; // constructs fresh stores to check the start-up reset
    friend class FuzzEntries; // opens a fresh store on a file of arbitrary bytes
    LocalSettings();
    QSettings* openChecked();
    QSettings* setAside(const QString& problem);
    void write(const QString& key, const QVariant& value);
    void sync(const QString& what);
    void reopen();

    QString path_;
    QSettings* settings_ = nullptr;
    bool writeFailing_ = false;
    bool failureTold_ = false;
    std::unique_ptr<QTemporaryDir> scratch_; // behind a store that cannot use its file
};
