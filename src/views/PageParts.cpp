/*
 * Implements the shared page parts. RecordGrid sizes its columns from sample texts and fills its
 * header and rows from the record through the table spec. ConfigGroup stacks one check box per
 * configured row and shows them from the record in a given or table order. WriteLabels and
 * NamedLabel name and caption labels. SettingSpins lays out labeled spin edits whose user changes
 * write into the record and mark the session modified.
 */
#include "views/PageParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstring>

// A growing table starts with two rows (header plus one); a fixed one gets its spec rows plus the
// header row.
RecordGrid::RecordGrid(const TableSpec& spec, Session& session, QWidget* parent)
        : StringGrid(QString::fromLatin1(spec.name), spec.columns, spec.growing ? 2 : spec.rows + 1, parent),
          spec_(spec), session_(session)
{
    // Only grids whose spec names a target family connect Entered; entering one sets that family's
    // receiver to the spec's input target.
    if (spec.targetFamily != InputTargetFamily::None)
        connect(this, &StringGrid::Entered, this,
                [this] { session_.Targets()[spec_.targetFamily] = spec_.inputTarget; });
}

int RecordGrid::FitToContent()
{
    // For example, an apartment header, a code column and four columns give the samples "N
    // ap.000", "ind. code", "DD DD DD", "DD DD DD". With an extra header, the last becomes
    // "Гостин.".
    QStringList samples{spec_.header == HeaderStyle::Apartment ? QStringLiteral("N ap.000") : QStringLiteral("00000")};
    if (spec_.codeColumn > 0) samples << QStringLiteral("ind. code");
    while (samples.size() < spec_.columns) samples << QStringLiteral("DD DD DD");
    if (spec_.extraHeader.ru) samples.last() = QStringLiteral("Гостин.");
    return FitColumns(samples);
}

void RecordGrid::Fill(const std::function<QString(int row)>& extraColumn)
{
    const Language language = session_.CurrentLanguage();
    const IntercomStore& store = session_.Store();
    // The callback is used only when one is given and the spec has an extra header. Then the last
    // column of each row comes from it, and every other cell comes from CellText.
    const bool hasExtra = extraColumn && spec_.extraHeader.ru;
    QStringList header;
    for (int column = 0; column < spec_.columns; ++column) header << HeaderText(spec_, column, language);
    QList<QString> rows;
    // Cells are stored row by row; record rows are numbered from 1 because row 0 is the header.
    rows.reserve(qsizetype(spec_.rows) * spec_.columns);
    for (int row = 1; row <= spec_.rows; ++row)
        for (int column = 0; column < spec_.columns; ++column)
            rows << (hasExtra && column == spec_.columns - 1 ? extraColumn(row)
                                                             : CellText(store, spec_, {column, row}));
    // A growing table replaces its rows below the header in one Begin/Append/End block. A fixed
    // one gets the header and rows as one list written cell by cell.
    if (spec_.growing) {
        BeginRows(header);
        AppendRows(std::move(rows));
        EndRows();
    } else {
        SetCells(header + rows);
    }
}

ConfigGroup::ConfigGroup(const ConfigGroupTexts& texts, Session& session, QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QString::fromLatin1(texts.name));
    auto* layout = new QVBoxLayout(this);
    // One box per row of texts.boxes, added in table order to both the layout and boxes_.
    for (const ConfigBoxTexts& boxTexts : texts.boxes) {
        auto* box = new ConfigCheckBox(boxTexts, session, this);
        boxes_.push_back(box);
        layout->addWidget(box);
    }
}

ConfigCheckBox* ConfigGroup::Box(const char* name) const
{
    for (ConfigCheckBox* box : boxes_)
        if (box->objectName() == QLatin1String(name)) return box;
    return nullptr;
}

void ConfigGroup::ShowFromRecord(std::span<const char* const> order)
{
    if (order.empty()) {
        for (ConfigCheckBox* box : boxes_) box->ShowFromRecord();
        return;
    }
    // Box's result is used without a check, so each name in order must belong to this group.
    for (const char* name : order) Box(name)->ShowFromRecord();
}

void WriteLabels(QWidget& page, std::span<const LabelText> labels, Language language)
{
    for (const LabelText& label : labels) {
        const QString text = label.text.in(language);
        QObject* control = page.findChild<QObject*>(QString::fromLatin1(label.name));
        // A control that is missing, or that is neither a label nor a group box, is skipped.
        if (auto* asLabel = qobject_cast<QLabel*>(control))
            asLabel->setText(text);
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            group->setTitle(text);
    }
}

QLabel* NamedLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

namespace {

// A spin edit over its record value; a change by the user stores the value and marks the
// document modified.
SettingSpinEdit* MakeSpinEdit(const SettingSpin& spec, Session& session, QWidget* parent)
{
    // The session is captured by reference and the value kind by copy. The lambda lives inside the
    // spin edit, so the session must outlive it.
    const auto store = [&session, value = spec.value](int shown) {
        TIntercomData& record = session.Store().Record;
        switch (value) {
        case SpinValue::LockTime: record.LockTime = static_cast<std::uint8_t>(shown); break;
        case SpinValue::Volume: record.Volume = static_cast<std::uint8_t>(shown); break;
        case SpinValue::ConciergeNumber: record.ConciergeNumber = shown; break;
        case SpinValue::LockTimeWord: record.GeneralCode = static_cast<std::uint16_t>(shown); break;
        }
        // The change is a step of the edit history of its own, taken back by one undo.
        session.MarkModified();
    };
    return new SettingSpinEdit(QString::fromLatin1(spec.spinEdit), spec.range, spec.input, store, parent);
}

} // namespace

SettingSpins::SettingSpins(std::span<const SettingSpin> spins, QGridLayout& layout, int firstRow, Session& session,
                           QWidget* parent)
        : session_(session)
{
    // Each spin takes the next row from firstRow on: its label in column 0 and its edit, left
    // aligned, in column 1.
    int row = firstRow;
    for (const SettingSpin& spin : spins) {
        // Row keeps a pointer into spins, so the spin specs must outlive this object.
        Row made{&spin, NamedLabel(spin.label, parent), MakeSpinEdit(spin, session, parent)};
        layout.addWidget(made.label, row, 0);
        layout.addWidget(made.edit, row, 1, Qt::AlignLeft);
        rows_.push_back(made);
        ++row;
    }
}

void SettingSpins::Show()
{
    const Language language = session_.CurrentLanguage();
    for (const Row& row : rows_) {
        // Each call reads the current record value again and writes the label in the session's
        // current language.
        row.edit->ShowValue(SpinRecordValue(session_.Store().Record, row.spin->value));
        row.label->setText(row.spin->labelText.in(language));
    }
}

void SettingSpins::SetHidden(bool hidden)
{
    // A label and its edit are hidden or shown together.
    for (const Row& row : rows_) {
        row.label->setHidden(hidden);
        row.edit->setHidden(hidden);
    }
}
