/*
 * Converts the record's type name field between Windows-1251 bytes and Qt text, and matches it
 * against the type list. Reading stops at the first zero byte. FindTypeByName compares the text,
 * ignoring case, with each type's list text in list order and returns the first match.
 * StoreTypeName encodes a type's text back into the field with a zero after it.
 */
#include "model/TypeName.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

QByteArray ToWindows1251(const QString& text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

QString FromWindows1251(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

QByteArray TypeNameBytes(const TIntercomData& record)
{
    // With no zero byte in the field, end is the field's end and all of its bytes are taken.
    const auto end = std::find(record.TypeName.begin(), record.TypeName.end(), 0);
    return QByteArray(reinterpret_cast<const char*>(record.TypeName.data()),
                      static_cast<qsizetype>(end - record.TypeName.begin()));
}

QString TypeNameText(const TIntercomData& record) { return FromWindows1251(TypeNameBytes(record)); }

std::optional<TDeviceType> FindTypeByName(const TIntercomData& record)
{
    const QString name = TypeNameText(record);
    for (const TDeviceType type : AllDeviceTypes)
        if (name.compare(TypeText(type), Qt::CaseInsensitive) == 0) return type;
    return std::nullopt;
}

void StoreTypeName(TIntercomData& record, std::optional<TDeviceType> type)
{
    const QByteArray text = ToWindows1251(TypeText(type));
    // Every list text and its zero fit the 40-byte field (checked with the type rows).
    std::copy(text.begin(), text.end(), record.TypeName.begin());
    // Bytes after this zero keep their old values; readers never see them because they stop at the
    // first zero.
    record.TypeName[static_cast<std::size_t>(text.size())] = 0;
}
