#pragma once
// The program's message dialog: the toolkit's message box with Turkish captions and button texts,
// centred on the screen, a 15-point font, the focus on a chosen button and the sound of its type.

#include "common/services.h"

#include <QMap>
#include <QMessageBox>
#include <QString>

#include <functional>

class QAbstractButton;

namespace velkor {

// "Uyarı", "Hata", "Bilgi", "Soru"; empty for any other type (the toolkit's caption stays).
QString messageCaption(int type);
// The Turkish text of a button ("Evet", "Hayır", ...).
QString messageButtonText(Msg::Button button);
// The Msg::Result a button stands for.
int messageButtonResult(Msg::Button button);

inline constexpr int kMessageFontPointSize = 15;

class MessageDialog : public QMessageBox
{
    Q_OBJECT
public:
    // `buttons` is a mask of Msg::set(Button); an empty mask gets OK. `focused` must be in the
    // set; otherwise the first button of the set gets the focus.
    MessageDialog(const QString &text, int type, int buttons, int focused, QWidget *parent = nullptr);

    // The button of `button`, or nullptr when the dialog has none.
    QAbstractButton *buttonFor(Msg::Button button) const;
    // The Msg::Result of the way the dialog was closed (Cancel or the escape button's result when
    // it was closed without a button).
    int pressedResult() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QMap<QAbstractButton *, Msg::Button> m_buttons;
    QAbstractButton *m_focused = nullptr;
};

// Builds the dialog, plays the type's sound, shows it modally and returns the pressed button's
// Msg::Result. UI thread only.
int showMessageDialog(const QString &text, int type, int buttons, int focused, QWidget *parent = nullptr);

// The system sound of a message type (warning, error, information, question; other types none).
// Tests replace it; nullptr restores the system's.
using MessageSoundPlayer = std::function<void(int type)>;
void setMessageSoundPlayer(MessageSoundPlayer player);

} // namespace velkor
