#pragma once
// A Services double for tests: answers messages from a queue (or with the focused button when the
// queue is empty), records every request, and records exit codes instead of ending the process.

#include "common/services.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <functional>

namespace velkor {

class RecordingServices : public Services
{
public:
    struct Message
    {
        QString text;
        int type = 0;
        int buttons = 0;
        int focused = 0;
    };

    RecordingServices() { m_previous = setServices(this); }
    ~RecordingServices() override { setServices(m_previous); }

    // Answers for the next message boxes, in order.
    QList<int> answers;
    // Called for each message box before it is answered (for example to act while "modal").
    std::function<void(const Message &)> onMessage;
    QString nextSaveFileName;
    QString nextOpenFileName;

    QList<Message> messages;
    QStringList opened;
    // What openWithSystem answers (the system could open it, or not).
    bool openSucceeds = true;
    QList<QStringList> started;          // program first, then its arguments
    QList<QStringList> startedMaximised; // the same, for programs started maximised
    QList<int> exitCodes;
    // The answer to every setup program check (empty: it may start, and it is recorded as started),
    // and what was checked: the program, then the publisher asked for; the last signer asked for.
    QString setupRefusalText;
    QList<QStringList> setupChecks;
    SetupSigner lastSetupSigner;

    int message(const QString &text, int type, int buttons, int focused) override
    {
        Message m{text, type, buttons, focused};
        {
            QMutexLocker lock(&m_mutex);
            messages.append(m);
        }
        if (onMessage)
            onMessage(m);
        QMutexLocker lock(&m_mutex);
        if (!answers.isEmpty())
            return answers.takeFirst();
        switch (focused) {
        case Msg::Yes:
            return Msg::ResultYes;
        case Msg::No:
            return Msg::ResultNo;
        case Msg::Cancel:
            return Msg::ResultCancel;
        default:
            return Msg::ResultOk;
        }
    }
    QString saveFileName(const QString &, const QString &, const QString &) override { return nextSaveFileName; }
    QString openFileName(const QString &, const QString &, const QString &) override { return nextOpenFileName; }
    bool openWithSystem(const QString &what) override
    {
        QMutexLocker lock(&m_mutex);
        opened.append(what);
        return openSucceeds;
    }
    bool startProgram(const QString &program, const QStringList &arguments) override
    {
        QMutexLocker lock(&m_mutex);
        started.append(QStringList{program} + arguments);
        return true;
    }
    bool startProgramMaximised(const QString &program, const QStringList &arguments) override
    {
        QMutexLocker lock(&m_mutex);
        startedMaximised.append(QStringList{program} + arguments);
        return true;
    }
    QString startSetup(const QString &program, const QStringList &arguments, const SetupSigner &signer) override
    {
        QMutexLocker lock(&m_mutex);
        setupChecks.append({program, signer.publisher});
        lastSetupSigner = signer;
        if (setupRefusalText.isEmpty())
            started.append(QStringList{program} + arguments);
        return setupRefusalText;
    }
    void exitProcess(int code) override
    {
        QMutexLocker lock(&m_mutex);
        exitCodes.append(code);
    }

private:
    Services *m_previous = nullptr;
    QMutex m_mutex;
};

} // namespace velkor
