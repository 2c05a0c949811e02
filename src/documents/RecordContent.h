#pragma once
// The keys and codes a record holds, in the terms of its type's page: what tells one building's
// controller from another's. Two reads of one controller share most of them, however many keys
// were added or removed in between; two buildings share next to none.

#include "model/IntercomData.h"
#include "model/TypeCatalogue.h"

#include <QSet>
#include <QString>

struct RecordContent {
    QSet<QString> keys;  // each key shown on the page (the master key included), as the page writes it
    QSet<QString> codes; // each code set, with the table and row that show it
    int size() const { return int(keys.size() + codes.size()); }
    // The keys and codes both hold.
    int inCommonWith(const RecordContent& other) const;
};

// The keys and codes the page of `type` shows of `store` (the G300's DS1995 page when `ds1995`).
// A code of 0 is the value every record starts with, not one a technician set, and is left out.
RecordContent ContentOf(const IntercomStore& store, TDeviceType type, bool ds1995 = false);
