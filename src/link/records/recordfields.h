/*
 * Generates the shared part of every transfer record from one field list. FIELDS is a macro that
 * applies its argument to each (type, name, default) entry, and VELKOR_RECORD_BODY expands it four
 * times: into accessors, write calls, read calls and private members. Because all four expansions
 * walk the same list, marshalFields writes and unmarshalFields reads in the list's order. Each key
 * is "F" followed by the name. Every record class still has to define marshalType() out of line.
 * Kopyala and the defaulted operator== only work while every field type is copyable and
 * comparable.
 */
#pragma once
// Building blocks of the transfer records. Each record lists its fields once, in declaration
// (and wire) order, as an X-macro of (type, property name, default); these macros turn that list
// into the F-prefixed data members, the accessors (getter with the property's name, setter
// "set" + the property's name) and the field-by-field marshalling.

#include "dbx/marshal.h"

#include <QString>

// Each field becomes a member initialised in the class with its default, so a default-constructed
// record, and so Create(), already carries every default (Birim "ADET" and KDV 20.0 for
// TMobilStok, for example).
#define VELKOR_RECORD_MEMBER(Type, Name, Default) Type F##Name = Default;

// The getter returns a const reference to the stored member, which stays valid only while the
// record lives. The setter copies the value in.
#define VELKOR_RECORD_ACCESSORS(Type, Name, Default)                                                                   \
    const Type &Name() const                                                                                           \
    {                                                                                                                  \
        return F##Name;                                                                                                \
    }                                                                                                                  \
    void set##Name(const Type &value)                                                                                  \
    {                                                                                                                  \
        F##Name = value;                                                                                               \
    }

// The key is the literal "F" joined to the stringized name, so SiraNo travels as "FSiraNo".
// Renaming an entry in a FIELDS list therefore changes its wire key. The expansion expects a
// variable named writer in scope, which marshalFields provides.
#define VELKOR_RECORD_WRITE(Type, Name, Default) writer.write(QStringLiteral("F" #Name), F##Name);

// Uses the same key as the write side and reads into the member in place. The expansion expects a
// variable named reader in scope, provided by unmarshalFields.
#define VELKOR_RECORD_READ(Type, Name, Default) reader.read(QStringLiteral("F" #Name), F##Name);

// Declares the common part of a record class whose fields are listed by FIELDS.
#define VELKOR_RECORD_BODY(Class, FIELDS)                                                                              \
public:                                                                                                                \
    FIELDS(VELKOR_RECORD_ACCESSORS)                                                                                    \
    static Class Create()                                                                                              \
    {                                                                                                                  \
        return Class();                                                                                                \
    }                                                                                                                  \
    /* Copies every field of source: afterwards the two are equal and independent. */                                  \
    void Kopyala(const Class &source)                                                                                  \
    {                                                                                                                  \
        *this = source;                                                                                                \
    }                                                                                                                  \
    static QString marshalType();                                                                                      \
    void marshalFields(dbx::FieldWriter &writer) const                                                                 \
    {                                                                                                                  \
        FIELDS(VELKOR_RECORD_WRITE)                                                                                    \
    }                                                                                                                  \
    void unmarshalFields(dbx::FieldReader &reader)                                                                     \
    {                                                                                                                  \
        FIELDS(VELKOR_RECORD_READ)                                                                                     \
    }                                                                                                                  \
    bool operator==(const Class &) const = default;                                                                    \
                                                                                                                       \
private:                                                                                                               \
    FIELDS(VELKOR_RECORD_MEMBER)
