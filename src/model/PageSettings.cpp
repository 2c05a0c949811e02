/*
 * Reads the settings the pages show from the record: a configuration box is checked when its bit
 * of the configuration byte is set, and each spin value maps to one record member.
 */
#include "model/PageSettings.h"

bool ConfigBoxChecked(const TIntercomData& record, const ConfigBoxTexts& box)
{
    return (record.ConfigByte >> box.bit) & 1;
}

int SpinRecordValue(const TIntercomData& record, SpinValue value)
{
    switch (value) {
    case SpinValue::LockTime: return record.LockTime;
    case SpinValue::Volume: return record.Volume;
    case SpinValue::ConciergeNumber: return record.ConciergeNumber;
    case SpinValue::LockTimeWord: return record.GeneralCode;
    }
    return 0;
}
