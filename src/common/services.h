#pragma once
// The one seam through which the client reaches the person and the system: modal messages, file
// dialogs, opening a file, address or program with the system, and ending the process.
// The application installs the widget implementation at start; tests install a RecordingServices
// (common/recordingservices.h) that answers from a script and records what was asked.

#include <QString>
#include <QStringList>

namespace velkor {

// Message types and buttons, numbered as the message box routine takes them.
namespace Msg {
enum Type : int { Warning = 0, Error = 1, Information = 2, Question = 3 };
enum Button : int {
    Yes = 0,
    No = 1,
    Ok = 2,
    Cancel = 3,
    Abort = 4,
    Retry = 5,
    Ignore = 6,
    All = 7,
    NoToAll = 8,
    YesToAll = 9,
    Help = 10
};
constexpr int set(Button b)
{
    return 1 << b;
}
// Results of the pressed button.
enum Result : int {
    ResultNone = 0,
    ResultOk = 1,
    ResultCancel = 2,
    ResultAbort = 3,
    ResultRetry = 4,
    ResultIgnore = 5,
    ResultYes = 6,
    ResultNo = 7,
    ResultAll = 8,
    ResultNoToAll = 9,
    ResultYesToAll = 10,
    ResultHelp = 11
};
// The result a button answers with.
constexpr int resultOf(int button)
{
    switch (button) {
    case Yes:
        return ResultYes;
    case No:
        return ResultNo;
    case Ok:
        return ResultOk;
    case Cancel:
        return ResultCancel;
    case Abort:
        return ResultAbort;
    case Retry:
        return ResultRetry;
    case Ignore:
        return ResultIgnore;
    case All:
        return ResultAll;
    case NoToAll:
        return ResultNoToAll;
    case YesToAll:
        return ResultYesToAll;
    case Help:
        return ResultHelp;
    default:
        return ResultNone;
    }
}
} // namespace Msg

// Who must have signed a downloaded setup program: the signer's name, and SHA-256 thumbprints of
// which one must be the signer certificate's own, or its issuing authority's (then the name must
// match too). Without a thumbprint no setup program is started.
struct SetupSigner
{
    QString publisher;
    QStringList sha256;
};

class Services
{
public:
    virtual ~Services() = default;

    // A modal message box. `buttons` is a mask of Msg::set(Button); `focused` one Msg::Button of
    // that set. Returns a Msg::Result. Meant for the UI thread; MesajGoster (common/messages.h)
    // and the desktop implementation carry a call from a worker over to it.
    virtual int message(const QString &text, int type, int buttons, int focused) = 0;

    // File dialogs; an empty result means cancelled.
    virtual QString saveFileName(const QString &caption, const QString &directory, const QString &filter) = 0;
    virtual QString openFileName(const QString &caption, const QString &directory, const QString &filter) = 0;

    // Opens a file or a web address with the system's handler.
    virtual bool openWithSystem(const QString &fileOrUrl) = 0;
    // Starts a program detached.
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;
    // Starts a program detached with its first window maximised (the browser of the card payment).
    // Where a program's window cannot be asked for that, it starts as startProgram starts it.
    virtual bool startProgramMaximised(const QString &program, const QStringList &arguments)
    {
        return startProgram(program, arguments);
    }

    // Starts the downloaded setup program `program` with `arguments`, but only where the system
    // finds it carrying a valid signature as `signer` says (Windows), the file held against
    // changes from the check until it has started. Empty when it started, else the reason for the
    // user. Elsewhere a setup program is never started.
    virtual QString startSetup(const QString &program, const QStringList &arguments, const SetupSigner &signer) = 0;

    // Ends the process at once with the exit code; nothing is saved. A test double records the
    // code and returns, so callers must return right after calling it.
    virtual void exitProcess(int code) = 0;
};

// The installed services. Never null: before installation a headless default answers every
// message with its focused button and refuses dialogs.
Services &services();
// Installs `s` (not owned) and returns the previous one; nullptr restores the headless default.
Services *setServices(Services *s);

} // namespace velkor
