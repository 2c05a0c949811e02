#pragma once
// Running the archive's statements through Qt SQL, the same for SQLite and PostgreSQL.

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Runs a query already prepared with `values` bound in order. A text left out is stored empty:
// Qt binds a null QString as SQL NULL, which the archive's columns refuse.
bool RunPrepared(QSqlQuery& query, const QVariantList& values);

// A prepared statement with its values bound in order, run at once.
bool Run(QSqlQuery& query, const QString& statement, const QVariantList& values = {});
