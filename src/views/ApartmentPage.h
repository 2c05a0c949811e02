#pragma once
// TabSheet1: one hundred apartments with an individual code and six keys each, the service and
// system passwords, the general code and the configuration group. Types 0, 1 and 8 use
// ShowT150Page, type 9 ShowPKU512TPage with its system keys, lock time, volume and concierge.

#include "views/Page.h"

#include <memory>

class ConfigCheckBox;
class ConfigGroup;
class QLabel;
class RecordGrid;
class SettingSpins;

class ApartmentPage : public Page {
    Q_OBJECT
public:
    ApartmentPage(PageId id, Session& session, QWidget* parent = nullptr);
    ~ApartmentPage() override;

    void RunFill(Fill fill) override;
    void ShowT150Page();
    void ShowPKU512TPage();
    void ShowTabSheet1Configuration();

private:
    void ShowPage(const PageFamily& family);
    void CB4Click(bool checked);

    RecordGrid* SGrid1;
    ConfigGroup* GroupBox3;
    ConfigCheckBox* CB4;
    RecordGrid* StringGrid1;
    QLabel* systemKeysLabel_;             // Label31
    std::unique_ptr<SettingSpins> spins_; // CSpinEdit5 to CSpinEdit7 with their labels
};
