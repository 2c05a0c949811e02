/*
 * Creates editors for the typed tables and for the digit and master-key fields listed in the
 * editing tables, finding their widgets through PageLookup. Only the table and digit-field editors
 * are kept, for AbandonEntries.
 */
#include "app/PageEditors.h"

#include "app/PageLookup.h"
#include "editing/EditingTables.h"
#include "editing/FieldEditor.h"
#include "views/MaskEdit.h"
#include "views/PageParts.h"

PageEditors::PageEditors(const PageLookup& pages, Session& session)
{
    for (const TableEditing& rules : EditedTables())
        if (rules.typed) tables_.push_back(new TableEditor(*pages.Grid(rules.table), rules, session, cellFocus_));
    for (const FieldEditing& rules : EditedFields()) {
        switch (rules.editor) {
        case FieldEditorKind::Digits:
            // The following field is passed when the rules name one, otherwise nullptr.
            fields_.push_back(new FieldEditor(*pages.MaskField(rules.field), rules,
                                              rules.next ? pages.MaskField(*rules.next) : nullptr, session));
            break;
        // This editor is not kept, so AbandonEntries never reaches it.
        case FieldEditorKind::MasterKey: new MasterKeyField(*pages.Field(rules.field), session); break;
        }
    }
}

void PageEditors::AbandonEntries()
{
    for (FieldEditor* field : fields_) field->Abandon();
    for (TableEditor* table : tables_) table->Abandon();
}
