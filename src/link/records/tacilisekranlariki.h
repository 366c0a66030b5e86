#pragma once
// All opening adverts in one object: FEkranlar travels as a JSON array of adverts in the object
// form. The adverts are held by value, so the holder and the array are one independent value.

#include "link/records/tacilisekran.h"

namespace velkor {

class TAcilisEkranlariki
{
public:
    const QList<TAcilisEkran> &Ekranlar() const { return FEkranlar; }
    void setEkranlar(const QList<TAcilisEkran> &value) { FEkranlar = value; }

    static TAcilisEkranlariki Create() { return TAcilisEkranlariki(); }
    void Kopyala(const TAcilisEkranlariki &source) { *this = source; }

    static QString marshalType();
    void marshalFields(dbx::FieldWriter &writer) const;
    void unmarshalFields(dbx::FieldReader &reader);
    bool operator==(const TAcilisEkranlariki &) const = default;

private:
    QList<TAcilisEkran> FEkranlar;
};

} // namespace velkor
