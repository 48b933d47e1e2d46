/*
 * Makes the sheet the parent, so the object is deleted with its page.
 */
#include "app/pagebase.h"

#include "app/tfmain.h"

PageBase::PageBase(TfMain& main, QWidget& sheet) : QObject(&sheet), m_main(main), m_sheet(sheet) {}

WorkDatabase& PageBase::dm() const {
    return m_main.DM;
}
