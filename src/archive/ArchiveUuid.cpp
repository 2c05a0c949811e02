#include "archive/ArchiveUuid.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

namespace {

// The 16 bytes with the version and variant set, in the 8-4-4-4-12 form.
QString UuidText(QByteArray bytes, quint8 version)
{
    bytes[6] = char(quint8(version << 4) | (quint8(bytes[6]) & 0x0F));
    bytes[8] = char(0x80 | (quint8(bytes[8]) & 0x3F));
    const QByteArray hex = bytes.toHex();
    return QString::fromLatin1(hex.left(8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' +
                               hex.mid(20));
}

} // namespace

QString NewArchiveUuid(const QDateTime& time)
{
    // 48 bits of milliseconds since 1970, the version, 74 random bits and the variant.
    std::array<quint8, 16> bytes{};
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / sizeof(quint32));
    const auto milliseconds = quint64(time.toMSecsSinceEpoch());
    for (int i = 0; i < 6; ++i) bytes[i] = quint8(milliseconds >> (8 * (5 - i)));
    return UuidText(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())), 7);
}

QString ArchiveUuidOfContent(const QByteArray& content)
{
    return UuidText(QCryptographicHash::hash(content, QCryptographicHash::Sha256).left(16), 8);
}
