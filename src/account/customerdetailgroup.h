#pragma once
// The "Cari Bilgileri" group of the customer choice window: contact and account facts of the
// focused customer, one value label per fact.

#include <QGroupBox>
#include <QList>
#include <QString>

#include <utility>

class QLabel;

namespace velkor {

class LocalTable;

// The texts of the value labels for one row of the customer list, as (label object name, text)
// pairs. A missing field or an empty value gives an empty text; the address line is
// ILCE "/" IL, the tax line VERGIDAIRESI "/" VERGINO, the balance TLBAKIYE in the money pattern,
// a blank and DURUM.
QList<std::pair<QString, QString>> CariBilgiMetinleri(const LocalTable &table, int row);

class CariBilgileriGrubu : public QGroupBox
{
    Q_OBJECT
public:
    explicit CariBilgileriGrubu(QWidget *parent = nullptr);

    // Fills the value labels from `row` of `table`.
    void Doldur(const LocalTable &table, int row);
    // The value label with this object name (carikod, cariadi, ...); nullptr when there is none.
    QLabel *deger(const QString &name) const;

private:
    QList<QLabel *> m_degerler;
};

} // namespace velkor
