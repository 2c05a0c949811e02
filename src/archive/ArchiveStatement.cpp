/*
 * Prepares and runs statements with positional values; Run stops before binding anything when
 * preparing fails, and RunPrepared binds each value in order.
 */
#include "archive/ArchiveStatement.h"

#include <QVariant>

bool RunPrepared(QSqlQuery& query, const QVariantList& values)
{
    for (const QVariant& value : values)
        query.addBindValue(
            value.typeId() == QMetaType::QString && value.toString().isNull() ? QVariant(QStringLiteral("")) : value);
    return query.exec();
}

bool Run(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    return query.prepare(statement) && RunPrepared(query, values);
}
