#pragma once
// TabSheet3, the PKU-618: forty apartments of thirty keys each, the system area (concierge
// apartment and master key) and the configuration group with the lock opening time.

#include "views/Page.h"

#include <memory>

class ConfigGroup;
class RecordGrid;
class SettingSpins;

class PKU618Page : public Page {
    Q_OBJECT
public:
    PKU618Page(PageId id, Session& session, QWidget* parent = nullptr);
    ~PKU618Page() override;

    void RunFill(Fill) override { ShowPKU618Page(); }
    void ShowPKU618Page();

private:
    RecordGrid* SGrid5;
    ConfigGroup* GroupBox2;
    std::unique_ptr<SettingSpins> spins_; // CSpinEdit1 with its label
};
