/*
 * Looks up field values for a report, either directly in rows held in memory or through a context
 * that pairs a source with its current row. Missing data comes back as a null QVariant instead of
 * an error. The context also records, through a shared flag, whether a text asked for the total
 * page count.
 */
#include "report/reportenginesource.h"

#include <utility>

namespace rpt {

MemoryRowSource::MemoryRowSource(QStringList fields, QList<QVariantList> rows)
    : m_fields(std::move(fields)), m_rows(std::move(rows)) {}

void MemoryRowSource::addRow(const QVariantList& values) {
    m_rows.append(values);
}

QVariant MemoryRowSource::value(int row, const QString& field) const {
    if (row < 0 || row >= m_rows.size()) {
        return {};
    }
    qsizetype column = -1;
    // The first match wins when two field names differ only in case.
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0) {
            column = i;
            break;
        }
    }
    const QVariantList& values = m_rows.at(row);
    // Rows may be shorter than the field list, since addRow() does not check their length; the
    // missing values read as null.
    if (column < 0 || column >= values.size()) {
        return {};
    }
    return values.at(column);
}

PrintContext::PrintContext(int page, int pageCount, int sectionIndex, int pageInSection,
                           const RowSource* source, int row, QDateTime printedAt, bool* pageCountUsed)
    : m_page(page),
      m_pageCount(pageCount),
      m_sectionIndex(sectionIndex),
      m_pageInSection(pageInSection),
      m_source(source),
      m_row(row),
      m_printedAt(std::move(printedAt)),
      m_pageCountUsed(pageCountUsed) {}

int PrintContext::pageCount() const {
    // The flag belongs to the creator of the context and must outlive it and its copies.
    if (m_pageCountUsed != nullptr) {
        *m_pageCountUsed = true;
    }
    return m_pageCount;
}

PrintContext PrintContext::withRow(const RowSource* source, int row) const {
    // The copy keeps the flag pointer, so a page count requested through it is noticed too.
    PrintContext copy = *this;
    copy.m_source = source;
    copy.m_row = row;
    return copy;
}

QVariant PrintContext::value(const QString& field) const {
    if (m_source == nullptr || m_row < 0) {
        return {};
    }
    return m_source->value(m_row, field);
}

}  // namespace rpt
