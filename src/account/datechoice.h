#pragma once
// The date dialog "Tarih Seç" of the representatives' reports: one date, or a range of two.
// Both pickers start at today; the dates read are whole days.

#include <QDate>
#include <QDialog>

#include <optional>

class QDateEdit;
class QLabel;
class QPushButton;

namespace velkor {

class Ttarihsec : public QDialog
{
    Q_OBJECT
public:
    explicit Ttarihsec(QWidget *parent = nullptr);

    // One date only: the second label and picker are hidden.
    void setTekTarih(bool tek);
    QDate tarih1() const;
    QDate tarih2() const;

    // "Seç": closes with OK.
    void Button1Click();

    QLabel *Label1 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QLabel *Label2 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QPushButton *Button1 = nullptr;
};

// Shows the dialog (one date or two); nothing when it ends otherwise than with "Seç".
struct SecilenTarihler
{
    QDate tarih1;
    QDate tarih2;
};
std::optional<SecilenTarihler> TarihSec(bool tekTarih, QWidget *owner);

} // namespace velkor
