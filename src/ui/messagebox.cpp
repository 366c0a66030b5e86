/*
 * Builds and runs the modal message dialogs on QMessageBox. The type picks the icon, caption and
 * sound; the button bit set picks which captioned buttons appear, in a fixed left-to-right order;
 * the clicked button maps back to a result code. showMessageDialog constructs the dialog, rings a
 * sound (the installed player first, else the platform's), runs it modally and returns the answer.
 * setMessageSoundPlayer swaps the shared player that every later dialog uses.
 */
#include "ui/messagebox.h"

#include "ui/applicationtitle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace velkor {
namespace {

// The buttons in the order the dialog shows them, left to right.
constexpr Msg::Button kButtonOrder[] = {Msg::Yes,    Msg::No,  Msg::Ok,      Msg::Cancel,   Msg::Abort, Msg::Retry,
                                        Msg::Ignore, Msg::All, Msg::NoToAll, Msg::YesToAll, Msg::Help};

// On Windows, each of the four typed messages has its own beep, and any other type is silent.
void systemSound(int type)
{
#ifdef Q_OS_WIN
    switch (type) {
    case Msg::Warning:
        MessageBeep(MB_ICONEXCLAMATION);
        break;
    case Msg::Error:
        MessageBeep(MB_ICONHAND);
        break;
    case Msg::Information:
        MessageBeep(MB_ICONASTERISK);
        break;
    case Msg::Question:
        MessageBeep(MB_ICONQUESTION);
        break;
    default:
        break;
    }
#else
    // The desktop offers one alert sound; every typed message rings it.
    if (type >= Msg::Warning && type <= Msg::Question)
        QApplication::beep();
#endif
}

MessageSoundPlayer &soundPlayer()
{
    // A function-local static, so every dialog shares the one player that setMessageSoundPlayer
    // replaces.
    static MessageSoundPlayer player;
    return player;
}

QMessageBox::Icon iconOf(int type)
{
    switch (type) {
    case Msg::Warning:
        return QMessageBox::Warning;
    case Msg::Error:
        return QMessageBox::Critical;
    case Msg::Information:
        return QMessageBox::Information;
    case Msg::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

QString messageCaption(int type)
{
    switch (type) {
    case Msg::Warning:
        return QStringLiteral("Uyarı");
    case Msg::Error:
        return QStringLiteral("Hata");
    case Msg::Information:
        return QStringLiteral("Bilgi");
    case Msg::Question:
        return QStringLiteral("Soru");
    default:
        return {};
    }
}

QString messageButtonText(Msg::Button button)
{
    switch (button) {
    case Msg::Yes:
        return QStringLiteral("Evet");
    case Msg::No:
        return QStringLiteral("Hayır");
    case Msg::Ok:
        return QStringLiteral("Tamam");
    case Msg::Cancel:
        return QStringLiteral("Vazgeç");
    case Msg::Abort:
        return QStringLiteral("İptal");
    case Msg::Retry:
        return QStringLiteral("Tekrar");
    case Msg::Ignore:
        return QStringLiteral("Atla");
    case Msg::All:
        return QStringLiteral("Tümü");
    case Msg::NoToAll:
        return QStringLiteral("Tümüne Hayır");
    case Msg::YesToAll:
        return QStringLiteral("Tümüne Evet");
    case Msg::Help:
        return QStringLiteral("Yardım");
    }
    return {};
}

int messageButtonResult(Msg::Button button)
{
    return Msg::resultOf(button);
}

MessageDialog::MessageDialog(const QString &text, int type, int buttons, int focused, QWidget *parent)
    : QMessageBox(parent)
{
    QFont f = font();
    f.setPointSize(kMessageFontPointSize);
    setFont(f);
    setIcon(iconOf(type));
    setTextFormat(Qt::PlainText); // server texts are shown as they are, never as markup
    setText(text);
    const QString caption = messageCaption(type);
    // Types without a caption of their own take the application title.
    setWindowTitle(caption.isEmpty() ? applicationTitle() : caption);

    // A set with none of the low eleven bits gives a single OK button instead of a dialog without
    // buttons.
    if ((buttons & ((1 << 11) - 1)) == 0)
        buttons = Msg::set(Msg::Ok);
    for (Msg::Button b : kButtonOrder) {
        if (!(buttons & Msg::set(b)))
            continue;
        // One role for all keeps them in the order above whatever the platform's layout.
        QPushButton *button = addButton(messageButtonText(b), QMessageBox::ActionRole);
        m_buttons.insert(button, b);
        // The first button added is kept until the one matching focused comes up. For example,
        // Yes|No with focused No ends on No, and with focused Cancel it stays on Yes.
        if (b == focused || !m_focused)
            m_focused = button;
    }
    if (m_focused) {
        // Enter then presses the chosen button.
        setDefaultButton(static_cast<QPushButton *>(m_focused));
    }
    // Escape answers like Cancel, else No, else OK (when the dialog has them).
    for (Msg::Button b : {Msg::Cancel, Msg::No, Msg::Ok}) {
        if (QAbstractButton *button = buttonFor(b)) {
            setEscapeButton(button);
            break;
        }
    }
}

QAbstractButton *MessageDialog::buttonFor(Msg::Button button) const
{
    // A linear search of the button map by value. Each button kind is added at most once, since
    // each appears once in the order list.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        if (it.value() == button)
            return it.key();
    return nullptr;
}

int MessageDialog::pressedResult() const
{
    QAbstractButton *pressed = clickedButton();
    // A close with no mapped button clicked answers as Cancel.
    if (pressed && m_buttons.contains(pressed))
        return messageButtonResult(m_buttons.value(pressed));
    return Msg::ResultCancel;
}

void MessageDialog::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        // The dialog is centred on the primary screen's free area after the base show, once the
        // frame size is known.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Focus is set last so that it rests on the chosen button.
    if (m_focused)
        m_focused->setFocus(Qt::OtherFocusReason);
}

int showMessageDialog(const QString &text, int type, int buttons, int focused, QWidget *parent)
{
    MessageDialog dialog(text, type, buttons, focused, parent);
    // The sound rings before exec, which blocks until the user answers. A player that tests false
    // falls back to systemSound.
    if (soundPlayer())
        soundPlayer()(type);
    else
        systemSound(type);
    dialog.exec();
    return dialog.pressedResult();
}

void setMessageSoundPlayer(MessageSoundPlayer player)
{
    soundPlayer() = std::move(player);
}

} // namespace velkor
