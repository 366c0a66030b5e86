/*
 * A small modal dialog with two date pickers and a "Seç" button. TarihSec creates it on the stack,
 * hides the second row when one date is wanted, runs it, and reads the dates only after it is
 * accepted.
 */
#include "account/datechoice.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace velkor {

Ttarihsec::Ttarihsec(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("tarihsec"));
    setWindowTitle(QStringLiteral("Tarih Seç"));
    // Only a title and a close button, and a fixed size. Closing through the title bar rejects the
    // dialog, so TarihSec then returns nothing.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto *grid = new QGridLayout(this);
    // Both pickers start at today's date, with a calendar popup.
    auto picker = [this](const char *name) {
        auto *p = new QDateEdit(QDate::currentDate(), this);
        p->setObjectName(QLatin1String(name));
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        p->setMinimumWidth(160);
        return p;
    };
    Label1 = new QLabel(QStringLiteral("Tarih 1:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DateTimePicker1 = picker("DateTimePicker1");
    // The second label reads the same as the first.
    Label2 = new QLabel(QStringLiteral("Tarih 1:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DateTimePicker2 = picker("DateTimePicker2");
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(DateTimePicker1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(DateTimePicker2, 1, 1);
    grid->addWidget(Button1, 2, 1, Qt::AlignRight);
    // SetFixedSize holds the dialog at its layout's size hint, so hiding the second row in
    // setTekTarih shrinks it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    connect(Button1, &QPushButton::clicked, this, &Ttarihsec::Button1Click);
    DateTimePicker1->setFocus();
}

// Called before exec. A hidden picker still holds today's date, which TarihSec does not read when
// tek is set.
void Ttarihsec::setTekTarih(bool tek)
{
    Label2->setVisible(!tek);
    DateTimePicker2->setVisible(!tek);
}

QDate Ttarihsec::tarih1() const
{
    return DateTimePicker1->date();
}

QDate Ttarihsec::tarih2() const
{
    return DateTimePicker2->date();
}

void Ttarihsec::Button1Click()
{
    accept();
}

std::optional<SecilenTarihler> TarihSec(bool tekTarih, QWidget *owner)
{
    // On the stack, so the dialog is destroyed when TarihSec returns, after both dates have been
    // copied out.
    Ttarihsec d(owner);
    d.setTekTarih(tekTarih);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    // With one date it stands for both.
    return SecilenTarihler{d.tarih1(), tekTarih ? d.tarih1() : d.tarih2()};
}

} // namespace velkor
